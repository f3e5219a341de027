// The schematic window's own gestures: panning, the rubber band, opening modules and the selection-wide toggles.
#include "editor/CSchematicWnd.h"

#include "platform/EditorSettings.h"

#include <algorithm>

namespace korvane {

namespace {

// Up to this zoom the whole schematic is small enough to pan as one picture.
constexpr float kSnapshotZoom = 20.0f;

// Adds 0.5 and truncates.
float Rounded(float value)
{
    return static_cast<float>(static_cast<int>(value + 0.5f));
}

RECT Grown(const RECT& r, int by)
{
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

} // namespace

// ---- Panning ----

void CSchematicWnd::StartPanning(bool capture)
{
    if (!m_editingEnabled)
        return;
    if (capture)
        SetCapture();
    m_panning = 1;
    // A picture taken earlier is kept rather than taken again.
    if (!m_panSnapshot && m_modifier.GetZoom() <= kSnapshotZoom)
        SetPanSnapshot(true);
}

bool CSchematicWnd::EndPanning()
{
    // A snapshot goes whatever the zoom became meanwhile: the window would show nothing else.
    if (m_panSnapshot)
        SetPanSnapshot(false);
    // The result tells whether a pan was running; a leftover snapshot has been dropped by then in
    // either case.
    if (!m_panning)
        return false;
    m_panning = 0;
    const graphics::PointF origin = m_modifier.GetViewOrigin();
    // Panning can leave the origin at a fraction; it is put back on a whole number, for example
    // 12.6 on 13.
    m_modifier.SetViewOrigin(Rounded(origin.X), Rounded(origin.Y));
    Repaint();
    return true;
}

// ---- The rubber band ----

RECT CSchematicWnd::BandFrom(int x, int y) const
{
    // The corners are ordered, so the band may be drawn in any direction: from (50, 40) to (20,
    // 60) gives left 20, top 40, right 50, bottom 60.
    return {std::min(m_downPoint.x, x), std::min(m_downPoint.y, y), std::max(m_downPoint.x, x),
            std::max(m_downPoint.y, y)};
}

RECT CSchematicWnd::ToClientRect(const RECT& schematic) const
{
    return ToRect(
        m_modifier.ToScreenRect(ToRectF(schematic.left, schematic.top, schematic.right, schematic.bottom)));
}

// Works on m_bandRect, which is in schematic coordinates and must be current. The editor setting
// decides whether a component has to lie wholly inside the band or only touch it.
void CSchematicWnd::SelectInBand(bool toggle)
{
    const RECT& b = m_bandRect;
    if (GetEditorSettings().m_dragSelectEnclose)
        m_modifier.SelectEnclosed(b.left, b.top, b.right, b.bottom, toggle);
    else
        m_modifier.SelectTouching(b.left, b.top, b.right, b.bottom, toggle);
}

void CSchematicWnd::StartRubberBand()
{
    SetCapture();
    m_rubberBand = 1;
    // The selection at the press is the base from which every step and the end of the band start
    // again.
    m_savedSelection = m_modifier.GetSelection();
    m_controlDrag = 0;
    m_controlTarget = ComponentHandle();
}

// Each step restores the saved selection and applies the whole band afresh. Components that leave
// the band so regain their former state, and toggling does not flip a component again with every
// move.
void CSchematicWnd::RubberBandStep(int previousX, int previousY, int x, int y, bool toggle)
{
    const RECT oldBand = Grown(BandFrom(previousX, previousY), 2);
    const RECT band = BandFrom(x, y);
    m_bandRect = ToRect(m_modifier.ToSchematicRect(band.left, band.top, band.right, band.bottom));
    // Must be taken before the selection changes, so that the items' old area is redrawn along
    // with the new one.
    const RECT before = GetItemsRect(true);
    m_modifier.SetSelection(m_savedSelection);
    SelectInBand(toggle);
    // The old and new bands are both included, each with 2 extra pixels on every side for its
    // outline.
    RedrawRect(before.United(GetItemsRect(true)).United(Grown(band, 2)).United(oldBand));
}

// Applies the band of the last step once more, with the toggle state at the release. The saved
// selection and the band are cleared only afterwards, because this last selection needs both.
void CSchematicWnd::EndRubberBand(bool toggle)
{
    ReleaseWindowCapture();
    m_modifier.SetSelection(m_savedSelection);
    SelectInBand(toggle);
    m_savedSelection.clear();
    m_bandRect = {};
    m_rubberBand = 0;
    Repaint();
}

// ---- Modules ----

bool CSchematicWnd::OpenSelectedModule()
{
    const std::vector<ComponentHandle>& selection = m_modifier.GetSelection();
    if (!m_editingEnabled || selection.size() != 1)
        return false;
    // A copy, so the handle stays usable whatever opening the module does to the selection list.
    const ComponentHandle module = selection.front();
    // OpenModule stands last because it acts; the tests before it must pass first.
    if (!module.IsModule() || !module.IsEditableInBasicMode() || !m_modifier.OpenModule(module))
        return false;
    Repaint();
    RedrawToolbox();
    return true;
}

void CSchematicWnd::OpenOrGoForward()
{
    const std::vector<ComponentHandle>& selection = m_modifier.GetSelection();
    // One selected module claims the command even if it cannot be opened; going forward is tried
    // only for other selections.
    if (selection.size() == 1 && selection.front().IsModule()) {
        OpenSelectedModule();
    } else if (m_modifier.GoForward()) {
        Repaint();
        RedrawToolbox();
    }
}

// ---- Selection-wide commands ----

void CSchematicWnd::ApplyEditPanelToggle()
{
    m_modifier.ToggleSelectedEditPanels();
    RedrawSelection();
}

void CSchematicWnd::ApplyShowInParentToggle()
{
    m_modifier.ToggleSelectedPanelGuiFlags();
    RedrawSelection();
}

void CSchematicWnd::CreateStandaloneFromSelection()
{
    const std::vector<ComponentHandle>& selection = m_modifier.GetSelection();
    // Any selection other than exactly one module is ignored.
    if (selection.size() == 1 && selection.front().IsModule())
        selection.front().ExportAsApplication();
}

} // namespace korvane
