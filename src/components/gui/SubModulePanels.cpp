/*
 * Links module panels across schematic levels without drawn links. One component passes calls from
 * its input down to the panels found in sub-modules, through output 0 of each; the other passes
 * repaint, capture and window area requests up to input 0 of the module GUI found above. Both
 * register themselves with their parent module on construction and on AttachLinks, and withdraw on
 * DetachLinks and LeaveEngine. The downward side caches its children, while the upward side looks
 * up its target on each call.
 */
#include "components/gui/SubModulePanels.h"

#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/modules/CInstModule.h"

namespace korvane {

// ---- To Child MGUIs ----

CInstToChildMGuis::CInstToChildMGuis(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCustom(synth, parent, type, x, y)
{
    if (m_pParent)
        m_pParent->SetChildMguiComponent(this);
}

CInstToChildMGuis::~CInstToChildMGuis()
{
    // Called from this destructor because virtual calls still reach this class's overrides here;
    // in the base destructor they no longer would.
    LeaveEngineOnce();
}

void CInstToChildMGuis::LeaveEngine()
{
    // Withdraws from the parent before the base class does its own leaving, so the parent does not
    // go on holding this component.
    if (m_pParent)
        m_pParent->ClearChildMguiComponent(this);
    CInstCustom::LeaveEngine();
}

std::string CInstToChildMGuis::GetDescription()
{
    return "The Module GUI component will automatically link to child Module GUIs if these are attached to a From "
           "Parent MGUI component. The To Child MGUIs mponent is provided to allow you to control when those links "
           "are establised.\nThis is an advanced component and is not usually needed";
}

void CInstToChildMGuis::DetachLinks()
{
    CInstCustom::DetachLinks();
    if (m_pParent)
        m_pParent->ClearChildMguiComponent(this);
    // Children() leaves a filled list as it is, so the list is reset along with the links to be
    // collected afresh later.
    ResetChildList();
}

void CInstToChildMGuis::AttachLinks()
{
    CInstCustom::AttachLinks();
    if (m_pParent)
        m_pParent->SetChildMguiComponent(this);
}

const std::vector<CInstCustom*>& CInstToChildMGuis::Children()
{
    // Collected on first use. An empty result is not remembered as such: with no child panels, the
    // search runs again on each call.
    if (m_children.empty() && m_pParent)
        m_pParent->CollectSubModuleWindows(m_children);
    return m_children;
}

void CInstToChildMGuis::L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale,
                                 int, void* drawContext, graphics::RectF* area)
{
    for (CInstCustom* child : Children())
        child->m_outputs[0]->L2R_Draw(wave, graphics, originX, originY, scale, drawContext, area);
}

void CInstToChildMGuis::L2R_GetGuiInsts(int wave, ComponentList* list, int)
{
    for (CInstCustom* child : Children())
        child->m_outputs[0]->L2R_GetGuiInsts(wave, list);
}

bool CInstToChildMGuis::L2R_HitTest(bool operate, int wave, float x, float y, int)
{
    // Asks in list order and stops at the first child that reports a hit, so later children are
    // not asked.
    for (CInstCustom* child : Children()) {
        if (child->m_outputs[0]->L2R_HitTest(operate, wave, x, y))
            return true;
    }
    return false;
}

void CInstToChildMGuis::L2R_MouseMessage(int wave, MouseMessage* message, int)
{
    // Works on a copy, since a handler may change the schematic and so reset m_children during the
    // loop. The order is the reverse of drawing, so the child drawn last gets the message first,
    // and each child in the copy receives it.
    const std::vector<CInstCustom*> children = Children();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        (*child)->m_outputs[0]->L2R_MouseMessage(wave, message);
}

// ---- To Parent MGUI ----

CInstToParentMGui::CInstToParentMGui(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCustom(synth, parent, type, x, y)
{
    if (m_pParent)
        m_pParent->m_pToParentMGui = this;
}

CInstToParentMGui::~CInstToParentMGui()
{
    LeaveEngineOnce();
}

void CInstToParentMGui::LeaveEngine()
{
    Leave();
    CInstCustom::LeaveEngine();
}

std::string CInstToParentMGui::GetDescription()
{
    return "Attach this to the View Input input of a Module GUI component if you want to automatically link to the "
           "next Module GUI above it in the schematic hierarchy without having to create any links.\nThis can be "
           "useful when you have many modules that make up your synth and you want to avoid cluttering your "
           "schematic by linking the front panel MGUI to every module.";
}

void CInstToParentMGui::Leave()
{
    // Clears the slot only if it still names this component. If a second one was created in the
    // same module and took the slot over, removing the first must leave the second registered.
    if (m_pParent && m_pParent->m_pToParentMGui == this)
        m_pParent->m_pToParentMGui = nullptr;
}

void CInstToParentMGui::DetachLinks()
{
    CInstCustom::DetachLinks();
    Leave();
}

void CInstToParentMGui::AttachLinks()
{
    CInstCustom::AttachLinks();
    // Takes the slot unconditionally, so the component attached last is the one the module refers
    // to.
    if (m_pParent)
        m_pParent->m_pToParentMGui = this;
}

CInstCustom* CInstToParentMGui::Target()
{
    // The search starts from the module enclosing the parent. Nothing is cached, so a changed
    // hierarchy takes effect at the next call; callers must handle a null result.
    return CInstModule::FindParentModuleGui(CInstModule::EnclosingModule(m_pParent));
}

void CInstToParentMGui::R2L_Invalidate(int wave, int)
{
    if (CInstCustom* target = Target())
        target->m_inputs[0]->R2L_Invalidate(wave);
}

void CInstToParentMGui::R2L_InvalidateArea(int wave, graphics::Region* region, int)
{
    if (CInstCustom* target = Target())
        target->m_inputs[0]->R2L_InvalidateArea(wave, region);
}

void CInstToParentMGui::R2L_SetCapture(int wave, CLink*, int)
{
    // The incoming link is not passed on; the target's input gets only the wave.
    if (CInstCustom* target = Target())
        target->m_inputs[0]->R2L_SetCapture(wave);
}

bool CInstToParentMGui::R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height, int)
{
    CInstCustom* target = Target();
    // Without a target the answer is false and the four output values are left untouched.
    return target && target->m_inputs[0]->R2L_GetWndArea(wave, x, y, width, height);
}

} // namespace korvane
