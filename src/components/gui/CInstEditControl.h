#pragma once
// CInstEditControl: "Edit Control", an edit box on a front panel. It draws its text in its Area and, when the area
// is clicked, opens an in-place edit (CKVGuiEdit) over it. Current Text is pushed at every keystroke, or once when
// editing ends when Trig is true; Is Editing is pushed when the edit opens and when it ends. A Set trigger replaces
// the text without pushing anything.
#include "components/gui/CGuiForwardBase.h"
#include "components/gui/CKVGuiEdit.h"

#include <cstdint>
#include <string>

namespace korvane {

class CInstEditControl : public CGuiForwardBase {
public:
    enum Input { kView = 0, kArea = 1, kFont = 2, kTextColour = 3, kBackColour = 4, kSet = 5, kTrig = 6 };
    enum Output { kViewOut = 0, kCurrentText = 1, kIsEditing = 2 };

    CInstEditControl(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    std::string GetDisplayName() override { return "Edit Control"; }
    std::string GetDescription() override { return "Allows you to put an edit box on the front panel of a module"; }

    void L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, int connector,
                  void* drawContext, graphics::RectF* area) override;
    void L2R_MouseMessage(int wave, MouseMessage* message, int connector) override;
    bool L2R_HitTest(bool operate, int wave, float x, float y, int connector) override;
    int L2R_GetMouseCursor(int wave, int connector, float x, float y) override;
    std::string R2L_GetString(int wave, int connector, void* context) override;
    bool R2L_GetBoolean(int wave, int connector) override;
    void L2R_TriggerId(int wave, int connector) override;
    // Another Edit Control's text becomes this one's, then ValueChanged; nothing for any other component.
    void CopyValueFrom(CInstCustom* component) override;
    void LoadData(CArchive& ar, int version) override;
    void SaveData(CArchive& ar) override;

    // Unless quiet: Current Text is pushed with a new id.
    virtual void ValueChanged();

    // Opens the edit over the area (a click in it).
    void OpenEdit();
    // The edit's text changed.
    void OnEditTextChanged(const std::string& text);
    // The edit ended (once per opening).
    void OnEditFinished(const std::string& before, const std::string& text, bool tabPressed, bool clickedOutside);

    const std::string& GetText() const { return m_text; }
    CKVGuiEdit& GetEdit() { return m_edit; }

private:
    // True when the Area input gives an area that holds the point, edges included.
    bool AreaHolds(float x, float y);

    std::int32_t m_lastSetId = -1;
    CKVGuiEdit m_edit;
    std::string m_text;
    std::uint8_t m_quiet = 0;
    std::uint8_t m_triggerOnFinish = 0;
};

} // namespace korvane
