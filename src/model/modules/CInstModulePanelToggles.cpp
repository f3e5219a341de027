// The module's panels as the editor switches them: questions about the panel GUIs and the implicit records, the
// record toggles, and the animated switches between no panel, the front panel and the properties panel.
#include "engine/CSynth.h"
#include "model/SchematicWindow.h"
#include "model/modules/CInstModule.h"
#include "model/modules/ImplicitModulePanels.h"
#include "model/modules/ModulePanelGui.h"
#include "model/wireless/CInstWirelessIn.h"
#include "model/wireless/CInstWirelessOut.h"
#include "platform/EditorSettings.h"
#include "platform/window/CWnd.h"

#include <algorithm>

namespace korvane {

namespace {

// The share of the larger block area by which one animation step grows or shrinks a side.
constexpr float kAnimationStepShare = 0.0025f;

// Moves value toward goal by step, stopping at goal.
int StepToward(int value, int goal, int step)
{
    // Because the last step is cut to the goal, going from 10 to 17 by 5 gives 15 and then 17.
    // SwitchPanel's loops rely on landing exactly there to end.
    return value < goal ? std::min(value + step, goal) : std::max(value - step, goal);
}

} // namespace

// ---- Questions ----

bool CInstModule::HasPropertiesGui()
{
    return FindPropertiesGui() != nullptr;
}

int CInstModule::CountFrontPanelGuis()
{
    return static_cast<int>(
        std::count_if(m_panelGuis.begin(), m_panelGuis.end(), [](ModulePanelGui* gui) {
            return !gui->IsPropertiesPanel();
        }));
}

bool CInstModule::CollectPanelGuiObjects(ComponentList& list)
{
    return m_pShownPanel && m_pShownPanel->CollectGuiObjects(list);
}

bool CInstModule::FindPanelWirelessTarget(std::vector<CInstWirelessIn*>& receivers, CInstWirelessOut*& target)
{
    if (!m_pShownPanel)
        return false;
    ComponentList outputs;
    m_pShownPanel->CollectWirelessOutputs(outputs);
    // Exactly one wireless output must be found, otherwise target keeps the caller's value. The
    // kind is checked before the static_cast, which does no check itself.
    if (outputs.size() == 1 && outputs.front()->IsWirelessOutput()) {
        target = static_cast<CInstWirelessOut*>(outputs.front());
        target->CollectReceivers(receivers);
    }
    // The list is not cleared first, so entries the caller passed in count toward the result too.
    return !receivers.empty();
}

std::uint8_t CInstModule::GetPanelGuiFlag()
{
    ModulePanelGui* gui = FindFrontPanelGui();
    return gui ? gui->GetVisibleFlag() : 0;
}

void CInstModule::TogglePanelGuiFlag()
{
    if (ModulePanelGui* gui = FindFrontPanelGui())
        gui->SetVisibleFlag(gui->GetVisibleFlag() ? 0 : 1);
}

// ---- Records ----

void CInstModule::ToggleFrontPanelRecord()
{
    // Switching on is left entirely to ShowFrontPanelRecord. Switching off only hides the record
    // and keeps the object, and it relies on a record that is on being non-null.
    if (!IsFrontPanelRecordOn()) {
        ShowFrontPanelRecord();
        return;
    }
    m_pFrontPanelRecord->Show(false);
    RedrawPanel();
}

void CInstModule::TogglePropertiesRecord()
{
    if (!IsPropertiesRecordOn()) {
        ShowPropertiesRecord();
        return;
    }
    m_pPropertiesRecord->Show(false);
    RedrawPanel();
}

CInstCustom* CInstModule::GetFrontPanelRecordGui() const
{
    return m_pFrontPanelRecord ? m_pFrontPanelRecord->GetGui() : nullptr;
}

CInstCustom* CInstModule::GetPropertiesRecordGui() const
{
    return m_pPropertiesRecord ? m_pPropertiesRecord->GetGui() : nullptr;
}

bool CInstModule::IsFrontPanelRecordGui(const CInstCustom* component) const
{
    // The null test matters: without a record GetFrontPanelRecordGui returns null, and a null
    // component would then compare equal and be taken for the record's GUI.
    return component && component == GetFrontPanelRecordGui();
}

bool CInstModule::IsFrontPanelRecordInput(const CInstCustom* component) const
{
    return component && component == GetFrontPanelRecordInput();
}

bool CInstModule::IsFrontPanelRecordOutput(const CInstCustom* component) const
{
    return component && component == GetFrontPanelRecordOutput();
}

bool CInstModule::IsPropertiesRecordGui(const CInstCustom* component) const
{
    return component && component == GetPropertiesRecordGui();
}

bool CInstModule::IsPropertiesRecordOutput(const CInstCustom* component) const
{
    return component && component == GetPropertiesRecordOutput();
}

bool CInstModule::CanEditFrontPanel()
{
    // Editing needs either the implicit record to be on or no front panel GUI at all, so a module
    // showing a GUI of its own is excluded. The mode condition applies on top of that.
    return (IsFrontPanelRecordOn() || !FindFrontPanelGui()) &&
           (GetEditorSettings().m_advancedMode || IsEditableInBasicMode());
}

bool CInstModule::CanEditProperties()
{
    return (IsPropertiesRecordOn() || !FindPropertiesGui()) &&
           (GetEditorSettings().m_advancedMode || IsEditableInBasicMode());
}

// ---- Switching panels ----

void CInstModule::ToggleFrontPanel()
{
    // From no panel or from the properties panel this goes to the front panel. From the front
    // panel it goes to none, as target stays null.
    ModulePanelGui* target = nullptr;
    if (!m_pShownPanel || IsPropertiesShown())
        target = FindFrontPanelGui();
    // Remembered so that ToggleProperties can return to this panel, or to no panel when it is
    // null.
    m_pFrontPanelGui = target;
    // This has to happen before SwitchPanel, which replaces the shown panel that the question is
    // about.
    if (IsPropertiesShown()) {
        ReleaseAttachedModules();
        if (m_pSynth)
            m_pSynth->RelinkWireless();
    }
    SwitchPanel(target, false);
    RedrawPanel();
}

void CInstModule::ToggleProperties()
{
    m_flags &= static_cast<std::uint8_t>(~kPropertiesPinned);
    // Closing the properties returns to whatever was open before, and opening looks for the
    // properties GUI. If the module has none, target is null and the switch ends with no panel.
    ModulePanelGui* target = IsPropertiesShown() ? m_pFrontPanelGui : FindPropertiesGui();
    if (target && target->IsPropertiesPanel()) {
        // The attached modules must exist before the wireless links are rebuilt, and they are
        // triggered only once those links are in place.
        EnsureAttachedModules();
        if (m_pSynth)
            m_pSynth->RelinkWireless();
        TriggerAttachedModules();
    }
    if (IsPropertiesShown()) {
        // The links are cleared while the attached modules still exist and rebuilt after their
        // release, so the new links are made without them.
        if (m_pSynth)
            m_pSynth->ClearWirelessLinks();
        ReleaseAttachedModules();
        if (m_pSynth)
            m_pSynth->RelinkWireless();
    }
    SwitchPanel(target, true);
    RedrawPanel();
}

void CInstModule::SwitchPanel(ModulePanelGui* target, bool movesAlong)
{
    const EditorSettings& settings = GetEditorSettings();
    // Without an engine or with animation off the panel changes at once, and no block is moved to
    // make room.
    if (!m_pSynth || !settings.m_animateModules) {
        m_pShownPanel = target;
        return;
    }
    SchematicWindow* window = m_pSynth->m_pEditorWnd;
    // The target's rectangle is noted before the first step, and ApplyAnimatedSize writes it back
    // after each resize, so it is the same at every step.
    float rect[4] = {};
    if (target) {
        rect[0] = target->GetPanelLeft();
        rect[1] = target->GetPanelTop();
        rect[2] = target->GetPanelWidth();
        rect[3] = target->GetPanelHeight();
    }
    // The order matters: the old size and the old item rectangle must be read before m_pShownPanel
    // changes, the goal size after it, since the size in effect depends on the shown panel.
    int a = GetWidth(), b = GetHeight();
    RECT previous = window ? window->GetItemsRect(true) : RECT{};
    m_pShownPanel = target;
    const int d = GetWidth(), e = GetHeight();
    // A speed of 0 or less would never reach the new size.
    const int speed = std::max(1, static_cast<int>(settings.m_moduleAnimationSpeed));
    // Going from 90 by 50 to 20 by 10 takes the larger area, 4500, whose share is 11.25, cut to
    // 11; speed 2 makes the step 22. Small blocks would get 0, so the share is at least 1 and the
    // loops always advance.
    const int step = std::max(1, static_cast<int>(static_cast<float>(std::max(a * b, d * e)) * kAnimationStepShare)) *
                     speed;
    const bool opening = movesAlong && target && target->IsPropertiesPanel();
    const RECT client = window ? window->GetWnd().GetClientRect() : RECT{};
    const float zoom = m_pParent ? m_pParent->GetZoom() : 1.0f;
    const int margin = static_cast<int>(0.5f * zoom);

    // The width reaches its goal first, then the height. The references select the side's size and
    // its moved counter, so one loop body serves both directions.
    for (bool widthLoop : {true, false}) {
        int& value = widthLoop ? a : b;
        const int goal = widthLoop ? d : e;
        std::uint8_t& moved = widthLoop ? m_movedLeft : m_movedUp;
        while (value != goal) {
            value = StepToward(value, goal, step);
            ApplyAnimatedSize(a, b, target, rect);
            if (opening && window) {
                const RECT items = window->GetItemsRect(false);
                const int beyond = widthLoop ? items.right - client.right : items.bottom - client.bottom;
                const int position = widthLoop ? m_x : m_y;
                if (beyond > 0) {
                    // The overhang is in window units and is turned into block units, with one
                    // added so that the cut never falls short: 25 at zoom 10 gives 3.5, so 3
                    // units, which cover 30.
                    const int D = static_cast<int>(static_cast<float>(beyond) / zoom + 1.0f);
                    // The block is moved only if its position stays above 0. The distance is added
                    // to the moved byte, which is also saved with the module, so that closing can
                    // undo it.
                    if (position - D > 0) {
                        MoveBy(widthLoop ? -D : 0, widthLoop ? 0 : -D, 0);
                        moved = static_cast<std::uint8_t>(moved + D);
                    }
                }
            } else if (movesAlong && !opening && moved > 0) {
                // On the way back the block returns by at most one step at a time and never
                // further than it was moved when opening.
                const int D = std::min(step, static_cast<int>(moved));
                MoveBy(widthLoop ? D : 0, widthLoop ? 0 : D, 0);
                moved = static_cast<std::uint8_t>(moved - D);
            }
            RedrawPanel();
            if (window) {
                const RECT items = window->GetItemsRect(true);
                // The area of the previous step is repainted together with the new one, otherwise
                // a shrinking or moving block would leave its old outline behind. The margin adds
                // half a block unit on each side.
                const RECT both = items.United(previous);
                if (!both.IsEmpty())
                    window->RedrawRect(
                        {both.left - margin, both.top - margin, both.right + margin, both.bottom + margin});
                previous = items;
            }
        }
    }
}

void CInstModule::ApplyAnimatedSize(int width, int height, ModulePanelGui* target, const float* rect)
{
    // A panel carries the module size while it is shown, so the steps go there. Without one they
    // go into the module's own size fields, and rect is not used.
    if (target) {
        target->SetModuleSize(width, height);
        target->SetPanelRect(rect[0], rect[1], rect[2], rect[3], false);
    } else {
        m_width = width;
        m_height = height;
    }
}

} // namespace korvane
