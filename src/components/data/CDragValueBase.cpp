// The drag handle of Float and Int: the last unit of the edit field, dragged up or down to change the value, with
// Ctrl and Shift choosing the step.
#include "components/data/ValueComponents.h"

#include "drawing/MouseMessage.h"
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "platform/window/WindowSystem.h"
#include "registry/ComponentTypeRecord.h"

#include <cmath>
#include <cstdlib>

namespace korvane {

namespace {

constexpr graphics::ARGB kHandleDark = 0xFF808080;
constexpr graphics::ARGB kHandleLight = 0xFFE7E7E7;
constexpr graphics::ARGB kStemColour = 0xFF404040;
constexpr graphics::ARGB kTopHighlight = 0xFFFFFFFF;
constexpr graphics::ARGB kBottomHighlight = 0xFFE1E1E1;

// GetKeyState reports a held key in the sign bit, hence the test for a negative result.
bool KeyHeld(std::uint32_t virtualKey)
{
    return GetKeyState(virtualKey) < 0;
}

} // namespace

// Tests in whole pixels with the same rounding as the edit rectangle, but without the view origin.
// With the field at 20, a width of 5 and zoom 10, the handle covers 59 up to but not including 69,
// so it starts where the edit ends.
bool CDragValueBase::OnHandle(float x, float y) const
{
    const TypeRecordEditArea* area = EditArea();
    if (!area)
        return false;
    const float z = ParentZoom();
    const float fieldLeft = (m_x + area->x) * z, fieldTop = (m_y + area->y) * z;
    const int right = static_cast<int>(fieldLeft + m_editWidth * z + 0.5f - 1.0f);
    const int left = right - static_cast<int>(z + 0.5f);
    const int top = static_cast<int>(fieldTop + 1.5f);
    const int bottom = static_cast<int>(fieldTop + area->height * z + 0.5f - 1.0f);
    const int px = static_cast<int>(z * x), py = static_cast<int>(z * y);
    return px >= left && px < right && py >= top && py < bottom;
}

int CDragValueBase::GetEditAreaAt(float x, float y)
{
    return OnHandle(x, y) ? 0 : 1;
}

// A drag runs from press through captured moves to captured release, with m_dragging as its state.
// A press outside the handle opens the text edit instead and starts no drag.
void CDragValueBase::OnMouse(MouseMessage& message)
{
    CSynth* synth = GetSynth();
    switch (message.m_type) {
    case MouseMessage::kLeftDown:
        // A second press during a drag, or one while another component owns the capture, must not
        // replace the start position or the owner.
        if (m_dragging || (synth && synth->m_pCaptureOwner))
            return;
        if (!OnHandle(message.m_x, message.m_y)) {
            BeginValueEdit();
            return;
        }
        if (synth) {
            synth->CaptureMouse();
            synth->m_pCaptureOwner = this;
        }
        m_dragging = 1;
        m_dragStep = 0.0f;
        // Value and position are both kept at the press, because DragStep measures from there and
        // not from the previous move.
        KeepStartValue();
        m_startX = message.m_x;
        m_startY = message.m_y;
        return;
    case MouseMessage::kMoveCaptured:
        if (m_dragging)
            DragStep(message.m_x, message.m_y);
        return;
    case MouseMessage::kLeftUpCaptured:
        if (!m_dragging)
            return;
        // Cleared before the last DragStep, so the redraw it causes paints the stem in its resting
        // colour. The owner is reset only if it is still this component.
        m_dragging = 0;
        if (synth) {
            synth->ReleaseMouseCapture();
            if (synth->m_pCaptureOwner == this)
                synth->m_pCaptureOwner = nullptr;
        }
        DragStep(message.m_x, message.m_y);
        return;
    default:
        return;
    }
}

// Distances are counted in steps of eight pixels from the press: at zoom 10, moving 4 units down
// gives dy = 4 * 10 * 0.125 = 5. The vertical distance moves the value and the horizontal one
// helps to choose the step.
void CDragValueBase::DragStep(float x, float y)
{
    const float z = ParentZoom();
    const float dx = (x - m_startX) * z * 0.125f;
    const float dy = (y - m_startY) * z * 0.125f;
    // Holding Shift freezes the step chosen so far, so the pointer may drift sideways. Otherwise
    // the step is zero within eight pixels of the start height, which keeps a small jitter from
    // choosing one.
    if (!KeyHeld(VK_SHIFT))
        m_dragStep = std::fabs(dy) <= 1.0f ? 0.0f : StepFor(dx, KeyHeld(VK_CONTROL));
    MoveFromStart(m_dragStep, dy);
    RedrawBlock();
    PushNewValue();
    RedrawEditor();
}

// The base paints the whole field first and the handle then covers its right end, so the base call
// has to stay in front.
void CDragValueBase::DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom)
{
    CDataValueBase::DrawAlternate(graphics, px, py, zoom);
    if (!EditArea() || zoom == 0.0f)
        return;
    const float z = zoom;
    const float gx = px / z, gy = py / z + 1.0f;
    // Placed from the block origin, not from the edit area: it matches the last unit of a field
    // that starts at x 1, y 0 and is 2 units high.
    const graphics::RectF rect{(gx + m_editWidth) * z, gy * z, z, 2.0f * z};
    graphics::LinearGradientBrush face(rect, kHandleDark, kHandleLight, 270.0f);
    graphics->FillRectangle(&face, rect.X, rect.Y, rect.Width, rect.Height);
    graphics::Pen border(kHandleDark, z / 8.0f);
    graphics->DrawRectangle(&border, rect.X, rect.Y, rect.Width, rect.Height);

    const graphics::ARGB ink = m_dragging ? DragColour() : kStemColour;
    const float middle = rect.X + rect.Width / 2.0f;
    // Above zoom 5 the stem is shortened to leave room for the arrows. At zoom 10 the handle is 20
    // pixels high and the stem runs from 4 to 16; at zoom 5 it is 10 high and runs from 1 to 9.
    const float u = (z > 5.0f ? 0.2f : 0.1f) * rect.Height;
    graphics::Pen stem(ink, z / 8.0f);
    graphics->DrawLine(&stem, middle, rect.Y + u, middle, rect.GetBottom() - u);
    if (z <= 5.0f)
        return;
    // Two short lines with arrow caps: highlights one pixel to the left, then the arrowheads at the middle.
    const float topFrom = rect.Y + 0.2f * rect.Height, topTo = rect.Y + 0.1f * rect.Height;
    const float bottomFrom = rect.GetBottom() - 0.2f * rect.Height, bottomTo = rect.GetBottom() - 0.1f * rect.Height;
    // Both lines are drawn outward, from 0.2 to 0.1 of the height off the edge, so the cap at the
    // line end points up at the top and down at the bottom.
    auto arrows = [&](float x, graphics::ARGB top, graphics::ARGB bottom) {
        graphics::Pen pen(top, 0.3f * z);
        pen.SetEndCap(graphics::LineCapArrowAnchor);
        graphics->DrawLine(&pen, x, topFrom, x, topTo);
        pen.SetColor(bottom);
        graphics->DrawLine(&pen, x, bottomFrom, x, bottomTo);
    };
    // The highlight goes first, so the ink pass covers it except for the pixel that sticks out at
    // the left.
    arrows(middle - 1.0f, kTopHighlight, kBottomHighlight);
    arrows(middle, ink, ink);
}

} // namespace korvane
