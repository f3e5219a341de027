#pragma once
// CInstAdsrCtrl: "ADSR Ctrl" (type id 50), the control-rate ADSR envelope without the clamp of its result, whose
// four parameters (0 to 1) are set by dragging three handles on a drawing of the envelope: the attack handle, the
// decay-and-sustain handle and the release handle. The parameters reach a lane only when its data is initialised
// (InitLane, after a compilation), as sample counts n(p) = (100000^p - 1) x 4.00004 + 1.
#include "components/stream/StreamControl.h"

namespace korvane {

class CInstAdsrCtrl : public CStreamControl {
public:
    CInstAdsrCtrl(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    std::string GetDisplayName() override;

    // The lane's times, increments and sustain from the stored parameters; its stage cell is watched by the sound
    // process until the release has finished.
    void InitLane(int wave, CSoundProcess* process, int lane, int connector) override;
    // 0 attack, 1 decay, 3 release as (10000^p - 1) x 10.001 + 1 truncated; 1 for any other index.
    int R2L_GetInt(int wave, int connector) override;
    // 2 sustain; 0 for any other index.
    float R2L_GetFloat(int wave, int connector) override;

    // Press on a handle, move while captured, release while captured.
    void OnMouse(MouseMessage& message) override;
    void Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip) override;
    // The face at a pixel offset, as DrawAlternate.
    void DrawAtPixel(float px, float py, graphics::Graphics* graphics, float zoom) override;
    // On a front panel: outline, handles and envelope at the panel's origin, then on through the output.
    void L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, int connector,
                  void* drawContext, graphics::RectF* area) override;

    // Width, height, attack, decay, sustain, release as 32-bit floats.
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;

    float m_attack = 0.5f;
    float m_decay = 0.5f;
    float m_sustain = 0.5f;
    float m_release = 0.5f;
    float m_sustainSpan = 1.0f;
    // Positions on the drawing (fractions, x from the left, y from the top) derived from the parameters.
    float m_attackX = 0.0f;
    float m_decayX = 0.0f;
    float m_sustainEndX = 0.0f;
    float m_releaseEndX = 0.0f;
    float m_sustainY = 0.0f;

private:
    void UpdatePositions();
    void DrawFigure(graphics::Graphics& graphics, float zoom) override;
    void OnHandleMoved(CValueHandleBase& handle) override;
};

// A time parameter as a whole number of samples: 1 at p = 0, 400001 at p = 1.
int AdsrCtrlSamples(float parameter);

} // namespace korvane
