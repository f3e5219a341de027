/*
 * Handles placement, dragging and painting for a control made of a body with value handles. A drag
 * runs from StartDrag, which picks the handle, through SetControlValue, which moves it and tells
 * the subclass, to OnMouseUp; the captured handle and, where there is an engine, its capture owner
 * are set and cleared together. Painting goes from the face to an off-screen body with the
 * subclass's figure on top. Sizes are kept in grid units and multiplied by zoom on the way to
 * pixels.
 */
#include "components/stream/StreamControl.h"

#include "drawing/MouseMessage.h"
#include "drawing/RoundRect.h"
#include "engine/CSynth.h"
#include "model/connectors/OutputConnector.h"
#include "model/modules/CInstModule.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {
constexpr graphics::ARGB kFaceColour = 0xFF000000;
constexpr graphics::ARGB kOutlineColour = 0x80FFFFFF;
constexpr graphics::ARGB kFigureColour = 0xC8FFFF40;
} // namespace

CStreamControl::CStreamControl(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                               float width, float height, bool resizeHeight)
    : CInstDynBase2(synth, parent, type, x, y), m_width(width), m_height(height), m_resizeHeight(resizeHeight)
{
}

CStreamControl::~CStreamControl()
{
    // Called here while the handles and this class's overrides still exist; a base destructor
    // would run too late for either.
    LeaveEngineOnce();
}

void CStreamControl::LeaveEngine()
{
    // The drag ends first, so the engine is not left with a capture owner that has gone.
    OnMouseUp();
    CInstDynBase2::LeaveEngine();
}

CValueHandle& CStreamControl::AddHandle(int tag, float x, float y, float width, float height, float* boundX,
                                        float* boundY, graphics::ARGB colour)
{
    // Each handle lives in its own allocation, so this reference and the captured pointer stay
    // valid when the vector grows.
    auto& handle = *m_handles.emplace_back(std::make_unique<CValueHandle>(tag, x, y, width, height, boundX, boundY));
    handle.SetColour(colour);
    return handle;
}

graphics::Pen CStreamControl::FigurePen(float zoom)
{
    graphics::Pen pen(kFigureColour, 0.3f * zoom);
    pen.SetLineCap(graphics::LineCapRound, graphics::LineCapRound, 0);
    return pen;
}

void CStreamControl::PlaceOutput()
{
    if (m_outputs.GetSize() > 0)
        m_outputs[0]->m_x = static_cast<std::uint8_t>(m_width + 2);
}

// ---- Editor-facing behaviour ----

void CStreamControl::GetScreenRect(int& left, int& top, int& width, int& height, float zoom)
{
    // With zoom 2, x 10 and width 40 this gives left 18 and width 88, around a face that spans 20
    // to 104.
    left = static_cast<int>(zoom * (m_x - 1));
    top = static_cast<int>(zoom * m_y);
    width = static_cast<int>(zoom * (m_width + 4));
    height = static_cast<int>(zoom * (m_height + 2));
}

bool CStreamControl::IsResizable()
{
    return true;
}

void CStreamControl::SetSize(float width, float height)
{
    // Undoes the margins GetScreenRect adds: a requested width of 44 leaves a body of 40.
    m_width = width - 4;
    if (m_resizeHeight)
        m_height = height - 2;
    PlaceOutput();
}

bool CStreamControl::HitHandle(float x, float y)
{
    return std::any_of(m_handles.begin(), m_handles.end(),
                       [&](const auto& handle) { return handle->HitTest(x, y, m_width, m_height); });
}

bool CStreamControl::StartDrag(const MouseMessage& message)
{
    CSynth* synth = GetSynth();
    if (message.m_type != MouseMessage::kLeftDown || m_pCaptured || (synth && synth->m_pCaptureOwner))
        return false;
    const float x = message.m_x - m_x - 1;
    const float y = message.m_y - m_y - 1;
    // Handles are tried in the order they were added, so the first one wins where two overlap.
    for (const auto& handle : m_handles) {
        if (!handle->HitTest(x, y, m_width, m_height))
            continue;
        if (synth) {
            synth->CaptureMouse();
            synth->m_pCaptureOwner = this;
        }
        m_pCaptured = handle.get();
        return true;
    }
    return false;
}

void CStreamControl::SetControlValue(int /*which*/, float x, float y)
{
    if (!m_pCaptured)
        return;
    float zoom = 1.0f, originX = 0.0f, originY = 0.0f;
    if (CInstModule* parent = GetParent()) {
        zoom = parent->GetZoom();
        parent->GetViewOrigin(originX, originY);
    }
    // Pixels back to body units: at zoom 2, with m_x 10 and origin 0, pixel 42 becomes (42 - 20 -
    // 2) / 2 = 10.
    m_pCaptured->MoveTo((x - zoom * m_x - zoom + originX) / zoom, (y - zoom * m_y - zoom + originY) / zoom, m_width,
                        m_height);
    OnHandleMoved(*m_pCaptured);
}

void CStreamControl::OnMouseUp()
{
    CSynth* synth = GetSynth();
    if (!m_pCaptured && !(synth && synth->m_pCaptureOwner == this))
        return;
    m_pCaptured = nullptr;
    if (synth && synth->m_pCaptureOwner == this) {
        // Cleared before the release, so a nested OnMouseUp finds nothing left to do and returns.
        synth->m_pCaptureOwner = nullptr;
        synth->ReleaseMouseCapture();
    }
}

// ---- Drawing ----

void CStreamControl::FillFace(graphics::Graphics* graphics, float px, float py, float zoom)
{
    FillRoundRectColour(*graphics, kFaceColour, px, py, zoom * (m_width + 2), zoom * (m_height + 2), zoom);
}

void CStreamControl::DrawControlAt(graphics::Graphics* graphics, float x, float y, float zoom)
{
    const graphics::Matrix saved = graphics->GetTransform();
    graphics->TranslateTransform(x, y);
    const float penWidth = 0.2f * zoom;
    const graphics::Pen outline(kOutlineColour, penWidth);
    // Inset by one pen width so the centred stroke stays inside the body instead of being cut at
    // the bitmap's edge.
    DrawRoundRect(*graphics, &outline, penWidth, penWidth, zoom * m_width - 2 * penWidth,
                  zoom * m_height - 2 * penWidth, zoom);
    for (const auto& handle : m_handles)
        handle->Draw(*graphics, zoom, m_width, m_height);
    DrawFigure(*graphics, zoom);
    graphics->SetTransform(saved);
}

void CStreamControl::DrawControl(graphics::Graphics* graphics, float x, float y, float zoom)
{
    const int width = static_cast<int>(zoom * m_width);
    const int height = static_cast<int>(zoom * m_height);
    // Truncation can reach 0 at small zooms, for example 0.02 x 40, and a bitmap needs at least
    // one pixel each way.
    if (width <= 0 || height <= 0)
        return;
    graphics::Bitmap bitmap(width, height);
    {
        // Scoped so that drawing on the bitmap is finished before the bitmap itself is drawn.
        graphics::Graphics panel(bitmap);
        panel.SetSmoothingMode(graphics::SmoothingModeAntiAlias);
        panel.SetTextRenderingHint(graphics::TextRenderingHintAntiAlias);
        panel.Clear(kFaceColour);
        DrawControlAt(&panel, 0.0f, 0.0f, zoom);
    }
    graphics->DrawImage(&bitmap, x, y);
}

void CStreamControl::DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom)
{
    FillFace(graphics, px, py, zoom);
    DrawControl(graphics, px + zoom, py + zoom, zoom);
}

} // namespace korvane
