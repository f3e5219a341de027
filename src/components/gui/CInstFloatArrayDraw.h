#pragma once
// Float Array Draw: turns a drag over a panel into values of a float array. N (input 0) sizes the array; each
// trigger at "set" (input 4) while "drag" (input 3) is on writes the straight line from the last (index, value)
// to the new one from inputs 1 and 2, the new index itself only when it equals the last; "replace" (input 5)
// takes the values of a graph or float array, cut or padded to the current size. Output 0 fires, with the
// trigger's wave, when the array changed through N or a drag. The array is saved; the drag state is not.
#include "components/data/CInstNamed.h"
#include "model/values/ArrayValues.h"

namespace korvane {

class CInstFloatArrayDraw : public CInstNamed {
public:
    CInstFloatArrayDraw(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void L2R_TriggerId(int wave, int connector) override;
    FloatArrayValue* R2L_GetFloatArray(int wave, int connector) override;
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;

    FloatArrayValue m_array;
    int m_lastIndex = 0;
    float m_lastValue = 0.0f;
    bool m_dragging = false;
    bool m_active = false;

private:
    void Resize(int wave);
    void Set(int wave);
    void Replace(int wave);
    // The index of input 1 clamped to the array (-1 when it is empty).
    int PullIndex(int wave);
};

} // namespace korvane
