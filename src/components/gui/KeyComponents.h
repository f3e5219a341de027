#pragma once
// The keyboard components. Key Down and Key Up hear the key messages of the window that shows the engine while their
// enable input is true, and report each one on their three outputs; Is Key Pressed answers whether a key, named by
// text or by virtual-key number, is down now.
#include "components/data/CInstNamed.h"
#include "engine/CKeyListener.h"

#include <cstdint>
#include <string>

namespace korvane {

// Key Down and Key Up: the last key code, repeat count and flags on outputs 0, 1 and 2.
class CInstKeyBase : public CInstNamed, public CKeyListener {
public:
    // down: Key Down (the engine's key-down list), else Key Up.
    CInstKeyBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                 const ComponentNames& names, bool down);
    ~CInstKeyBase() override;
    void LeaveEngine() override;

    void Initialise() override { CheckEnable(); }
    void L2R_TriggerId(int, int) override { CheckEnable(); }
    int R2L_GetInt(int wave, int connector) override;
    // Keeps the three values, then pushes one new wave through outputs 0, 1 and 2 in that order.
    void OnKey(int key, int repeat, int flags) override;

    std::int32_t m_key = 0;
    std::int32_t m_repeat = 0;
    std::int32_t m_flags = 0;

private:
    // Registers with the engine while input 0 reads true, leaves it otherwise; nothing without an engine.
    void CheckEnable();

    bool m_down;
};

class CInstKeyDown : public CInstKeyBase {
public:
    CInstKeyDown(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

class CInstKeyUp : public CInstKeyBase {
public:
    CInstKeyUp(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

// The virtual key a text names: its leading integer when above 0; for a text without one, Ctrl (17) when it holds
// "CTRL" or "CONTROL", Shift (16) for "SHIFT", Alt (18) for "ALT" (letters in any case), else the key that types its
// first character with Shift held. 0 names no key.
int KeyFromText(const std::string& text);

class CInstIsKeyPressed : public CInstNamed {
public:
    CInstIsKeyPressed(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    // Whether the key named by input 0 is down as the window thread's input last saw it.
    bool R2L_GetBoolean(int wave, int connector) override;
};

} // namespace korvane
