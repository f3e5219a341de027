#pragma once
// CClickableBase: the base of the clickable components (Trigger Button here; Colour among the GUI components). It
// keeps only the attached control module: its flag (an emblem on the block) and holder, their payload and the
// emblem drawing.
#include "components/data/AttachedModuleSlot.h"
#include "model/CInstCustom.h"

namespace korvane {

class CClickableBase : public CInstCustom {
public:
    using CInstCustom::CInstCustom;

    // The type record's block, then the emblem when the flag is set.
    void Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip) override;
    void DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom) override;
    // u8 flag, u8 holder present, the holder's record.
    void LoadData(CArchive& ar, int version) override;
    void SaveData(CArchive& ar) override;
    // An undo step of the editor: a trigger into the attached module when there is one switched on.
    void ApplyUndoValue(const CStringArray& values) override;
    bool IsValueComponent() override { return true; }
    bool HasAttachedModule() override { return m_attached.m_flag != 0; }
    CAttachedModule* GetAttachedModuleHolder() override { return m_attached.m_pHolder.get(); }
    void TriggerAttachedModule() override;
    void ReleaseAttachedModule() override;
    // Flips the attached-module flag; switching it on makes the holder and builds and triggers the module.
    bool ToggleAttachedModule();

    // Makes a holder without a module.
    virtual void CreateAttachedHolder();

protected:
    // The emblem for the block at the grid position.
    void DrawEmblem(graphics::Graphics& graphics, float x, float y, float zoom);

    AttachedModuleSlot m_attached;
};

class CInstTriggerButton : public CClickableBase {
public:
    static constexpr int kPushButtonResource = 186;

    using CClickableBase::CClickableBase;

    // A left-button-down pushes output 0 with a new id.
    void OnMouse(MouseMessage& message) override;
    // The red button: 1 <= x <= 3 and 2 <= y <= 4 (grid units relative to the block).
    bool HitTestControl(float x, float y) override;
    // The attached push button was pressed: output 0 is pushed with its id.
    void TakeAttachedValue(int wave, int connector) override;
    void EnsureAttachedModule() override;
    // The payload exists from format version 59 on.
    void LoadData(CArchive& ar, int version) override;
    std::string GetDisplayName() override { return "Trigger Button"; }
    std::string GetDescription() override { return "Sends a trigger when you click the red button"; }
};

} // namespace korvane
