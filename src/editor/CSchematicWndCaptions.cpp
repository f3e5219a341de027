// The schematic window's in-place name editing: the name editor opened over a component's caption box, the
// recorded rename at its end, and Tab moving the editing from name to name in reading order.
#include "editor/CSchematicWnd.h"

#include "editor/EditorDrawing.h"
#include "editor/ValueActions.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Graphics.h"
#include "platform/window/PaintDC.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>

namespace korvane {

// Opens the name editor over the caption of m_captionTarget, which the caller sets first. A null
// target or an editor that still exists makes the call do nothing, so the previous editor must be
// gone before another name can be edited.
void CSchematicWnd::BeginCaptionEdit()
{
    if (m_labelEdit.IsCreated() || m_captionTarget.IsNull())
        return;
    const float z = m_modifier.GetZoom();
    graphics::RectF box = m_modifier.ToScreenRect(m_captionTarget.GetCaptionBox(this, z));
    {
        std::unique_ptr<graphics::Bitmap> probe;
        const std::unique_ptr<graphics::Graphics> measuring = MeasuringGraphics(this, probe);
        // Only the height of the sample text is used; the width stays that of the caption box. The
        // shift by 3/14 must come before the height is replaced, as it is a share of the full box.
        const graphics::RectF text =
            MeasureTextBox(*measuring, "Dummy", "Arial", z * 1.1f, graphics::FontStyleRegular, 1000.0f);
        box.Y += box.Height * 3.0f / 14.0f;
        box.Height = text.Height;
    }
    m_captionHover = 1;
    {
        CClientDC dc(*this);
        DrawCaptionBox(dc.GetGraphics(), true);
    }
    RECT rect = ToRect(box);
    // The offsets follow the zoom: at z = 16 the field moves 3 right, its top rises by 5 and its
    // bottom stays (1 - 1); at z = 4 it moves 1 right, the top rises by 1 and the bottom drops by
    // 2.
    const int right = 1 + static_cast<int>(z / 8.0f);
    rect.left += right;
    rect.right += right;
    rect.top -= static_cast<int>(z / 3.0f);
    rect.bottom += std::max(1, static_cast<int>(8.0f / z)) - static_cast<int>(z / 9.0f);
    m_labelEdit.SetDoneHandler(
        [this](const std::string& text, bool next, bool click) { OnLabelEditDone(text, next, click); });
    if (!m_labelEdit.Create(this, rect, WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, kLabelEditId))
        return;
    m_labelEdit.SetWindowText(m_captionTarget.GetEditableCaption());
    m_labelEdit.SetFocus();
    m_labelEdit.SetSel(0, -1);
}

void CSchematicWnd::RenameSelected()
{
    const std::vector<ComponentHandle>& selection = m_modifier.GetSelection();
    // An empty selection gives a null target, which BeginCaptionEdit turns away.
    m_captionTarget = selection.empty() ? ComponentHandle() : selection.front();
    BeginCaptionEdit();
}

void CSchematicWnd::OnLabelEditDone(const std::string& text, bool next, bool click)
{
    // An unchanged name leaves no step in the undo history.
    if (!m_captionTarget.IsNull() && text != m_captionTarget.GetEditableCaption())
        ExecuteEditAction(std::make_unique<LabelEditAction>(&m_modifier, m_captionTarget, text));
    // Tab keeps m_captionTarget, because the neighbouring name is looked up from it.
    if (next) {
        m_controlDrag = 0;
        m_controlTarget = {};
        if (GetKeyState(VK_SHIFT) < 0)
            EditPreviousCaption();
        else
            EditNextCaption();
        return;
    }
    m_captionTarget = {};
    if (click) {
        m_controlDrag = 0;
        m_controlTarget = {};
        m_captionHover = 0;
        Repaint();
        // Let go of the target first: a click on another caption starts editing that one.
        ReplayClickAtPointer(true);
    } else {
        Repaint();
    }
}

void CSchematicWnd::EditNextCaption()
{
    m_captionTarget = m_modifier.GetNextInReadingOrder(m_captionTarget);
    Repaint();
    BeginCaptionEdit();
}

void CSchematicWnd::EditPreviousCaption()
{
    m_captionTarget = m_modifier.GetPreviousInReadingOrder(m_captionTarget);
    Repaint();
    BeginCaptionEdit();
}

} // namespace korvane
