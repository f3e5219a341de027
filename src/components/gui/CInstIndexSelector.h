#pragma once
// Index Selector: a list selector whose items are the comma-separated options of its List input (sorted when Sort
// is true, chosen by text through Set). It outputs the selected index and the selected text, and can show its list
// as a drop list on its module's property panel through an attached module (the "P" tab on its block).
#include "components/data/AttachedModuleSlot.h"
#include "model/CListSelectorBase.h"

namespace korvane {

class CInstIndexSelector : public CListSelectorBase {
public:
    // The built-in drop-list module shown on the property panel.
    static constexpr int kDropListResource = 188;

    CInstIndexSelector(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    // Rebuilds the items from List and Sort, keeps the selection inside the list and applies Set.
    void UpdateItems() override;
    // Selects and pushes one new id on output 0 and then output 1 (and into the property module when shown).
    void Select(int index) override;
    // Clicking the selected item keeps it selected.
    void Deselect(int) override {}
    std::string GetEmptyText() override { return "<no options>"; }
    // At least 2 x inputs + 3 rows.
    int GetHeight() override;
    // Makes an empty holder for the property module.
    virtual void CreateAttachedModuleHolder();

    void Initialise() override { UpdateItems(); }
    int R2L_GetInt(int wave, int connector) override;
    std::string R2L_GetString(int wave, int connector, void* context) override;
    void L2R_TriggerId(int wave, int connector) override;
    void DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom) override;
    void LoadData(CArchive& ar, int version) override;
    void SaveData(CArchive& ar) override;

    // ---- Property panel ----
    bool HasAttachedModule() override { return m_attached.m_flag != 0; }
    CAttachedModule* GetAttachedModuleHolder() override { return m_attached.m_pHolder.get(); }
    // Builds the drop-list module when the holder has none.
    void EnsureAttachedModule() override;
    // While shown: the option list (connector 3) and the selection (connector 0) go to the module anew.
    void TriggerAttachedModule() override;
    void ReleaseAttachedModule() override { m_attached.Release(); }
    // The property module chose an index: it becomes the selection and both outputs are pushed with the id.
    void TakeAttachedValue(int wave, int connector) override;
    // An undo step: the property module is refreshed.
    void ApplyUndoValue(const CStringArray& values) override;
    // Shows or hides the list on the property panel; answers whether it is shown.
    bool ToggleProperty();

    std::string GetDisplayName() override { return "Index Selector"; }
    std::string GetDescription() override;

private:
    // A trigger with a new id into the property module at connector 3, then another at connector 0.
    void RefreshPropertyModule();
    // The engine redraws the component when its module is the one on screen.
    bool IsOnScreen();

    AttachedModuleSlot m_attached;
};

} // namespace korvane
