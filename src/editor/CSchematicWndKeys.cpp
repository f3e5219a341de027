// The schematic window's keyboard: the key table of the editor (quick creation, arrow moves, navigation, zoom),
// the hover refresh for Shift and Ctrl, and the engine's PC keyboard, which hears every key press and release
// whatever the window did with it.
#include "editor/CSchematicWnd.h"

#include "editor/ComponentActions.h"
#include "editor/PanelActions.h"
#include "editor/ToolboxWindow.h"
#include "model/modules/CInstModule.h"
#include "platform/EditorSettings.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// Virtual keys of the table that have no name of their own.
constexpr std::uint32_t kFirstDigitKey = '1';
constexpr std::uint32_t kLastDigitKey = 58;
constexpr std::uint32_t kZoomInKey = VK_OEM_PLUS;
constexpr std::uint32_t kZoomOutKey = VK_OEM_MINUS;

// The component each letter key creates.
struct QuickCreateKey {
    std::uint32_t key;
    int typeId;
};
constexpr QuickCreateKey kQuickCreateKeys[] = {
    {'A', 236}, // Text
    {'B', 406}, // Boolean
    {'C', 154}, // Code
    {'D', 29},  // Int
    {'F', 11},  // Float
    {'G', 16},  // Module GUI
    {'I', 138}, // module input
    {'M', 1},   // module
    {'O', 139}, // module output
    {'P', 400}, // Module Properties GUI
    {'R', 402}, // Wireless Input
    {'S', 88},  // String
    {'T', 401}, // Wireless Output
};

constexpr int kModuleInputType = 138;
constexpr int kWirelessInputType = 402;
// Types only "Advanced Mode" lets the keys create.
constexpr int kAdvancedTypes[] = {16, 400, 401, 402};
// Grid positions run from 0 to 255 on each axis.
constexpr int kGridLimit = 255;
// How far the view scrolls, in grid units, when an arrow move runs into the window's edge.
constexpr float kScrollUnits = 1.5f;

bool IsDown(std::uint32_t key)
{
    return GetKeyState(key) < 0;
}

// One step of the arrow key, or (0, 0) for another key.
graphics::PointF ArrowStep(std::uint32_t key, float step)
{
    switch (key) {
    case VK_LEFT: return {-step, 0.0f};
    case VK_UP: return {0.0f, -step};
    case VK_RIGHT: return {step, 0.0f};
    case VK_DOWN: return {0.0f, step};
    default: return {};
    }
}

// How far right of the selected component's block a created component goes, so that its block lines up with it:
// the new component's block begins that far left of its position.
float CreationIndent(int typeId, float z)
{
    if (typeId == kModuleTypeId)
        return 2 * z;
    if (typeId == kModuleInputType || typeId == kWirelessInputType)
        return 0.0f;
    return z;
}

} // namespace

void CSchematicWnd::HideShownToolTip()
{
    CKVToolTipCtrl& tip = m_toolTip.GetToolTip();
    if (!tip.IsCreated() || !tip.IsWindowVisible())
        return;
    tip.Hide();
    // What the hint covered is painted before the key's own drawing.
    UpdateWindow();
}

void CSchematicWnd::OnKeyDown(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags)
{
    HideShownToolTip();
    if (m_editingEnabled)
        EditByKey(key);
    m_modifier.OnKeyDown(static_cast<int>(key), static_cast<int>(repeat), static_cast<int>(flags));
    CWnd::OnKeyDown(key, repeat, flags);
}

