#pragma once
// CInstColour: "Colour" holds a colour that the user picks in the platform's colour dialog by clicking the swatch on
// its block. It answers the colour on output 0; a pick, an undo step or its attached colour control module (when
// switched on) change it. The dialog works with COLORREF words (red in the low byte, no alpha); the component keeps
// ARGB and gives every picked colour alpha 255.
#include "components/data/CClickableBase.h"

#include <cstdint>

namespace korvane {

class CInstColour : public CClickableBase {
public:
    // The built-in colour control module.
    static constexpr int kColourControlResource = 185;

    using CClickableBase::CClickableBase;

    Colour R2L_GetColor(int wave, int connector) override;
    // The block as the base draws it, then the swatch in the colour.
    void Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip) override;
    void DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom) override;
    // The swatch: 1.25 <= x < 3.75 and 2 <= y < 4 (grid units relative to the block).
    bool HitTestControl(float x, float y) override;
    // A left-button-down opens the colour dialog on the colour. OK: the colour becomes the choice with alpha 255,
    // output 0 fires with a new id, the change goes to the schematic window (old and new COLORREF), and the view
    // is repainted when this component's module is shown. Cancel changes nothing. The dialog and what follows it
    // run on the window thread (see CInstCustom::RunOnWindowThread).
    void OnMouse(MouseMessage& message) override;
    // The first text is a COLORREF (StateValueText): the colour becomes it with alpha 255, and a switched-on
    // attached module gets a trigger so that it shows the colour.
    void ApplyUndoValue(const CStringArray& values) override;
    // Once per wave and only with a holder: the colour of the attached module's output 0, passed on through output
    // 0 with the wave.
    void TakeAttachedValue(int wave, int connector) override;
    void EnsureAttachedModule() override;
    // The base's part, then alpha, red, green and blue bytes.
    void SaveData(CArchive& ar) override;
    // From version 59 as saved. Before: the flag, the four colour bytes, then (54 to 58) the holder's byte and
    // record, or (53 and older) an empty holder when the flag is set.
    void LoadData(CArchive& ar, int version) override;
    std::string GetDisplayName() override { return "Colour"; }
    std::string GetDescription() override { return "Defines and holds colour data"; }

    Colour m_colour = 0xFF000000;
    std::int32_t m_lastAttachedId = 0;

private:
    void DrawSwatch(graphics::Graphics& graphics, float px, float py, float zoom);
    // Asks the engine to repaint the view when this component's module is the one shown.
    void RepaintWhenShown();
    // The dialog of OnMouse and what follows it.
    void Choose();
};

} // namespace korvane
