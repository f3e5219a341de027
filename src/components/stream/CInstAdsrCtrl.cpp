/*
 * Lets the user shape an envelope by dragging three handles on a drawing, and runs the
 * control-rate ADSR program with the result. The parameters are what is saved and played; the X
 * and Y positions are derived from them for the drawing and the handles. UpdatePositions goes from
 * parameters to positions, OnHandleMoved goes back after a drag, and the two must stay inverse to
 * each other. InitLane turns the parameters into sample counts when a lane is set up, while the
 * outputs report them on a different scale.
 */
#include "components/stream/CInstAdsrCtrl.h"

#include "components/stream/Adsr.h"
#include "drawing/MouseMessage.h"
#include "engine/CSoundProcess.h"
#include "model/connectors/OutputConnector.h"

#include <cmath>

namespace korvane {

namespace {

// Tags given to the handles when they are created; OnHandleMoved uses them to tell which one
// moved.
enum HandleKind { kAttackHandle = 1, kDecayHandle = 2, kReleaseHandle = 4 };
// The literal divisions and multiplications by 4 in this file are the same scale and must change
// with it.
constexpr float kSegment = 0.25f; // one parameter unit across the drawing
constexpr graphics::ARGB kHandleColour = 0x80FFFFFF;

// (base^p - 1) x factor + 1, in the floating-point unit, truncated toward zero.
int PowerCount(long double base, float parameter, float factor)
{
    // The exponential curve gives fine steps for short times, and the added 1 makes a parameter of
    // 0 yield 1. With base 100000 and factor 4.00004, 0.5 gives 315.23 x 4.00004 + 1 = 1261.9, so
    // 1261; a parameter of 1 gives about 400,000.
    return static_cast<int>((std::pow(base, static_cast<long double>(parameter)) - 1.0L) * factor + 1.0L);
}

} // namespace

int AdsrCtrlSamples(float parameter)
{
    return PowerCount(100000.0L, parameter, 4.00004f);
}

CInstAdsrCtrl::CInstAdsrCtrl(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CStreamControl(synth, parent, type, x, y, 12.0f, 7.0f, true)
{
    // Must come before the handles are added, since they are created at these positions.
    UpdatePositions();
    // Bound to two members, so one drag sets both the decay time (across) and the sustain level
    // (up and down).
    CValueHandle& decay = AddHandle(kDecayHandle, m_decayX, m_sustainY, 1.5f, 1.5f, &m_decayX, &m_sustainY,
                                    kHandleColour);
    decay.m_scaleWidth = decay.m_scaleHeight = 0;
    // The lower limit is given as an address, not a number, because the attack point it refers to
    // moves.
    decay.SetMinXSource(&m_attackX, kSegment);
    CValueHandle& attack = AddHandle(kAttackHandle, m_attackX, 0.5f, 1.0f, 1.0f, &m_attackX, nullptr, kHandleColour);
    attack.m_scaleWidth = 0;
    attack.SetRangeX(0.0f, kSegment);
    CValueHandle& release =
        AddHandle(kReleaseHandle, m_releaseEndX, 0.5f, 1.0f, 1.0f, &m_releaseEndX, nullptr, kHandleColour);
    release.m_scaleWidth = 0;
    release.SetMinXSource(&m_sustainEndX, kSegment);
    PlaceOutput();
    // Without the clamp, the last attack tick can go out above 1 by part of one increment.
    m_text = AdsrProgramText(true, false);
    Assemble();
}

std::string CInstAdsrCtrl::GetDisplayName()
{
    return "ADSR Ctrl";
}

// The times add up from left to right: attack 0.4, decay 0.8, span 1 and release 0.6 put the
// points at 0.1, 0.3, 0.55 and 0.7. Y is flipped because it grows downward on the drawing.
void CInstAdsrCtrl::UpdatePositions()
{
    m_attackX = m_attack / 4;
    m_decayX = (m_attack + m_decay) / 4;
    m_sustainEndX = (m_attack + m_decay + m_sustainSpan) / 4;
    m_releaseEndX = (m_attack + m_decay + m_sustainSpan + m_release) / 4;
    m_sustainY = 1 - m_sustain;
}

// ---- Values ----

void CInstAdsrCtrl::InitLane(int /*wave*/, CSoundProcess* process, int lane, int /*connector*/)
{
    WriteAdsrLane(m_pCode.get(), process, lane,
                  AdsrLaneFromSamples(true, AdsrCtrlSamples(m_attack), AdsrCtrlSamples(m_decay), m_sustain,
                                      AdsrCtrlSamples(m_release)));
    // This is the record CAdsrEnvelope makes when Hold is set; there is no Hold input to ask here.
    if (float* stage = AdsrLaneCell(m_pCode.get(), process, "stage", lane))
        process->AddReleaseRecord(stage, lane);
}

// Uses a smaller base than AdsrCtrlSamples, so the numbers differ from the times played: 0.5 gives
// 991 here and 1261 samples in InitLane. Output 2 is the sustain level and is answered by
// R2L_GetFloat.
int CInstAdsrCtrl::R2L_GetInt(int /*wave*/, int connector)
{
    switch (ConnectorIndex(connector)) {
    case 0:
        return PowerCount(10000.0L, m_attack, 10.001f);
    case 1:
        return PowerCount(10000.0L, m_decay, 10.001f);
    case 3:
        return PowerCount(10000.0L, m_release, 10.001f);
    default:
        return 1;
    }
}

float CInstAdsrCtrl::R2L_GetFloat(int /*wave*/, int connector)
{
    return ConnectorIndex(connector) == 2 ? m_sustain : 0.0f;
}

// ---- Mouse ----

void CInstAdsrCtrl::OnMouse(MouseMessage& message)
{
    switch (message.m_type) {
    case MouseMessage::kLeftDown:
        StartDrag(message);
        break;
    case MouseMessage::kMoveCaptured:
        // A move counts only while a handle is held, and the point may be null, so both are tested
        // before it is indexed.
        if (GetCapturedHandle() && message.m_pPixelPoint)
            SetControlValue(0, static_cast<float>(message.m_pPixelPoint[0]),
                            static_cast<float>(message.m_pPixelPoint[1]));
        break;
    case MouseMessage::kLeftUpCaptured:
        if (GetCapturedHandle())
            OnMouseUp();
        break;
    default:
        break;
    }
}

// The moved handle's position is already updated when this runs. The points to its right are
// shifted so that their own times stay the same: with a decay of 0.8, dragging the attack point
// from 0.1 to 0.2 moves the decay point to 0.4.
void CInstAdsrCtrl::OnHandleMoved(CValueHandleBase& handle)
{
    switch (handle.m_tag) {
    case kAttackHandle:
        m_attack = m_attackX * 4;
        m_decayX = m_attackX + m_decay / 4;
        m_sustainEndX = m_decayX + m_sustainSpan / 4;
        m_releaseEndX = m_sustainEndX + m_release / 4;
        break;
    case kDecayHandle:
        m_decay = (m_decayX - m_attackX) * 4;
        m_sustainEndX = m_decayX + m_sustainSpan / 4;
        m_releaseEndX = m_sustainEndX + m_release / 4;
        m_sustain = 1 - m_sustainY;
        break;
    // The release end is the last point, so nothing after it needs shifting.
    case kReleaseHandle:
        m_release = (m_releaseEndX - m_sustainEndX) * 4;
        break;
    default:
        break;
    }
}

// ---- Drawing ----

void CInstAdsrCtrl::DrawFigure(graphics::Graphics& graphics, float zoom)
{
    const graphics::Pen pen = FigurePen(zoom);
    // Levels are given with 1 at the top and flipped when drawn, so the sustain is used directly
    // and not m_sustainY.
    const float points[5][2] = {{0.0f, 0.0f},
                                {m_attackX, 1.0f},
                                {m_decayX, m_sustain},
                                {m_sustainEndX, m_sustain},
                                {m_releaseEndX, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        graphics.DrawLine(&pen, zoom * points[i][0] * m_width, zoom * (1 - points[i][1]) * m_height,
                          zoom * points[i + 1][0] * m_width, zoom * (1 - points[i + 1][1]) * m_height);
    }
}

void CInstAdsrCtrl::Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip)
{
    // The face is filled first, so that what follows is drawn over it.
    FillFace(graphics, zoom * m_x, zoom * m_y, zoom);
    CInstCustom::Draw(graphics, zoom, drawAt, clip);
    DrawControl(graphics, BodyLeft(zoom), BodyTop(zoom), zoom);
}

void CInstAdsrCtrl::DrawAtPixel(float px, float py, graphics::Graphics* graphics, float zoom)
{
    DrawAlternate(graphics, px, py, zoom);
}

void CInstAdsrCtrl::L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale,
                             int /*connector*/, void* drawContext, graphics::RectF* area)
{
    DrawControlAt(graphics, -originX, -originY, scale);
    m_outputs[0]->L2R_Draw(wave, graphics, originX, originY, scale, drawContext, area);
}

// ---- Persistence ----

void CInstAdsrCtrl::SaveData(CArchive& ar)
{
    // LoadData reads in this same order and ignores the version, so a field added or moved here
    // makes existing data load wrongly. The sustain span is not stored.
    ar << m_width << m_height << m_attack << m_decay << m_sustain << m_release;
}

void CInstAdsrCtrl::LoadData(CArchive& ar, int /*version*/)
{
    ar >> m_width >> m_height >> m_attack >> m_decay >> m_sustain >> m_release;
    // Positions are not saved, so they are rebuilt from the loaded parameters; the output is
    // placed again because the size may have changed.
    UpdatePositions();
    PlaceOutput();
}

} // namespace korvane
