/*
 * Judges a plug-in's record test by test and answers the first fault in words, so an empty string
 * means it passed. The pointer is tested before anything is read through it, and the counts before
 * the question of a process call. That last test asks ProcessCall itself, so the check and the
 * choice of call cannot disagree.
 */
#include "platform/VstRecordCheck.h"

namespace korvane::vst {

namespace {

// "its record gives 1073741824 outputs; a host takes 0 to 64", or empty for a count in range.
std::string CountFault(std::int32_t count, std::int32_t most, const char* what)
{
    if (count >= 0 && count <= most)
        return {};
    return "its record gives " + std::to_string(count) + " " + what + "; a host takes 0 to " + std::to_string(most);
}

} // namespace

std::string RecordFault(const AEffect* effect)
{
    if (!effect)
        return "it gave no record";
    if (effect->magic != kEffectMagic)
        return "its record does not begin with the magic number \"VstP\"";
    if (!effect->dispatcher)
        return "its record has no dispatcher";
    // The first fault in list order wins, so a bad input count hides a bad output count.
    for (const std::string& fault : {CountFault(effect->numInputs, kMaxRecordPins, "inputs"),
                                     CountFault(effect->numOutputs, kMaxRecordPins, "outputs"),
                                     CountFault(effect->numParams, kMaxRecordParameters, "parameters"),
                                     CountFault(effect->numPrograms, kMaxRecordPrograms, "programs")}) {
        if (!fault.empty())
            return fault;
    }
    if (effect->numOutputs > 0 && !ProcessCall(*effect)) {
        return (effect->flags & effFlagsCanReplacing)
                   ? "its record says it processes replacing but gives neither processReplacing nor process"
                   : "its record has outputs but no process call, and does not say it processes replacing";
    }
    return {};
}

AEffectProcessProc ProcessCall(const AEffect& effect)
{
    // The flag alone is not enough: with processReplacing null the choice falls to process, which
    // may be null too.
    if ((effect.flags & effFlagsCanReplacing) && effect.processReplacing)
        return effect.processReplacing;
    return effect.process;
}

} // namespace korvane::vst
