/*
 * Turns key messages from the engine into triggers, and answers polls of the keyboard's present
 * state. The listener half registers with the engine on Initialise and on each trigger, as input 0
 * says, and then receives OnKey, which stores the values that readers fetch through R2L_GetInt.
 * The polling half keeps no state: each read parses its input text into a virtual key and asks
 * Windows about it.
 */
#include "components/gui/KeyComponents.h"

#include "components/data/DataPins.h"
#include "engine/CSynth.h"
#include "platform/window/KeyCodes.h"
#include "platform/window/WindowSystem.h"

#include <cstdlib>

namespace korvane {

namespace {

const ComponentNames kKeyDownNames{"Key Down", "Handles key down events"};
const ComponentNames kKeyUpNames{"Key Up", "Handles key up events"};
const ComponentNames kIsKeyPressedNames{"Is Key Pressed", "Returns true if a particular key is currently pressed"};

constexpr int kControlKey = 17;
constexpr int kShiftKey = 16;
constexpr int kAltKey = 18;

// Upper case of the ASCII letters; the bytes of other characters stay as they are.
std::string UpperCase(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

} // namespace

// ---- Key Down and Key Up ----

CInstKeyBase::CInstKeyBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                           const ComponentNames& names, bool down)
    : CInstNamed(synth, parent, type, x, y, names), m_down(down)
{
}

CInstKeyBase::~CInstKeyBase()
{
    // While this body runs, a virtual call to LeaveEngine still reaches this class's override,
    // which takes the listener off the key list; in a base destructor it would not.
    LeaveEngineOnce();
}

void CInstKeyBase::LeaveEngine()
{
    if (CSynth* synth = GetSynth())
        m_down ? synth->RemoveKeyDown(this) : synth->RemoveKeyUp(this);
    CInstNamed::LeaveEngine();
}

void CInstKeyBase::CheckEnable()
{
    CSynth* synth = GetSynth();
    if (!synth || GetInputCount() < 1)
        return;
    if (m_inputs[0]->R2L_GetBoolean(NewUniqueId()))
        m_down ? synth->AddKeyDown(this) : synth->AddKeyUp(this);
    else
        m_down ? synth->RemoveKeyDown(this) : synth->RemoveKeyUp(this);
}

int CInstKeyBase::R2L_GetInt(int, int connector)
{
    switch (ConnectorIndex(connector)) {
    case 0:
        return m_key;
    case 1:
        return m_repeat;
    case 2:
        return m_flags;
    default:
        return 0;
    }
}

void CInstKeyBase::OnKey(int key, int repeat, int flags)
{
    // All three values are stored before the first output fires, so a reader triggered by output 0
    // already finds the matching repeat count and flags.
    m_key = key;
    m_repeat = repeat;
    m_flags = flags;
    const int wave = NewUniqueId();
    for (int output = 0; output < 3 && output < GetOutputCount(); ++output)
        datapins::Fire(*this, output, wave);
}

CInstKeyDown::CInstKeyDown(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstKeyBase(synth, parent, type, x, y, kKeyDownNames, true)
{
}

CInstKeyUp::CInstKeyUp(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstKeyBase(synth, parent, type, x, y, kKeyUpNames, false)
{
}

// ---- Is Key Pressed ----

int KeyFromText(const std::string& text)
{
    // A text without a leading number gives 0 and falls through to the names; "65" gives 65, and
    // "-5" names no key.
    const int number = std::atoi(text.c_str());
    if (number != 0)
        return number > 0 ? number : 0;
    if (text.empty())
        return 0;
    const std::string upper = UpperCase(text);
    // The order of the tests decides mixed texts: "Ctrl+Shift" gives 17.
    if (upper.find("CTRL") != std::string::npos || upper.find("CONTROL") != std::string::npos)
        return kControlKey;
    if (upper.find("SHIFT") != std::string::npos)
        return kShiftKey;
    if (upper.find("ALT") != std::string::npos)
        return kAltKey;
    // VkKeyScanA returns the key in the low byte and Shift as 1 in the high byte: "a", raised to
    // "A", gives 0x0141, and 321 - 256 = 65. Its failure value -1 ends up as 0.
    const int key = VkKeyScanA(upper[0]) - 256;
    return key > 0 ? key : 0;
}

CInstIsKeyPressed::CInstIsKeyPressed(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kIsKeyPressedNames)
{
}

bool CInstIsKeyPressed::R2L_GetBoolean(int wave, int)
{
    if (GetInputCount() < 1)
        return false;
    const int key = KeyFromText(m_inputs[0]->R2L_GetString(wave));
    // The high bit means down; the low bit is the toggle state, as for Caps Lock, and has to be
    // masked off.
    return key > 0 && (GetKeyState(static_cast<std::uint32_t>(key)) & 0x8000) != 0;
}

} // namespace korvane
