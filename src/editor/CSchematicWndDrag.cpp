// Dragging the selection: the start, each step (the selection at its start plus the pointer's way from the press,
// kept inside the schematic), parking the modules over the toolbox with their picture following the pointer, and
// the drop: recorded as one move (or the insertion of components the environment made), handed to the toolbox, or
// an insertion cancelled. Automatic links made during the drag follow the drop in the history.
#include "editor/CSchematicWnd.h"

#include "editor/ComponentActions.h"
#include "editor/DragImage.h"
#include "editor/ToolboxWindow.h"
#include "model/CInstCustom.h"
#include "platform/EditorSettings.h"
#include "platform/graphics/Graphics.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <utility>

namespace korvane {

using namespace graphics;

namespace {

const char* const kAutoLinkText =
    "Auto link by holding connectors opposite each other. Right-click to create the link immediately";

} // namespace

ToolboxWindow* CSchematicWnd::ToolboxAt(POINT point) const
{
    WindowSystem* system = GetWindowSystem();
    if (!system)
        return nullptr;
    for (CWnd* window = system->WindowFromPoint(ClientToScreen(point)); window; window = window->GetParent())
        if (auto* toolbox = dynamic_cast<ToolboxWindow*>(window))
            return toolbox;
    return nullptr;
}

void CSchematicWnd::StartSelectionDrag(POINT point)
{
    SetCapture();
    // The layer buffer keeps the schematic without the selection as it stands at the start.
    InvalidateBuffers();
    m_selectionDrag = 1;
    m_modifier.ClearNavigatorFlag();
    // The hotspot is the press as it was, not snapped to the grid: the steps move by the pointer's way from the
    // press, so a selection held against an edge of the schematic then lies exactly on that edge.
    const PointF p = m_modifier.ToSchematicPoint(static_cast<float>(point.x), static_cast<float>(point.y));
    const RectF bounds = m_modifier.GetSelectionBounds(false);
    m_dragHotspot = {RoundHalfUp(p.X - bounds.X), RoundHalfUp(p.Y - bounds.Y)};
    // Modules reaching out of the client area paint once at this zoom now, so that they are ready when they come
    // into view.
    const float z = m_modifier.GetZoom();
    const RECT client = GetClientRect();
    Bitmap scratch(10, 10);
    Graphics graphics(scratch);
    for (const ComponentHandle& handle : m_dragSelection) {
        if (!handle.IsModule())
            continue;
        const RectF r = m_modifier.ToScreenRect(handle.GetPixelRect(z));
        if (r.X < 0 || r.Y < 0 || r.GetRight() > static_cast<float>(client.Width()) ||
            r.GetBottom() > static_cast<float>(client.Height()))
            handle.GetComponent()->Draw(&graphics, z, nullptr, nullptr);
    }
    UpdateCursor(0, point.x, point.y);
}

void CSchematicWnd::ParkSelection(POINT point)
{
    if (m_dragParked)
        return;
    // The point is the one the selection was last placed for: the move that placed it is reversed exactly.
    ClampDragPoint(point);
    m_modifier.MoveSelectionBy(m_downPoint.x - point.x, m_downPoint.y - point.y, false);
    m_dragParked = 1;
    Repaint();
}

void CSchematicWnd::EndDragCleanup()
{
    ReleaseWindowCapture();
    if (m_dragImage) {
        m_dragImage->EndDrag();
        m_dragImage.reset();
    }
    m_dragBitmap.reset();
    m_dragSelection.clear();
    std::vector<std::unique_ptr<EditAction>>().swap(m_previewLinks);
    m_selectionDrag = 0;
    m_modifier.SetNavigatorFlag();
}

void CSchematicWnd::StartInsertDrag(const std::vector<ComponentHandle>& components, POINT point)
{
    m_modifier.ClearSelection(true);
    for (const ComponentHandle& handle : components)
        m_modifier.SetSelected(handle, true);
    m_insertDrag = 1;
    m_buttonDown = 1;
    m_downPoint = m_lastPoint = m_prevPoint = point;
    m_dragSelection = m_modifier.GetSelection();
    if (m_dragSelection.size() == 1)
        ArmAutoLink();
    StartSelectionDrag(point);
}

void CSchematicWnd::BeginDragImage(POINT mainPoint)
{
    // The picture is shown over the application's main window, in its coordinates.
    WindowSystem* system = GetWindowSystem();
    CWnd* main = system ? system->GetMainWindow() : nullptr;
    const auto isModule = [](const ComponentHandle& handle) { return handle.IsModule(); };
    if (!main || std::none_of(m_dragSelection.begin(), m_dragSelection.end(), isModule))
        return;
    const float z = m_modifier.GetZoom();
    const RectF bounds = m_modifier.GetSelectionBounds(false);
    auto bitmap = std::make_unique<Bitmap>(static_cast<int>(bounds.Width + z), static_cast<int>(bounds.Height + z),
                                           PixelFormat::Format32bppARGB);
    if (!bitmap->IsValid())
        return;
    {
        Graphics graphics(*bitmap);
        graphics.TranslateTransform(-bounds.X, -bounds.Y);
        for (const ComponentHandle& handle : m_dragSelection)
            if (handle.IsModule())
                handle.GetComponent()->Draw(&graphics, z, nullptr, nullptr);
    }
    m_dragBitmap = std::move(bitmap);
    m_dragImage = std::make_unique<DragImage>(m_dragBitmap.get());
    m_dragImage->BeginDrag(main, m_dragHotspot, mainPoint);
}

void CSchematicWnd::DragStep(std::uint32_t flags, int previousX, int previousY, int x, int y)
{
    UpdateCursor(flags, x, y);
    if (!m_dragParked && GetEditorSettings().m_enableAutoLink)
        SetStatusText(kAutoLinkText);
    POINT point{x, y};
    POINT previous{previousX, previousY};

    // Over the toolbox the modules stay at their start and their picture follows the pointer.
    if (!m_insertDrag && ToolboxAt(point) && m_modifier.AnySelectedIsModule()) {
        ParkSelection(previous);
        ToMainWindowPoint(point);
        if (!m_dragImage)
            BeginDragImage(point);
        if (m_dragImage)
            m_dragImage->Show(point);
        return;
    }
    if (m_dragImage)
        m_dragImage->Hide();
    if (point == previous)
        return;

    const RECT before = GetItemsRect(true);
    if (!m_dragParked || m_insertDrag) {
        ClampDragPoint(previous);
        m_modifier.MoveSelectionBy(m_downPoint.x - previous.x, m_downPoint.y - previous.y, false);
    }
    m_dragParked = 0;
    ClampDragPoint(point);
    m_modifier.MoveSelectionBy(point.x - m_downPoint.x, point.y - m_downPoint.y, false);

    EraseCandidates();
    if (m_modifier.GetSelection().size() == 1)
        ArmAutoLink();
    RedrawCandidates();
    RedrawRect(before.United(GetItemsRect(true)));
}

bool CSchematicWnd::DropSelection(std::uint32_t flags, int x, int y)
{
    POINT point{x, y};
    ToolboxWindow* toolbox = ToolboxAt(point);
    const bool inside = GetClientRect().Contains(point);
    ClampDragPoint(point);
    bool handled = false;
    bool cancelled = false;
    if (m_insertDrag) {
        if (!inside) {
            // Cancelled: the preview links and the inserted components leave the design; nothing is recorded.
            TakeBackPreviewLinks();
            const std::vector<ComponentHandle> inserted = m_dragSelection;
            m_modifier.RemoveComponents(inserted);
            for (const ComponentHandle& handle : inserted)
                handle.DeleteComponent();
            m_insertDrag = 0;
            cancelled = true;
        }
    } else if (toolbox && m_modifier.AnySelectedIsModule()) {
        if (m_dragImage)
            m_dragImage->Hide();
        toolbox->AddModules(m_dragSelection);
        handled = true;
        RecordPreviewLinks();
    }
    const bool moved = point != m_downPoint;
    if (!handled && !cancelled)
        FinishDrag(point.x - m_downPoint.x, point.y - m_downPoint.y);
    EndDragCleanup();
    // The drag's hint was the last status text, and the pointer held by the drag brought no WM_SETCURSOR: the
    // window under the pointer shows its cursor and status again as the capture ends, as the next move would.
    if (inside) {
        UpdateCursor(flags, x, y);
        OnSetCursor(this, HTCLIENT, WM_LBUTTONUP);
    }
    return handled || cancelled || moved;
}

void CSchematicWnd::FinishDrag(int dx, int dy)
{
    if (m_insertDrag) {
        ExecuteEditAction(std::make_unique<InsertComponentsAction>(&m_modifier, 0, 0, m_dragSelection));
        if (m_toolbox && m_toolbox->IsCreated()) {
            m_toolbox->Invalidate();
            m_toolbox->UpdateWindow();
        }
        m_insertDrag = 0;
    } else {
        // The selection goes back to its start; the recorded move takes it to the drop.
        m_modifier.MoveSelectionBy(-dx, -dy, false);
        if (dx != 0 || dy != 0)
            ExecuteEditAction(
                std::make_unique<MoveComponentsAction>(&m_modifier, static_cast<float>(dx), static_cast<float>(dy)));
    }
    RecordPreviewLinks();
}

std::vector<std::unique_ptr<EditAction>> CSchematicWnd::TakeBackPreviewLinks()
{
    std::vector<std::unique_ptr<EditAction>> links = std::exchange(m_previewLinks, {});
    // Last first: each takes back the last link of its input.
    for (auto link = links.rbegin(); link != links.rend(); ++link)
        (*link)->Undo();
    return links;
}

void CSchematicWnd::RecordPreviewLinks()
{
    // Each action keeps its link while it is undone and puts that same link back when it is recorded.
    for (std::unique_ptr<EditAction>& link : TakeBackPreviewLinks())
        ExecuteEditAction(std::move(link));
}

} // namespace korvane