void CSchematicWnd::EditByKey(std::uint32_t key)
{
    const bool shift = IsDown(VK_SHIFT);
    const EditorSettings& settings = GetEditorSettings();
    for (const QuickCreateKey& entry : kQuickCreateKeys) {
        if (entry.key == key) {
            QuickCreate(entry.typeId);
            return;
        }
    }
    if (key >= VK_F1 && key <= VK_F24) {
        if (shift)
            m_modifier.BookmarkCurrentModule(static_cast<int>(key));
        else
            m_modifier.GoToBookmark(static_cast<int>(key));
        return;
    }
    if (key >= kFirstDigitKey && key <= kLastDigitKey) {
        // With a MIDI input the digits play notes.
        if (!m_modifier.HasMidiIn())
            m_modifier.GoToPathLevel(static_cast<int>(key - kFirstDigitKey));
        return;
    }
    switch (key) {
    case VK_TAB:
        if (shift)
            m_modifier.EditPreviousValue(nullptr);
        else
            m_modifier.EditNextValue(nullptr);
        break;
    case VK_RETURN: NotesOff(); break;
    case VK_SHIFT:
    case VK_CONTROL:
        if (!m_controlDrag) {
            const std::uint32_t held = GetModifierKeyFlags() | (key == VK_SHIFT ? MK_SHIFT : MK_CONTROL);
            UpdateCursor(held, m_lastPoint.x, m_lastPoint.y);
            UpdateLinkHover(m_lastPoint.x, m_lastPoint.y);
            if (key == VK_CONTROL)
                UpdateCaptionHover(held, m_lastPoint.x, m_lastPoint.y);
        }
        break;
    case VK_ESCAPE:
        if (shift) {
            NotesOff();
        } else if (m_syncPaint) {
            EndSyncPaint();
        } else if (m_modifier.HasSelection() && !m_selectionDrag) {
            m_modifier.ClearSelection(true);
            Repaint();
        }
        break;
    case VK_SPACE: UpdateCursor(GetModifierKeyFlags(), m_lastPoint.x, m_lastPoint.y); break;
    case VK_PRIOR:
    case VK_NEXT:
        // "Pgup Out of Module" swaps the two keys.
        if ((key == VK_NEXT) == (settings.m_pgupOutOfModule != 0))
            GoOut();
        else
            OpenOrGoForward();
        break;
    case VK_HOME: ResetView(); break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        if (IsPanelEditTarget(m_panelEditor.GetModule()) && m_panelEditor.GetSelectionCount() > 0)
            MovePanelItemsByKey(key);
        else
            MoveSelectionByKey(key);
        break;
    case VK_DELETE: DeleteSelection(); break;
    case kZoomInKey: ZoomIn(); break;
    case kZoomOutKey: ZoomOut(); break;
    default: break;
    }
}

void CSchematicWnd::NotesOff()
{
    m_modifier.AllNotesOff();
    Repaint();
    m_modifier.Redraw(false);
}

void CSchematicWnd::OnKeyUp(std::uint32_t key, std::uint32_t repeat, std::uint32_t flags)
{
    m_nudging = 0;
    UpdateCursor(GetModifierKeyFlags(), m_lastPoint.x, m_lastPoint.y);
    if (key == VK_SHIFT || key == VK_CONTROL)
        UpdateLinkHover(m_lastPoint.x, m_lastPoint.y);
    m_modifier.OnKeyUp(static_cast<int>(key), static_cast<int>(repeat), static_cast<int>(flags));
    CWnd::OnKeyUp(key, repeat, flags);
}

bool CSchematicWnd::GoOut()
{
    if (!m_modifier.GoUp())
        return false;
    Repaint();
    OnMouseMove(0, m_lastPoint);
    UpdateCursor(0, m_lastPoint.x, m_lastPoint.y);
    if (m_toolbox && m_toolbox->IsCreated()) {
        RedrawToolbox();
        m_toolbox->UpdateWindow();
    }
    return true;
}

// ---- Quick creation ----

bool CSchematicWnd::QuickCreate(int typeId)
{
    // With a MIDI input the letter keys play notes.
    if (!m_modifier.CanInsert(typeId) || m_modifier.HasMidiIn())
        return false;
    if (!GetEditorSettings().m_advancedMode && std::ranges::find(kAdvancedTypes, typeId) != std::end(kAdvancedTypes))
        return false;
    const float z = m_modifier.GetZoom();
    graphics::PointF at;
    const std::vector<ComponentHandle>& selection = m_modifier.GetSelection();
    if (selection.size() == 1) {
        // One grid unit below the selected component, its block lined up with the selected one's.
        const graphics::RectF r = selection.front().GetPixelRect(z);
        at = {r.X + CreationIndent(typeId, z), r.Y + r.Height + z};
    } else {
        const graphics::PointF pointer = m_modifier.ToSchematicPoint(static_cast<float>(m_lastPoint.x),
                                                                     static_cast<float>(m_lastPoint.y));
        const float limit = static_cast<float>(kGridLimit - 1) * z;
        at = {std::min(pointer.X, limit), std::min(pointer.Y, limit)};
    }
    const ComponentHandle made = m_modifier.CreateComponentByType(m_modifier.GetCurrentModule(),
                                                                  static_cast<int>(std::lround(at.X)),
                                                                  static_cast<int>(std::lround(at.Y)), typeId);
    if (made.IsNull())
        return true;
    // A block reaching beyond the grid's last unit moves back onto it.
    const GridRect grid = made.GetGridRect();
    const int overRight = std::max(0, grid.left + grid.width - kGridLimit);
    const int overBottom = std::max(0, grid.top + grid.height - kGridLimit);
    if (overRight || overBottom)
        made.MoveBy(-overRight, -overBottom, 0);
    ExecuteEditAction(std::make_unique<InsertComponentsAction>(&m_modifier, 0, 0, std::vector<ComponentHandle>{made}));
    m_modifier.ClearSelection(false);
    m_modifier.SetSelected(made, true);
    Repaint();
    m_modifier.Redraw(false);
    RedrawToolbox();
    return true;
}

