#pragma once
// CVstParameterBase: the base of the parameter components that a Preset Manager collects into its parameter list.
// Besides the preset messages of the component interface they answer the manager's per-parameter questions, by
// list index (a component that takes several places subtracts its own list index to find its element). The
// stored-value access is what the manager's chunks and the preset text files use.
#include "components/data/CInstNamed.h"

#include <string>

namespace korvane {

class CVstParameterBase : public CInstNamed {
public:
    using CInstNamed::CInstNamed;

    virtual void SetHostValue(int listIndex, float value);
    virtual float GetHostValue(int listIndex);
    virtual std::string GetParamName(int listIndex);
    virtual std::string GetParamDisplay(int listIndex);
    virtual std::string GetParamLabel(int listIndex);
    virtual bool IsStoredInPresets();
    virtual bool IsAutomatable();
    // The list index of the value that changed last; -1 by default.
    virtual int GetParamIndex();

    // The number of list places the component takes (an array: one per element).
    virtual int GetPlaceCount() { return 1; }
    // The live value of the current program at a list place, and a program's stored value there.
    virtual float GetLiveValue(int listIndex) { return GetHostValue(listIndex); }
    virtual float GetStoredValue(int program, int listIndex) = 0;
    virtual void SetStoredValue(int program, int listIndex, float value) = 0;
    // The live value (or row) is taken again from the current program's stored one, with the change's triggers.
    virtual void RefreshFromStore() = 0;
    // The value of the Def input: what a stored place that holds no usable value takes.
    virtual float GetDefaultValue() = 0;
    // The value, or the default when it is not finite (NaN or infinite): what every value from outside the
    // schematic goes through (the host's, a chunk's, a loaded schematic's).
    float FiniteOrDefault(float value);
    // Stored and live values that are not finite (a damaged or hand-made schematic) take the default; the outputs
    // follow when the live value changes.
    virtual void ReplaceNonFiniteValues() = 0;

    void L2R_GetPresetInsts(ComponentList* list, int connector) override;
    void L2R_SetLock(int value, int connector) override;

    int GetListIndex() const { return m_listIndex; }
    void SetListIndex(int index) { m_listIndex = index; }
    int GetOrder() const { return m_order; }
    void SetOrder(int order) { m_order = order; }
    bool IsLocked() const { return m_locked; }

protected:
    // Sets the busy flag for the time of a scope.
    class BusyScope {
    public:
        explicit BusyScope(bool& busy) : m_busy(busy) { m_busy = true; }
        ~BusyScope() { m_busy = false; }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        bool& m_busy;
    };

    // True while the engine applies a program quietly (no output triggers).
    bool IsQuiet();
    // An optional boolean input: true when unlinked.
    bool OptionalFlag(int input);
    // Reports a value change to the Preset Manager side, unless busy.
    void ReportChange(float value);

    bool m_busy = false;
    bool m_locked = false;
    int m_listIndex = -1;
    int m_order = -1;
};

} // namespace korvane
