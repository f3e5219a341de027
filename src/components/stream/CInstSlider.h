#pragma once
// CInstSlider: "Slider" (type id 71), a horizontal slider on the component's face whose value (0 to 1) becomes a
// poly stream. The value reaches a lane only when its data is initialised (InitLane, after a compilation); a lane
// never initialised outputs the declared 1.0.
#include "components/stream/StreamControl.h"

namespace korvane {

class CInstSlider : public CStreamControl {
public:
    CInstSlider(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    std::string GetDisplayName() override;

    // Writes the value into the lane's value cell.
    void InitLane(int wave, CSoundProcess* process, int lane, int connector) override;
    // A press on the handle starts a drag, unless the parent module's editor flag is set.
    void OnMouse(MouseMessage& message) override;
    void Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip) override;

    // Width, height, value as 32-bit floats.
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;

    float m_value = 0.5f;

private:
    void DrawFigure(graphics::Graphics& graphics, float zoom) override;
    void OnHandleMoved(CValueHandleBase& handle) override;
};

} // namespace korvane
