// The engine's front-panel repaint requests: straight to the editor window on the window thread, kept for it from
// other threads, or queued for the plug-in editor's update while the host changes parameters; and the work other
// threads hand to the window thread.
#include "engine/CSynth.h"

#include "model/CInstCustom.h"
#include "model/SchematicContainer.h"
#include "model/SchematicWindow.h"
#include "model/modules/CInstModule.h"
#include "platform/EditorSettings.h"
#include "platform/graphics/Region.h"
#include "platform/window/CWnd.h"
#include "runtime/EngineLock.h"

namespace korvane {

namespace {

// The navigator follows the editor's repaints unless the setting "Navigator Updates" is 2 or more; at 0 the strip
// keeps its position.
void RefreshNavigator(SchematicWindow& window, bool refreshNavigator)
{
    const int updates = GetEditorSettings().m_navigatorUpdates;
    if (refreshNavigator && updates < 2)
        window.RedrawNavigator(updates == 0);
}

} // namespace

using Repaint = EngineRepaints::Request;
using RepaintKind = EngineRepaints::Kind;

void CSynth::InvalidateArea(CInstCustom* component, bool hasRect, int left, int top, int right, int bottom,
                            bool refreshNavigator)
{
    // When Defer keeps the request, PaintKeptRepaints later makes the same call again on the
    // window thread, so nothing below may run before this test.
    if (m_repaints.Defer({RepaintKind::Area, component, {left, top, right, bottom}, {}, hasRect, refreshNavigator}))
        return;
    // Comes before the editor's own tests, so the second window is refreshed even when the editor
    // is absent, hidden or on hold.
    if (m_pSecondWnd && m_pSecondWnd->IsCreated())
        m_pSecondWnd->Invalidate(false);
    SchematicWindow* const window = m_pEditorWnd;
    if (!window || m_redrawHold > 0 || !window->GetWnd().IsWindowVisible())
        return;
    // While this is set nothing is painted here: areas gather until RedrawPendingViews takes them.
    if (HostChangePending) {
        // A whole-view request already covers any further area.
        if (m_wholeViewInvalid)
            return;
        // Read before the list grows, so that only the first area asks for a redraw: three areas
        // in a row cause one callback, and a later whole-view request causes one more.
        const bool wasEmpty = m_invalidRects.empty();
        if (hasRect) {
            m_invalidRects.push_back({left, top, right, bottom});
        } else {
            // The single areas are dropped, as the whole view includes them.
            m_invalidRects.clear();
            m_wholeViewInvalid = true;
        }
        if (wasEmpty || m_wholeViewInvalid)
            Callback(kEditorRedraw, nullptr);
        return;
    }
    if (hasRect)
        window->RedrawComponentViewRect(component, {left, top, right, bottom});
    else if (component)
        window->RedrawComponentView(component);
    else
        window->Repaint();
    RefreshNavigator(*window, refreshNavigator);
}

void CSynth::InvalidateRegion(CInstCustom* component, const graphics::Region* region)
{
    // Only the bounding box of the region is repainted, and a null component or region is ignored.
    if (m_pEditorWnd && component && region)
        InvalidateBounds(component, region->GetBounds());
}

// The component must not be null, as its position and parent are read here; the bounds are
// relative to its position.
void CSynth::InvalidateBounds(CInstCustom* component, const graphics::RectF& bounds)
{
    // The view's zoom and origin are the window thread's to read.
    if (m_repaints.Defer({RepaintKind::Region, component, {}, bounds, false, false}))
        return;
    float z = 1.0f, originX = 0.0f, originY = 0.0f;
    if (CInstModule* parent = component->GetParent()) {
        z = parent->GetZoom();
        parent->GetViewOrigin(originX, originY);
    }
    // Turns schematic units into view pixels. With m_x 10, bounds.X 5, zoom 2 and origin 4, left
    // is (10 + 5) * 2 - 4 = 26; a width of 20 then gives right = 26 + 42 = 68.
    const int left = static_cast<int>((static_cast<float>(component->m_x) + bounds.X) * z - originX);
    const int top = static_cast<int>((static_cast<float>(component->m_y) + bounds.Y) * z - originY);
    // The 2 extra pixels make up for the fractions cut off both the left edge and the width.
    const int right = left + static_cast<int>(bounds.Width * z + 2);
    const int bottom = top + static_cast<int>(bounds.Height * z + 2);
    InvalidateArea(component, true, left, top, right, bottom, true);
}

void CSynth::RedrawComponentInEditor(CInstCustom* component, bool wide, bool refreshNavigator)
{
    // `wide` travels in the request's flag field, which holds hasRect for an area and keepPosition
    // for the controller.
    if (m_repaints.Defer({RepaintKind::Connectors, component, {}, {}, wide, refreshNavigator}))
        return;
    SchematicWindow* const window = m_pEditorWnd;
    if (!window)
        return;
    // A null component paints nothing itself, but the navigator is still refreshed.
    if (component)
        window->RedrawComponent(component, wide);
    RefreshNavigator(*window, refreshNavigator);
}

void CSynth::RedrawEditorController(bool keepPosition)
{
    if (m_repaints.Defer({RepaintKind::Controller, nullptr, {}, {}, keepPosition, false}))
        return;
    if (SchematicWindow* const window = m_pEditorWnd)
        window->RedrawNavigator(keepPosition);
}

void CSynth::InvalidateEditorBuffers()
{
    if (m_repaints.Defer({RepaintKind::Buffers, nullptr, {}, {}, false, false}))
        return;
    SchematicWindow* const window = m_pEditorWnd;
    if (!window)
        return;
    window->InvalidateBuffers();
    window->ShowBuffers();
}

void CSynth::RedrawPendingViews(CInstCustom* component)
{
    SchematicWindow* const window = m_pEditorWnd;
    if (component && window) {
        if (m_wholeViewInvalid) {
            window->RedrawComponentView(component);
        } else if (!m_invalidRects.empty()) {
            RECT united{};
            // The areas are merged into one redraw: 0,0,10,10 and 20,20,30,30 become 0,0,30,30,
            // including the space between them.
            for (const RECT& rect : m_invalidRects)
                united = united.United(rect);
            window->RedrawComponentViewRect(component, united);
        }
    }
    // Cleared even with no component or window. If areas stayed behind, the next InvalidateArea
    // would find the list not empty and ask for no redraw.
    m_wholeViewInvalid = false;
    m_invalidRects.clear();
}

void CSynth::SetEditorWindow(SchematicWindow* window)
{
    // The window pointer and the one held by m_repaints change together under the lock.
    CEngineLock lock;
    m_pEditorWnd = window;
    m_repaints.SetWindow(window);
}

bool CSynth::ShowsComponent(const CInstCustom* component) const
{
    if (!m_pCurrentModule)
        return false;
    const SchematicContainer& shown = *m_pCurrentModule->GetContainer();
    // Looks at the direct children of the shown module, not inside nested ones. Only addresses are
    // compared, so the component itself is not read.
    for (int i = 0; i < shown.GetComponentCount(); ++i)
        if (shown.GetComponent(i) == component)
            return true;
    return false;
}

bool CSynth::HandToWindowThread(const CInstCustom& component, std::function<void()> work)
{
    // The component's address marks the work; ForgetWindowWork passes the same address to drop it.
    return m_repaints.DeferWork(&component, std::move(work));
}

void CSynth::ForgetWindowWork(const CInstCustom& component)
{
    m_repaints.Forget(&component);
}

void CSynth::PaintDeferredRepaints()
{
    // A method of its own, so that its engine lock is released before the work below runs.
    PaintKeptRepaints();
    // A dialog's loop runs without the engine lock, as for a click; a component that leaves the engine meanwhile
    // takes its work kept with it.
    while (const std::function<void()> work = m_repaints.TakeWork())
        work();
}

void CSynth::PaintKeptRepaints()
{
    // Under the lock no component leaves the engine while its request is made.
    CEngineLock lock;
    for (const Repaint& r : m_repaints.Take()) {
        // The user may have moved to another module since the request was kept. Requests without a
        // component concern the editor as a whole and go on.
        if (r.component && !ShowsComponent(r.component))
            continue;
        switch (r.kind) {
        case RepaintKind::Area:
            // Each request goes back through the method that kept it, with its arguments unpacked
            // again.
            InvalidateArea(r.component, r.flag, r.rect.left, r.rect.top, r.rect.right, r.rect.bottom, r.navigator);
            break;
        case RepaintKind::Region: InvalidateBounds(r.component, r.bounds); break;
        case RepaintKind::Connectors: RedrawComponentInEditor(r.component, r.flag, r.navigator); break;
        case RepaintKind::Controller: RedrawEditorController(r.flag); break;
        case RepaintKind::Buffers: InvalidateEditorBuffers(); break;
        }
    }
}

} // namespace korvane
