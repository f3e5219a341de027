#pragma once
// Drop List Control: draws nothing itself. A trigger at Open shows its list as a popup menu of the editor window
// at the panel point (x, y), in columns by the style input and with the checked item marked; the chosen item
// becomes the selection and Selected String and Selected Index are pushed.
#include "model/CInstCustom.h"

#include <string>
#include <vector>

namespace korvane {

class CMenu;

class CInstDropListControl : public CInstCustom {
public:
    CInstDropListControl(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void Initialise() override { UpdateList(); }
    std::string R2L_GetString(int wave, int connector, void* context) override;
    int R2L_GetInt(int wave, int connector) override;
    void L2R_TriggerId(int wave, int connector) override;
    void LoadData(CArchive& ar, int version) override;
    void SaveData(CArchive& ar) override;
    std::string GetDisplayName() override { return "Drop List Control"; }
    std::string GetDescription() override
    {
        return "Allows you to put a drop list control on the front panel of a module";
    }

    // Rebuilds the items from the list input; the selection comes from the check input (0 without one).
    void UpdateList();
    // Builds the menu (one popup "Dummy" holding the items) for the checked index (-1: none) and the style text.
    // The screen height in pixels decides the default columns.
    void BuildMenu(CMenu& menu, int checked, const std::string& style, int screenHeight) const;
    // Shows the menu at the panel point of the x and y inputs.
    void OpenMenu();
    // The menu's answer: command index k (the command id less the first popup id).
    void OnMenuCommand(int k);

    int m_selected = 0;
    std::vector<std::string> m_items;
};

} // namespace korvane
