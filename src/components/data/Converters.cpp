/*
 * Turns numbers, text and compiled code into other forms when pulled. Format String keeps its text
 * between pushes, while String Add, New Line and Code to Str'g produce theirs at each pull. Float
 * to Poly works over several calls: R2L_AllocateOffsets must fix the slot before WriteLane copies
 * the float into it, at initialisation or at a voice start.
 */
#include "components/data/Converters.h"

#include "assembler/CCode.h"
#include "components/data/NumberFormat.h"
#include "engine/BindingContext.h"
#include "engine/CSoundProcess.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/IntegerMaths.h"
#include "registry/ConnectionKind.h"

#include <cstring>

namespace korvane {

namespace {

const ComponentNames kFormatStringNames{
    "Format String", "Formats integer and float data into a string based on a supplied format specification"};
const ComponentNames kStringAddNames{"String Add", "Appends one string to the end of another"};
const ComponentNames kNewLineNames{"New Line", "Outputs the newline string"};
const ComponentNames kFloatToTriggerNames{"Float to Trigger", ""};
const ComponentNames kCodeToStringNames{"Code to Str'g", ""};
const ComponentNames kFloatToStringNames{"Float to String", ""};
const ComponentNames kFloatToPolyNames{"Float to Poly", ""};

} // namespace

// ---- Format String ----

CInstFormatString::CInstFormatString(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kFormatStringNames)
{
}

void CInstFormatString::Format(int wave)
{
    // Empty text doubles as the mark for "not formatted yet", so a refused format or an unlinked
    // number is examined again at each pull.
    if (!m_formatted.empty())
        return;
    const std::string format = m_inputs[1]->R2L_GetString(wave);
    // The test looks at the raw characters, so "100%%sure" is refused too.
    if (format.find("%s") != std::string::npos || format.find("%n") != std::string::npos)
        return;
    InputConnector& number = *m_inputs[0];
    if (number.GetLinkCount() == 0)
        return;
    const float value = number.R2L_GetFloat(wave);
    // A 2.7 from a Float output reaches the formatter as a double; from any other kind of source
    // it goes in as the integer 2.
    if (number.GetSourceType(wave) == kKindFloat)
        m_formatted = FormatDoubleText(format, value);
    else
        m_formatted = FormatIntegerText(format, SaturatingInt(value));
}

std::string CInstFormatString::R2L_GetString(int wave, int, void*)
{
    Format(wave);
    return m_formatted;
}

void CInstFormatString::L2R_TriggerId(int wave, int)
{
    // Without the clear, Format would return at once and leave the old text. Formatting before the
    // push has the new text ready for receivers that pull during it.
    m_formatted.clear();
    Format(wave);
    m_outputs[0]->L2R_TriggerId(wave);
}

// ---- String Add, New Line ----

CInstStringAdd::CInstStringAdd(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstPassOnce(synth, parent, type, x, y, kStringAddNames)
{
}

std::string CInstStringAdd::R2L_GetString(int wave, int, void*)
{
    // The local fixes the pull order, which C++ leaves open for the operands of +.
    const std::string second = m_inputs[1]->R2L_GetString(wave);
    return m_inputs[0]->R2L_GetString(wave) + second;
}

CInstNewLine::CInstNewLine(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kNewLineNames)
{
}

std::string CInstNewLine::R2L_GetString(int, int, void*)
{
    return "\r\n";
}

bool CInstNewLine::TriggerOnLink(int)
{
    return false;
}

// ---- Float to Trigger, Code to Str'g, Float to String ----

CInstFloatToTrigger::CInstFloatToTrigger(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstPassEvery(synth, parent, type, x, y, kFloatToTriggerNames)
{
}

CInstCodeToString::CInstCodeToString(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstPassEvery(synth, parent, type, x, y, kCodeToStringNames)
{
}

std::string CInstCodeToString::R2L_GetString(int wave, int, void*)
{
    if (const CCode* code = m_inputs[0]->R2L_GetCode(wave))
        return code->GetListing();
    return "CInstEditML::R2L_GetString";
}

CInstFloatToString::CInstFloatToString(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kFloatToStringNames)
{
}

// ---- Float to Poly ----

CInstFloatToPoly::CInstFloatToPoly(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kFloatToPolyNames)
{
}

void CInstFloatToPoly::R2L_AllocateOffsets(int wave, int* offset, int)
{
    // A wave that comes by again, as through a second link, must not take a second slot.
    if (wave == m_lastAllocationId)
        return;
    m_lastAllocationId = wave;
    // Four 4-byte lanes make 16 bytes: with *offset at 32 the slot covers bytes 32 to 47, lane 2
    // lies at 40 and the next taker starts at 48.
    m_dataOffset = *offset;
    *offset += 16;
}

int CInstFloatToPoly::R2L_GetOffset(int)
{
    return m_dataOffset;
}

void CInstFloatToPoly::WriteLane(CSoundProcess* process, int lane)
{
    // A fresh id keeps upstream components that cache per wave from answering with an older value.
    m_value = m_inputs[0]->R2L_GetFloat(NewUniqueId());
    // Lane 4 would already lie in the 16 bytes after this slot.
    if (process && process->GetDataBlock() && lane >= 0 && lane < 4)
        std::memcpy(process->GetDataBlock() + m_dataOffset + 4 * lane, &m_value, sizeof m_value);
}

void CInstFloatToPoly::R2L_InitData(int, BindingContext* context, int)
{
    if (context)
        context->RegisterEnvelope(this);
}

void CInstFloatToPoly::R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int)
{
    if (wave == m_lastInitId)
        return;
    m_lastInitId = wave;
    WriteLane(process, lane);
}

void CInstFloatToPoly::OnVoiceStart(int, CSoundProcess* process, int lane)
{
    // Unlike R2L_InitDataAt there is no wave test, so each voice start writes its lane.
    WriteLane(process, lane);
}

void CInstFloatToPoly::L2R_TriggerId(int, int)
{
    m_value = m_inputs[0]->R2L_GetFloat(NewUniqueId());
}

} // namespace korvane
