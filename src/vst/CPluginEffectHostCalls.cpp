// The plug-in's parameter, program, chunk, naming, pin and capability calls. The plug-in keeps no parameter or
// program data: the top module forwards to its Preset Manager, and the header answers the naming calls.
#include "vst/CPluginEffect.h"

#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/CPresetManagerBase.h"
#include "model/modules/CInstAllIn.h"
#include "model/modules/CInstAllOut.h"
#include "model/modules/CInstModule.h"
#include "platform/CLocaleText.h"
#include "vst/HostText.h"

#include <cmath>

namespace korvane {

namespace {

// Answered as the parameter's name and label while there is no top module; kNoPrograms is the
// program calls' answer when HasPrograms() is false.
constexpr const char* kNoParameters = "<no parameters>";
constexpr const char* kNoPrograms = "<no programs>";

// Raises a flag for a scope; the flag falls again however the scope is left.
class FlagScope {
public:
    // The flag is not counted or restored to an earlier value: the end of a scope lowers it even
    // if an outer scope is still running. So setParameter and AutomateParameter both test the flag
    // first and open a scope only when it is down.
    explicit FlagScope(std::atomic<bool>& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    std::atomic<bool>& m_flag;
};

// A module text for a parameter: an empty one leaves the host's buffer as it was.
void CopyParameterText(char* text, const std::string& value)
{
    if (!value.empty())
        vst::CopyHostText(text, value, vst::kShortTextChars);
}

// A pin: the caption of the module's inner boundary component, active, and stereo when there are two or more.
bool PinProperties(CInstCustom* inner, std::size_t pins, vst::VstPinProperties* properties)
{
    // A pin whose inner component is missing still succeeds, with an empty label.
    vst::CopyHostText(properties->label, inner ? inner->GetCaption() : std::string(), vst::kLongTextChars);
    // The count is that of the whole side, not of this pin: with one input its pin is just active,
    // with two both carry the stereo flag as well.
    properties->flags = pins >= 2 ? vst::kVstPinIsActive | vst::kVstPinIsStereo : vst::kVstPinIsActive;
    return true;
}

} // namespace

// ---- Parameters ----

void CPluginEffect::setParameter(int index, float value)
{
    // A host may answer an automation report by sending the same value back. AutomateParameter
    // holds the flag during its report, so that echo ends here, before it could mark a host change
    // or reach the module again.
    if (m_inParameterCall)
        return;
    m_hostChange = true;
    HostChangePending = true;
    // While the module applies the value, the engine may report the change as automation; the
    // raised flag makes AutomateParameter drop that report, so the host does not get its own value
    // back.
    FlagScope guard(m_inParameterCall);
    if (m_pTopModule)
        m_pTopModule->SetParameter(index, value);
}

// The other half of the guard in setParameter: a report is dropped while a host value is being
// applied, and a setParameter call that comes back during the report returns at once.
void CPluginEffect::AutomateParameter(int index, float value)
{
    if (m_inParameterCall)
        return;
    FlagScope guard(m_inParameterCall);
    setParameterAutomated(index, value);
}

// Lowers both flags together, as setParameter raises them together; clearing just one would leave
// the instance and its process-wide twin in disagreement.
void CPluginEffect::ClearHostChange()
{
    m_hostChange = false;
    HostChangePending = false;
}

float CPluginEffect::getParameter(int index)
{
    return m_pTopModule ? m_pTopModule->GetParameter(index) : 0.0f;
}

bool CPluginEffect::canParameterBeAutomated(int index)
{
    return m_pTopModule && m_pTopModule->CanBeAutomated(index);
}

// A null text is the host asking whether parameters can be set from text at all, so it gets a yes
// and nothing changes.
bool CPluginEffect::string2parameter(int index, char* text)
{
    if (!text)
        return true;
    // "nan", "inf" and numbers beyond a float's range are no value a parameter takes: the text is refused.
    const auto value = static_cast<float>(AtofC(text));
    if (!std::isfinite(value))
        return false;
    // Going through setParameter gives a typed value the same echo guard and host-change marks as
    // a numeric one.
    setParameter(index, value);
    return true;
}

// There are two fallbacks: without a module the host gets the placeholder, while a module that
// returns an empty name leaves the host's buffer untouched.
void CPluginEffect::getParameterName(int index, char* text)
{
    if (!m_pTopModule)
        vst::CopyHostText(text, kNoParameters, vst::kShortTextChars);
    else
        CopyParameterText(text, m_pTopModule->GetParameterName(index));
}

// The text without a module matches the 0.0f that getParameter returns in the same case.
void CPluginEffect::getParameterDisplay(int index, char* text)
{
    if (!m_pTopModule)
        vst::CopyHostText(text, "0.0", vst::kShortTextChars);
    else
        CopyParameterText(text, m_pTopModule->GetParameterDisplay(index));
}

void CPluginEffect::getParameterLabel(int index, char* text)
{
    if (!m_pTopModule)
        vst::CopyHostText(text, kNoParameters, vst::kShortTextChars);
    else
        CopyParameterText(text, m_pTopModule->GetParameterLabel(index));
}

bool CPluginEffect::getParameterProperties(int index, vst::VstParameterProperties* properties)
{
    // VST parameters run from 0 to 1, so 0.01 gives a hundred steps over the range and the fine
    // step of 0.002 gives five hundred.
    properties->stepFloat = 0.01f;
    properties->smallStepFloat = 0.002f;
    properties->largeStepFloat = 0.01f;
    // Hosts show the label on the parameter's control: the parameter's name, "Param" for one without a name.
    const std::string name = m_pTopModule ? m_pTopModule->GetParameterName(index) : std::string();
    vst::CopyHostText(properties->label, name.empty() ? "Param" : name, vst::kLongTextChars);
    // This flag tells the host that just the float steps count; the integer fields below are
    // zeroed so that no leftover values stay in the host's structure.
    properties->flags = vst::kVstParameterUsesFloatStep;
    properties->minInteger = 0;
    properties->maxInteger = 0;
    properties->stepInteger = 0;
    properties->largeStepInteger = 0;
    return true;
}

// ---- Programs ----

int CPluginEffect::getProgram()
{
    // HasPrograms() also tests m_pTopModule, so the code after it may use the module without a
    // check of its own. The other program and chunk calls rely on this too.
    if (!HasPrograms())
        return 0;
    // The module may have no Preset Manager, or one of another type; the cast then gives null and
    // the answer is 0, the same as for the first program.
    auto* manager = dynamic_cast<CPresetManagerBase*>(m_pTopModule->FindPresetManager());
    return manager ? manager->GetCurrentProgram() : 0;
}

void CPluginEffect::setProgram(int program)
{
    // The second argument tells the module whether the plug-in is resumed at the moment of the
    // change.
    if (HasPrograms())
        m_pTopModule->SetProgram(program, !m_suspended);
}

void CPluginEffect::setProgramName(char* name)
{
    if (HasPrograms() && name)
        m_pTopModule->SetProgramName(name);
}

void CPluginEffect::getProgramName(char* name)
{
    vst::CopyHostText(name, HasPrograms() ? m_pTopModule->GetCurrentProgramName() : kNoPrograms,
                      vst::kShortTextChars);
}

// The text may be null: a host can then learn from the result alone whether the program exists.
// Without programs the placeholder is written, yet the answer is still false.
bool CPluginEffect::getProgramNameIndexed(int category, int index, char* text)
{
    if (!HasPrograms()) {
        if (text)
            vst::CopyHostText(text, kNoPrograms, vst::kShortTextChars);
        return false;
    }
    std::string name;
    if (!m_pTopModule->GetProgramName(category, index, name))
        return false;
    if (text)
        vst::CopyHostText(text, name, vst::kShortTextChars);
    return true;
}

// ---- Chunks ----

int CPluginEffect::getChunk(void** data, bool isPreset)
{
    // The result is the chunk's size in bytes; without programs it is 0 and the host's data
    // pointer is not written.
    return HasPrograms() ? m_pTopModule->GetChunk(isPreset, data) : 0;
}

int CPluginEffect::setChunk(void* data, int byteSize, bool isPreset)
{
    return HasPrograms() && data ? m_pTopModule->SetChunk(data, byteSize, isPreset) : 0;
}

// ---- Names, pins and capabilities ----

bool CPluginEffect::getEffectName(char* name)
{
    if (m_header.name.empty())
        return false;
    vst::CopyHostText(name, m_header.name, vst::kEffectNameChars);
    return true;
}

// Gives the same header name as getEffectName but cut at the longer text limit. An empty name
// returns false and leaves the buffer alone, as it does for the vendor.
bool CPluginEffect::getProductString(char* text)
{
    if (m_header.name.empty())
        return false;
    vst::CopyHostText(text, m_header.name, vst::kLongTextChars);
    return true;
}

bool CPluginEffect::getVendorString(char* text)
{
    if (m_header.vendor.empty())
        return false;
    vst::CopyHostText(text, m_header.vendor, vst::kLongTextChars);
    return true;
}

bool CPluginEffect::getInputProperties(int index, vst::VstPinProperties* properties)
{
    // The module is used below without a null test, so the connector lists must stay empty as long
    // as there is no top module.
    if (index < 0 || static_cast<std::size_t>(index) >= m_audioInputs.size() || !properties)
        return false;
    // The host counts audio pins only, while m_index is the connector's own index in the module.
    // If a MIDI connector had index 0 and a Mono one index 1, host pin 0 would have to ask for
    // inner input 1.
    return PinProperties(m_pTopModule->GetInnerInput(m_audioInputs[static_cast<std::size_t>(index)]->m_index),
                         m_audioInputs.size(), properties);
}

bool CPluginEffect::getOutputProperties(int index, vst::VstPinProperties* properties)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_audioOutputs.size() || !properties)
        return false;
    return PinProperties(m_pTopModule->GetInnerOutput(m_audioOutputs[static_cast<std::size_t>(index)]->m_index),
                         m_audioOutputs.size(), properties);
}

// The answers are 1 for yes and -1 for no, and an unknown capability gets a no. The general event
// capabilities are fixed, while the two MIDI ones depend on whether the module has MIDI connectors
// on that side.
int CPluginEffect::canDo(char* text)
{
    if (!text)
        return -1;
    const std::string capability = text;
    if (capability == "receiveVstEvents" || capability == "sendVstEvents" || capability == "receiveVstTimeInfo")
        return 1;
    if (capability == "receiveVstMidiEvent")
        return m_midiInputs.empty() ? -1 : 1;
    if (capability == "sendVstMidiEvent")
        return m_midiOutputs.empty() ? -1 : 1;
    return -1;
}

} // namespace korvane
