#pragma once
// CInstFloatHistory: the last N values added, newest first, and the same values oldest first (type id 449).
#include "components/data/CInstNamed.h"

namespace korvane {

class CInstFloatHistory : public CInstNamed {
public:
    CInstFloatHistory(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    // Input 0 resizes to its Size (zeros on the oldest side), input 2 adds input 1's value at the front.
    void L2R_TriggerId(int wave, int connector) override;
    // The reversed copy (latest last) when input 3 is true, else the history.
    FloatArrayValue* R2L_GetFloatArray(int wave, int connector) override;
    // int32 count, then the values newest first; the count is checked against the bytes left.
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;

    const FloatArrayValue& GetHistory() const { return m_history; }

private:
    void Resize(int wave);
    void Add(int wave);
    void RebuildReversed();

    FloatArrayValue m_history;
    FloatArrayValue m_reversed;
};

} // namespace korvane
