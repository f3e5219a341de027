#pragma once
// Comparisons and logic of data links. The comparisons pull input 0, then input 1, and compare exactly (floats as
// 32-bit floats, where a NaN makes every comparison false; strings byte for byte); Or and And do not pull input 1
// when input 0 decides. They pass each push on once; Not passes every push on. Int Select answers input 1 or input
// 0 by its stored selector, which only pushes at the selector input (and loading) change.
#include "components/data/CInstPassEvery.h"
#include "components/data/CInstPassOnce.h"

namespace korvane {

KORVANE_PASS_ONCE_COMPONENT(CInstFloatLess, bool R2L_GetBoolean(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstFloatLessOrEqual, bool R2L_GetBoolean(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstFloatGreater, bool R2L_GetBoolean(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstFloatGreaterOrEqual, bool R2L_GetBoolean(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstFloatEquals, bool R2L_GetBoolean(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstStringEquals, bool R2L_GetBoolean(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstIntLess, bool R2L_GetBoolean(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstIntLessOrEqual, bool R2L_GetBoolean(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstIntGreater, bool R2L_GetBoolean(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstIntGreaterOrEqual, bool R2L_GetBoolean(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstIntEquals, bool R2L_GetBoolean(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstBooleanOr, bool R2L_GetBoolean(int wave, int connector))
KORVANE_PASS_ONCE_COMPONENT(CInstBooleanAnd, bool R2L_GetBoolean(int wave, int connector))

class CInstNot : public CInstPassEvery {
public:
    CInstNot(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    bool R2L_GetBoolean(int wave, int connector) override;
};

class CInstIntSelect : public CInstNamed {
public:
    CInstIntSelect(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    int R2L_GetInt(int wave, int connector) override;
    void L2R_TriggerId(int wave, int connector) override;
    void SaveData(CArchive& ar) override;
    // The selector is stored from format version 75 on.
    void LoadData(CArchive& ar, int version) override;

    bool GetSelector() const { return m_selector; }

private:
    bool m_selector = false;
    int m_lastPullId = -1;
    int m_value = 0;
};

} // namespace korvane
