// The schematic window's entry points for changes that components make outside the window's own gestures: texts
// and states (colours) changed through a dialog and the ends of in-place value and code edits.
#include "editor/CSchematicWnd.h"

#include "editor/ValueActions.h"
#include "engine/CSynth.h"
#include "model/CInstCustom.h"
#include "model/values/CValueEditNotify.h"
#include "platform/window/WindowSystem.h"

namespace korvane {

// Turns changes already made elsewhere into edit actions and brings the window up to date
// afterwards. The two Record methods wrap a text or state change in an action and redraw. OnNotify
// does the same for finished value and code edits, then either moves on to another value or
// replays the click that ended the edit through the normal mouse handlers. Before that it ends a
// leftover control gesture, unless the synth has a capture owner.
void CSchematicWnd::RecordComponentText(CInstCustom* component, const std::string& oldText,
                                        const std::string& newText, std::uint8_t flag)
{
    if (!component)
        return;
    ExecuteEditAction(
        std::make_unique<ComponentTextAction>(&m_modifier, ComponentHandle(component), oldText, newText, flag));
    Repaint();
    m_modifier.Redraw(true);
}

void CSchematicWnd::RecordComponentState(CInstCustom* component, std::uint32_t oldValue, std::uint32_t newValue,
                                         std::uint8_t flag)
{
    if (!component)
        return;
    ExecuteEditAction(
        std::make_unique<ComponentStateAction>(&m_modifier, ComponentHandle(component), oldValue, newValue, flag));
    Repaint();
    m_modifier.Redraw(true);
}

void CSchematicWnd::EndControlUnlessCaptured()
{
    CSynth* synth = m_modifier.GetSynth();
    if (m_controlDrag && !(synth && synth->m_pCaptureOwner))
        EndControl();
}

// Rebuilds the mouse flags from the keys held now, as no mouse message supplies them. The optional
// move goes first and without the left button, so that the hover state fits the pointer before the
// press uses it.
void CSchematicWnd::ReplayClickAtPointer(bool withMove)
{
    const POINT point = ScreenToClient(GetWindowSystem()->GetCursorPos());
    std::uint32_t flags = MK_LBUTTON;
    if (GetKeyState(VK_SHIFT) < 0)
        flags |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        flags |= MK_CONTROL;
    if (withMove)
        OnMouseMove(flags & ~MK_LBUTTON, point);
    OnLButtonDown(flags, point);
    // The replayed press has set this flag; clearing it keeps later moves from panning as if the
    // button were down.
    m_buttonDown = 0;
}

bool CSchematicWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if ((wParam != VALUE_EDIT_NOTIFY_ID && wParam != CODE_EDIT_NOTIFY_ID) || !lParam)
        return CWnd::OnNotify(wParam, lParam, result);
    const auto& record = *reinterpret_cast<const CValueEditNotify*>(lParam);
    const bool valueEdit = wParam == VALUE_EDIT_NOTIFY_ID;
    // An edit that leaves the text unchanged creates no action.
    if (record.component && record.oldText != record.newText) {
        const ComponentHandle handle(record.component);
        if (valueEdit)
            ExecuteEditAction(std::make_unique<ValueEditAction>(&m_modifier, handle, record.oldText, record.newText));
        else
            ExecuteEditAction(std::make_unique<CodeEditAction>(&m_modifier, handle, record.oldText, record.newText));
    }
    if (valueEdit && record.next) {
        InvalidateBuffers();
        EndControlUnlessCaptured();
        // Tab moves the value editing on to the next value component (Shift: the previous one).
        if (GetKeyState(VK_SHIFT) < 0)
            m_modifier.EditPreviousValue(record.component);
        else
            m_modifier.EditNextValue(record.component);
    } else if (record.click) {
        // Must come before the replay: PressControl keeps its old target while m_controlDrag is
        // set, so the click would reach the wrong control.
        EndControlUnlessCaptured();
        if (valueEdit)
            InvalidateBuffers();
        ReplayClickAtPointer(false);
    } else {
        Repaint();
    }
    m_modifier.Redraw(true);
    if (result)
        *result = valueEdit ? 1 : 0;
    return true;
}

} // namespace korvane
