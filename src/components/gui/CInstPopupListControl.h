#pragma once
// Popup List Control: draws its selected text in its Area on the View chain; a left press in the area opens its
// popup list window over it, and the item the button is released on becomes the selected text.
#include "components/gui/CGuiForwardBase.h"
#include "components/gui/CKVGuiPopupList.h"

#include <string>
#include <vector>

namespace korvane {

class CInstPopupListControl : public CGuiForwardBase {
public:
    CInstPopupListControl(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstPopupListControl() override;
    // Its open list window goes.
    void LeaveEngine() override;

    // Called when the selected text changed by a copy; nothing here.
    virtual void ValueChanged() {}

    void L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, int connector,
                  void* drawContext, graphics::RectF* area) override;
    void L2R_MouseMessage(int wave, MouseMessage* message, int connector) override;
    bool L2R_HitTest(bool operate, int wave, float x, float y, int connector) override;
    std::string R2L_GetString(int wave, int connector, void* context) override;
    int R2L_GetInt(int wave, int connector) override;
    void L2R_TriggerId(int wave, int connector) override;
    void Initialise() override { L2R_TriggerId(1, kListInput); }
    // Another Popup List Control's selected text becomes this one's; nothing for any other component.
    void CopyValueFrom(CInstCustom* component) override;
    void LoadData(CArchive& ar, int version) override;
    void SaveData(CArchive& ar) override;
    std::string GetDisplayName() override { return "Popup List Control"; }
    std::string GetDescription() override
    {
        return "Allows you to put a popup list control on the front panel of a module";
    }

    // Rebuilds the items from the List input; a selected text no longer among them becomes the first item.
    void UpdateList();
    // Opens the popup over the area (nothing while it is open).
    void OpenPopup();
    // The popup closed: the panel's capture ends; with the pointer inside it, the text (empty when no row was hot)
    // becomes the selection and both outputs are pushed.
    void OnPopupClosed(bool inside, const std::string& text);
    // The Area input contains the point (grid units), edges included.
    bool AreaContains(float x, float y);

    static constexpr int kListInput = 5;

    CKVGuiPopupList m_popup{this};
    std::string m_selectedText;
    std::vector<std::string> m_items;
};

} // namespace korvane