// ---- Arrow moves ----

void CSchematicWnd::MoveSelectionByKey(std::uint32_t key)
{
    // Nothing selected: nothing moves and nothing is recorded.
    if (!m_modifier.HasSelection())
        return;
    m_hoverRedraw = 1;
    const float z = m_modifier.GetZoom();
    graphics::PointF d = ArrowStep(key, z);
    const graphics::RectF b = m_modifier.GetSelectionBounds(true);
    const graphics::RectF c = m_modifier.ToScreenRect(b);
    const RECT client = GetClientRect();
    const graphics::PointF oldOrigin = m_modifier.GetViewOrigin();
    graphics::PointF origin = oldOrigin;
    const float extent = static_cast<float>(kGridLimit) * z;
    const float scroll = kScrollUnits * z;
    // Per axis: the view follows a selection that runs off the window, and the selection stays on the grid.
    const auto axis = [&](float near, float far, float bNear, float bFar, float clientFar, float& originAxis,
                          float& step) {
        if (near < 0.0f)
            originAxis = std::max(0.0f, originAxis - scroll);
        if (bNear + step < 0.0f)
            step = 0.0f;
        if (far > clientFar)
            originAxis += scroll;
        if (bFar + step > extent)
            step = 0.0f;
    };
    axis(c.X, c.GetRight(), b.X, b.GetRight(), static_cast<float>(client.right), origin.X, d.X);
    axis(c.Y, c.GetBottom(), b.Y, b.GetBottom(), static_cast<float>(client.bottom), origin.Y, d.Y);
    const bool scrolled = origin.X != oldOrigin.X || origin.Y != oldOrigin.Y;
    if (scrolled) {
        // The press point keeps its place in the schematic.
        m_downPoint.x -= static_cast<int>(std::lround(origin.X - oldOrigin.X));
        m_downPoint.y -= static_cast<int>(std::lround(origin.Y - oldOrigin.Y));
        m_modifier.SetViewOrigin(origin.X, origin.Y);
    }
    const bool moved = d.X != 0.0f || d.Y != 0.0f;
    if (moved)
        ExecuteEditAction(std::make_unique<MoveComponentsAction>(&m_modifier, d.X, d.Y));
    if (scrolled || moved) {
        m_modifier.Redraw(true);
        Repaint();
    }
    m_hoverRedraw = 0;
}

void CSchematicWnd::MovePanelItemsByKey(std::uint32_t key)
{
    m_nudging = 1;
    m_toolTip.Hide(false);
    const float z = m_modifier.GetZoom();
    const bool control = IsDown(VK_CONTROL);
    float step = z;
    if (control)
        step = IsDown(VK_SHIFT) ? 1.0f : z / GetEditorSettings().m_defaultZoom;
    const RECT before = m_panelEditor.GetDirtyRect(z, 0.0f, 0.0f);
    m_panelEditor.SetAnchor(z);
    graphics::PointF d = ArrowStep(key, step);
    if (!control)
        d = m_panelEditor.SnapDelta(d.X, d.Y, z, true, false);
    if (d.X != 0.0f || d.Y != 0.0f)
        ExecuteEditAction(std::make_unique<MovePanelItemsAction>(&m_modifier, m_panelEditor.GetSelectedItems(), d.X,
                                                                 d.Y));
    RedrawComponentViewRect(m_panelEditor.GetModule().GetComponent(),
                            before.United(m_panelEditor.GetDirtyRect(z, 0.0f, 0.0f)));
    m_modifier.Redraw(false);
}

} // namespace korvane
