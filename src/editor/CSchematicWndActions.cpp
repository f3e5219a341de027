// The schematic window's commands on the selection: the action buttons drawn beside it, deleting, wrapping into a
// module, the panel and properties switches; the stacking commands of the front-panel editor and the end of the
// front-panel editing gestures, each recorded as an undoable edit.
#include "editor/CSchematicWnd.h"

#include "components/gui/CInstModuleGui.h"
#include "editor/ComponentActions.h"
#include "editor/ModuleActions.h"
#include "editor/PanelActions.h"
#include "editor/ToolboxWindow.h"
#include "model/wireless/CInstWirelessIn.h"
#include "model/wireless/CInstWirelessOut.h"
#include "platform/EditorSettings.h"

namespace korvane {

namespace {

// Blinking of the candidates after "Link Selected": timer 2 every 50 ms, from tick 2 on.
constexpr int kBlinkTimer = 2;
constexpr std::uint32_t kBlinkMs = 50;
constexpr int kBlinkStartTick = 2;

} // namespace

bool CSchematicWnd::PerformAction(int index)
{
    const int code = m_modifier.ActionAt(index);
    return code != -1 && RunAction(code);
}

bool CSchematicWnd::RunAction(int code)
{
    const bool keepsHover = code == kActionToggleEditPanel || code == kActionToggleShowInParent ||
                            code == kActionToggleAutoSync;
    if (m_candidates.empty() && !keepsHover) {
        m_hoverAction = -1;
        m_actionButtonRect = {};
    }
    switch (code) {
    case kActionDelete:
        DeleteSelection();
        break;
    case kActionSetName:
        Repaint();
        RenameSelected();
        return false;
    case kActionMoveIntoModule:
        OpenSelectedModule();
        break;
    case kActionMakeModule:
        MakeModule();
        break;
    case kActionLinkSelected:
        // The candidates shown while the button was hovered blink three more times, then timer 3 records them.
        m_pending = m_candidates;
        if (m_autoLinkTimerId)
            KillTimer(static_cast<std::uintptr_t>(m_autoLinkTimerId));
        m_previewMode = 0;
        m_autoLinkTicks = kBlinkStartTick;
        SetTimer(kBlinkTimer, kBlinkMs);
        m_autoLinkTimerId = kBlinkTimer;
        break;
    case kActionAddToToolbox:
        if (m_toolbox)
            m_toolbox->AddModules(m_modifier.GetSelection());
        break;
    case kActionToggleEditPanel:
        ApplyEditPanelToggle();
        break;
    case kActionToggleShowInParent:
        ApplyShowInParentToggle();
        break;
    case kActionProperties:
        ToggleProperties();
        break;
    case kActionCreateVst:
    case kActionCreateVstOrVsti:
        m_modifier.CreateVst();
        break;
    case kActionToggleFrontPanel:
        ToggleFrontPanel();
        break;
    case kActionToggleMinimize:
        ToggleMinimize();
        break;
    case kActionCreateStandalone:
        CreateStandaloneFromSelection();
        break;
    default:
        // "Toggle Auto Sync" does nothing here.
        break;
    }
    return true;
}

void CSchematicWnd::DeleteSelection()
{
    // Nothing selected: no empty step in the history and no change to report.
    if (!m_modifier.HasSelection())
        return;
    EndSyncPaint();
    ExecuteEditAction(std::make_unique<DeleteSelectionAction>(&m_modifier));
    m_linkHover = 0;
    Repaint();
    m_modifier.Redraw(true);
    RedrawToolbox();
}

void CSchematicWnd::MakeModule()
{
    if (!m_modifier.HasSelection())
        return;
    EndSyncPaint();
    ExecuteEditAction(std::make_unique<MakeModuleAction>(&m_modifier));
    Repaint();
}

void CSchematicWnd::ToggleProperties()
{
    const std::vector<ComponentHandle>& selection = m_modifier.GetSelection();
    if (selection.size() != 1)
        return;
    ExecuteEditAction(std::make_unique<TogglePropertiesAction>(&m_modifier, selection.front()));
    Repaint();
    m_modifier.Redraw(true);
}

void CSchematicWnd::ToggleFrontPanel()
{
    const std::vector<ComponentHandle>& selection = m_modifier.GetSelection();
    if (selection.size() != 1)
        return;
    ExecuteEditAction(std::make_unique<ToggleFrontPanelAction>(&m_modifier, selection.front()));
    Repaint();
    m_modifier.Redraw(true);
}

void CSchematicWnd::ToggleMinimize()
{
    const std::vector<ComponentHandle>& selection = m_modifier.GetSelection();
    if (selection.empty())
        return;
    const ComponentHandle first = selection.front();
    const bool showsProperties = selection.size() == 1 && first.IsPropertiesShown();
    if (!first.IsModule() || !first.HasFrontPanelGuis() || showsProperties)
        return;
    first.ToggleFrontPanel();
    Repaint();
}

bool CSchematicWnd::RunStackingCommand(int id)
{
    if (id < kStackLast || id > kStackEarlier)
        return false;
    const PanelReceiverEntry active = m_panelEditor.GetActiveReceiver();
    const int count = active.transmitter ? static_cast<int>(active.transmitter->GetReceivers().size()) : 0;
    const int current = active.receiver ? active.receiver->m_orderIndex : 0;
    int position = 0;
    switch (id) {
    case kStackLast: position = count - 1; break;
    case kStackFirst: position = 0; break;
    case kStackLater: position = current + 1; break;
    default: position = current - 1; break;
    }
    // A place outside the receivers or the present one leaves the order as it is; the step is recorded all the same.
    ExecuteEditAction(std::make_unique<PanelStackOrderAction>(&m_modifier, active.receiver, active.transmitter,
                                                              static_cast<std::int16_t>(position)));
    return true;
}

void CSchematicWnd::FinishPanelGesture(std::uint32_t flags, int x, int y)
{
    const float z = m_modifier.GetZoom();
    const ComponentHandle module = m_panelEditor.GetModule();
    if (m_panelEdgeDrag) {
        ExecuteEditAction(std::make_unique<ModulePanelRectAction>(&m_modifier, module, m_panelRect,
                                                                  DraggedPanelRect({x, y})));
    } else if (m_panelResize) {
        POINT release{x, y};
        SnapToGrid(release);
        const float width = static_cast<float>(release.x - m_panelGrabOffset.x);
        const float height = static_cast<float>(release.y - m_panelGrabOffset.y);
        // The item goes back to its size at the press, so that the action finds the old size there.
        m_panelEditor.SetSingleItemSize(m_panelItemRect.Width, m_panelItemRect.Height, z);
        const RECT before = m_panelEditor.GetDirtyRect(z, 0.0f, 0.0f);
        const std::vector<CInstCustom*>& selected = m_panelEditor.GetSelectedItems();
        auto* item = selected.empty() ? nullptr : dynamic_cast<CInstModuleGui*>(selected.front());
        if (item)
            ExecuteEditAction(std::make_unique<ResizePanelAction>(&m_modifier, item, width / z, height / z));
        RedrawComponentViewRect(module.GetComponent(), before.United(m_panelEditor.GetDirtyRect(z, 0.0f, 0.0f)));
    } else if (m_panelRubberBand) {
        m_panelEditor.SetSelectedItems(m_savedPanelSelection);
        const bool add = (flags & MK_SHIFT) != 0;
        if (GetEditorSettings().m_dragSelectEnclose)
            m_panelEditor.SelectContainedInRect(m_bandRect.left, m_bandRect.top, m_bandRect.right,
                                                m_bandRect.bottom, z, add);
        else
            m_panelEditor.SelectTouchingRect(m_bandRect.left, m_bandRect.top, m_bandRect.right, m_bandRect.bottom,
                                             z, add);
        m_bandRect = {};
        m_savedPanelSelection.clear();
        m_panelRubberBand = 0;
    } else if (!m_panelMoveFirst) {
        const POINT press = SchematicPoint(m_downPoint.x, m_downPoint.y);
        const POINT release = SchematicPoint(x, y);
        const graphics::PointF d =
            m_panelEditor.SnapDelta(static_cast<float>(release.x - press.x), static_cast<float>(release.y - press.y),
                                    z, (flags & MK_CONTROL) == 0, true);
        // The drag moved the items already: they go back, and the action moves them again.
        m_panelEditor.MoveSelectionBy(-d.X, -d.Y, z);
        if (d.X != 0.0f || d.Y != 0.0f)
            ExecuteEditAction(
                std::make_unique<MovePanelItemsAction>(&m_modifier, m_panelEditor.GetSelectedItems(), d.X, d.Y));
    }
    m_panelDrag = 0;
    m_panelItemMove = 0;
    m_panelEdgeDrag = 0;
    m_panelResize = 0;
}

} // namespace korvane
