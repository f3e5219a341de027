/*
 * Bridges the host's C-style effect record and a C++ plug-in object, in both directions. Calls
 * from the host arrive at plain functions stored in the record, which look up the object and
 * forward to its methods; general requests pass through the dispatcher, which picks a method by
 * opcode, while audio and parameter calls have entries of their own. Calls to the host go through
 * Master, which hands over the same record. The record is a member of the object, so both live and
 * end together, when the host sends effClose.
 */
#include "vst/AudioEffectX.h"

namespace korvane::vst {

namespace {

// The record's entry points: each finds the object and keeps exceptions inside the library.
VstIntPtr DispatchEntry(AEffect* effect, std::int32_t opcode, std::int32_t index, VstIntPtr value, void* ptr,
                        float opt)
{
    // The caller is the host, which can't be expected to handle a C++ exception. A failed request
    // answers 0, the same as an opcode that isn't handled.
    try {
        return AudioEffectX::FromEffect(effect)->dispatcher(opcode, index, value, ptr, opt);
    } catch (...) {
        return 0;
    }
}

void ProcessEntry(AEffect* effect, float** inputs, float** outputs, std::int32_t frames)
{
    // There is no result to carry a failure: after a throw the output buffers hold whatever had
    // been written up to then.
    try {
        AudioEffectX::FromEffect(effect)->process(inputs, outputs, frames);
    } catch (...) {
    }
}

void ProcessReplacingEntry(AEffect* effect, float** inputs, float** outputs, std::int32_t frames)
{
    try {
        AudioEffectX::FromEffect(effect)->processReplacing(inputs, outputs, frames);
    } catch (...) {
    }
}

void SetParameterEntry(AEffect* effect, std::int32_t index, float value)
{
    try {
        AudioEffectX::FromEffect(effect)->setParameter(index, value);
    } catch (...) {
    }
}

float GetParameterEntry(AEffect* effect, std::int32_t index)
{
    try {
        return AudioEffectX::FromEffect(effect)->getParameter(index);
    } catch (...) {
        return 0.0f;
    }
}

} // namespace

AudioEffectX::AudioEffectX(audioMasterCallback audioMaster, int programs, int parameters)
    : m_audioMaster(audioMaster)
{
    m_effect.magic = kEffectMagic;
    m_effect.dispatcher = DispatchEntry;
    m_effect.process = ProcessEntry;
    m_effect.setParameter = SetParameterEntry;
    m_effect.getParameter = GetParameterEntry;
    m_effect.processReplacing = ProcessReplacingEntry;
    m_effect.numPrograms = programs;
    m_effect.numParams = parameters;
    m_effect.numInputs = 1;
    m_effect.numOutputs = 2;
    m_effect.ioRatio = 1.0f;
    // The record keeps this object's address, and the host keeps the record's, so the object must
    // stay where it was built.
    m_effect.object = this;
    m_effect.version = 1;
}

AudioEffectX::~AudioEffectX() = default;

void AudioEffectX::setEditor(std::unique_ptr<AEffEditor> editor)
{
    m_editor = std::move(editor);
    // Asks the member, because the parameter is already empty after the move. Passing null
    // therefore reports no editor.
    hasEditor(m_editor != nullptr);
}

int AudioEffectX::getPlugCategory()
{
    return (m_effect.flags & effFlagsIsSynth) ? kPlugCategSynth : kPlugCategUnknown;
}

void AudioEffectX::SetFlag(std::int32_t flag, bool state)
{
    // Touches only the bits in flag and keeps the others: with flags 257, clearing 1 leaves 256.
    if (state)
        m_effect.flags |= flag;
    else
        m_effect.flags &= ~flag;
}

VstIntPtr AudioEffectX::dispatcher(std::int32_t opcode, std::int32_t index, VstIntPtr value, void* ptr, float opt)
{
    // What ptr points to depends on the opcode: text here, a rectangle, events, pin properties or
    // a chunk in other cases.
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
    case effOpen:
        return 0;
    case effClose:
        // The object must have been created with new. The record goes with it, so the host must
        // not use it afterwards, and nothing after this statement may touch a member.
        delete this;
        return 1;
    case effSetProgram:
        setProgram(static_cast<int>(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effSetProgramName:
        setProgramName(text);
        return 0;
    case effGetProgramName:
        getProgramName(text);
        return 0;
    case effGetParamLabel:
        getParameterLabel(index, text);
        return 0;
    case effGetParamDisplay:
        getParameterDisplay(index, text);
        return 0;
    case effGetParamName:
        getParameterName(index, text);
        return 0;
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        setBlockSize(static_cast<int>(value));
        return 0;
    case effMainsChanged:
        // Nonzero switches processing on, 0 switches it off.
        if (value)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        // A missing editor or a null ptr answers 0; otherwise the editor's bool becomes 1 or 0.
        return m_editor && ptr ? m_editor->getRect(static_cast<ERect**>(ptr)) : 0;
    case effEditOpen:
        return m_editor ? m_editor->open(ptr) : 0;
    case effEditClose:
        if (m_editor)
            m_editor->close();
        return 0;
    case effEditIdle:
        if (m_editor)
            m_editor->idle();
        return 0;
    case effGetChunk:
        // In VST 2 a nonzero index asks for the current program alone, 0 for the whole bank;
        // effSetChunk reads it alike.
        return getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk:
        return setChunk(ptr, static_cast<int>(value), index != 0);
    case effProcessEvents:
        return processEvents(static_cast<VstEvents*>(ptr));
    case effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter:
        return string2parameter(index, text) ? 1 : 0;
    case effGetProgramNameIndexed:
        // The order is turned round here: value goes first, then index.
        return getProgramNameIndexed(static_cast<int>(value), index, text) ? 1 : 0;
    case effGetInputProperties:
        return getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetOutputProperties:
        return getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
    case effGetPlugCategory:
        return getPlugCategory();
    case effGetEffectName:
        return getEffectName(text) ? 1 : 0;
    case effGetVendorString:
        return getVendorString(text) ? 1 : 0;
    case effGetProductString:
        return getProductString(text) ? 1 : 0;
    case effGetVendorVersion:
        return getVendorVersion();
    case effCanDo:
        return canDo(text);
    case effGetParameterProperties:
        return getParameterProperties(index, static_cast<VstParameterProperties*>(ptr)) ? 1 : 0;
    case effGetVstVersion:
        return kVstVersion;
    default:
        // 0 tells the host that the opcode isn't supported.
        return 0;
    }
}

VstIntPtr AudioEffectX::Master(std::int32_t opcode, std::int32_t index, VstIntPtr value, void* ptr, float opt)
{
    // Without a host callback each request answers 0, so the wrappers below need no check of their
    // own.
    return m_audioMaster ? m_audioMaster(&m_effect, opcode, index, value, ptr, opt) : 0;
}

VstTimeInfo* AudioEffectX::getTimeInfo(std::int32_t filter)
{
    // An answer of 0 becomes a null pointer, which callers must test for before reading the time.
    return reinterpret_cast<VstTimeInfo*>(Master(audioMasterGetTime, 0, filter));
}

int AudioEffectX::canHostDo(const char* text)
{
    return static_cast<int>(Master(audioMasterCanDo, 0, 0, const_cast<char*>(text)));
}

bool AudioEffectX::sendVstEventsToHost(VstEvents* events)
{
    // Only an answer of exactly 1 counts as success, whereas updateDisplay accepts any nonzero
    // one.
    return Master(audioMasterProcessEvents, 0, 0, events) == 1;
}

bool AudioEffectX::updateDisplay()
{
    return Master(audioMasterUpdateDisplay) != 0;
}

void AudioEffectX::wantEvents(int filter)
{
    Master(audioMasterWantMidi, 0, filter);
}

void AudioEffectX::automateParameter(int index, float value)
{
    Master(audioMasterAutomate, index, 0, nullptr, value);
}

void AudioEffectX::setParameterAutomated(int index, float value)
{
    // The value is set before the host is told, so a host that reads the parameter back during the
    // notification comes after setParameter has run.
    setParameter(index, value);
    automateParameter(index, value);
}

} // namespace korvane::vst
