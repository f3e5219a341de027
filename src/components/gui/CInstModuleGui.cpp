/*
 * Ties the root of a front panel to its module and starts the queries that run through the panel's
 * contents. A flag pairs joining with leaving, so construction, link changes and leaving the
 * engine can each call them without doing the work twice. Hit tests, cursor queries and
 * collections each start a new wave at output 0 and travel down the linked views. Related
 * components are found by following links: a full search down from output 0, and a single step
 * back from input 0.
 */
#include "components/gui/CInstModuleGui.h"

#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/links/CLink.h"
#include "model/modules/CInstModule.h"

#include <set>

namespace korvane {

// Joining is left out because virtual calls made during base construction stay in the base: a
// properties panel joining here would still answer false from IsPropertiesPanel.
CInstModuleGui::CInstModuleGui(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                               Unregistered)
    : CInstGuiObject(synth, parent, type, x, y)
{
}

CInstModuleGui::CInstModuleGui(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstModuleGui(synth, parent, type, x, y, Unregistered{})
{
    JoinModule();
}

CInstModuleGui::~CInstModuleGui()
{
    LeaveEngineOnce();
}

void CInstModuleGui::LeaveEngine()
{
    // The module drops this panel before the base class takes the component out of the engine.
    LeaveModule();
    CInstGuiObject::LeaveEngine();
}

void CInstModuleGui::JoinModule()
{
    if (m_pParent && !m_joined) {
        // The flag changes before the module is called, so a nested call from there finds the work
        // already done.
        m_joined = true;
        m_pParent->SetModuleGui(this);
    }
}

void CInstModuleGui::LeaveModule()
{
    if (m_pParent && m_joined) {
        m_joined = false;
        m_pParent->RemovePanelGui(this);
    }
}

std::string CInstModuleGui::GetDescription()
{
    return "Place one of these inside a module and connect GUI components to create a front panel";
}

graphics::RectF CInstModuleGui::GetArea()
{
    if (!m_pParent)
        return {};
    // Unlike the base class, the size comes from the stored panel rectangle, not from an Area
    // input.
    return {m_view.m_x, m_view.m_y, m_view.m_panelWidth, m_view.m_panelHeight};
}

void CInstModuleGui::MoveBy(float dx, float dy)
{
    // Only the stored offset changes; unlike the base version, no output is triggered.
    m_view.m_x += dx;
    m_view.m_y += dy;
}

void CInstModuleGui::SetModuleSize(int width, int height)
{
    m_view.m_moduleWidth = width;
    m_view.m_moduleHeight = height;
}

bool CInstModuleGui::MouseMovesEnabled()
{
    InputConnector& input = *m_inputs[MouseMovesInput()];
    // A linked input decides even when it answers false; the default counts only without a link.
    if (input.GetLinkCount() == 0)
        return m_mouseMovesDefault != 0;
    return input.R2L_GetBoolean(NewUniqueId());
}

bool CInstModuleGui::HasFrameMargin()
{
    // The properties panel's input 3 switches mouse moves, not the border: it always keeps its border.
    if (IsPropertiesPanel() || GetInputCount() < 4)
        return true;
    // Input 3 exists only from four inputs on, so the count above has to be tested before this
    // pull.
    return !m_inputs[3]->R2L_GetBoolean(NewUniqueId());
}

bool CInstModuleGui::IsEmpty()
{
    return m_outputs[0]->GetLinkCount() == 0;
}

// ---- Pulls and pushes ----

float CInstModuleGui::R2L_GetFloat(int, int connector)
{
    // Outputs 1 and 2 carry the panel's size here, where the base class gives the view's position.
    switch (ConnectorIndex(connector)) {
    case 1:
        return m_view.m_panelWidth;
    case 2:
        return m_view.m_panelHeight;
    default:
        return 0.0f;
    }
}

void CInstModuleGui::L2R_TriggerId(int wave, int connector)
{
    switch (ConnectorIndex(connector)) {
    case 1:
        m_view.m_x = m_inputs[1]->R2L_GetFloat(wave);
        break;
    case 2:
        m_view.m_y = m_inputs[2]->R2L_GetFloat(wave);
        break;
    default:
        break;
    }
}

// ---- Links and persistence ----

void CInstModuleGui::DetachLinks()
{
    CInstGuiObject::DetachLinks();
    LeaveModule();
}

void CInstModuleGui::AttachLinks()
{
    CInstGuiObject::AttachLinks();
    // The links are attached first, so a question the module asks through output 0 while joining
    // can reach the contents.
    JoinModule();
}

void CInstModuleGui::LoadData(CArchive& ar, int version)
{
    m_view.LoadData(ar, version, true);
}

void CInstModuleGui::SaveData(CArchive& ar)
{
    if (!IsPropertiesPanel() && GetInputCount() >= 4 && m_inputs[3]->R2L_GetBoolean(NewUniqueId()))
        m_view.m_edgeFlags |= GuiObjectPayload::kBorderHidden;
    m_view.SaveData(ar);
}

// ---- The panel's contents ----

bool CInstModuleGui::HitTest(float x, float y)
{
    // While the module's panel is being edited, the test runs with operate off, so controls are
    // hit without being operated.
    const bool editing = m_pParent && m_pParent->m_panelEditMode;
    return m_outputs[0]->L2R_HitTest(!editing, NewUniqueId(), x, y);
}

int CInstModuleGui::GetMouseCursor(float x, float y)
{
    return m_outputs[0]->L2R_GetMouseCursor(NewUniqueId(), x, y);
}

bool CInstModuleGui::CollectGuiObjects(ComponentList& list)
{
    if (GetSynth())
        m_outputs[0]->L2R_GetGuiInsts(NewUniqueId(), &list);
    // The answer covers the whole list, so entries the caller had already put in count too.
    return !list.empty();
}

void CInstModuleGui::CollectWirelessOutputs(ComponentList& list)
{
    if (GetSynth())
        m_outputs[0]->L2R_GetWirelessOuts(NewUniqueId(), &list);
}

bool CInstModuleGui::IsLinkedFrom(CInstCustom* target, CInstCustom* start)
{
    // Components are marked when they are queued, not when they are visited, so one reached over
    // two paths is queued once.
    std::set<CInstCustom*> entered{start};
    std::vector<CInstCustom*> pending{start};
    while (!pending.empty()) {
        CInstCustom* component = pending.back();
        pending.pop_back();
        if (component->GetOutputCount() == 0)
            continue;
        const OutputConnector& view = *component->m_outputs[0];
        for (int i = 0; i < view.GetLinkCount(); ++i) {
            const CLink* link = view.GetLink(i);
            CInstCustom* next = link->m_pEnd ? link->m_pEnd->m_pOwner : nullptr;
            // Links without an end component and links into other modules are passed over, which
            // keeps the search inside this module.
            if (!next || next->GetParent() != m_pParent)
                continue;
            // The target is tested before the marks. If start and target are the same component,
            // the answer is therefore true only when a cycle such as A to B to A leads back to it.
            if (next == target)
                return true;
            if (entered.insert(next).second)
                pending.push_back(next);
        }
    }
    return false;
}

CInstCustom* CInstModuleGui::GetChildLinker()
{
    CInstCustom* linker = m_pParent ? m_pParent->m_pToChildMGuis : nullptr;
    // The module may own such a component that hangs on another panel, so it counts only when this
    // panel's links reach it.
    return linker && IsLinkedFrom(linker, this) ? linker : nullptr;
}

CInstCustom* CInstModuleGui::FindToParentMgui()
{
    const InputConnector& view = *m_inputs[0];
    // Only direct sources are examined, and the first match in link order is returned.
    for (int i = 0; i < view.GetLinkCount(); ++i) {
        const CLink* link = view.m_links.GetAt(i);
        CInstCustom* source = link->m_pStart ? link->m_pStart->m_pOwner : nullptr;
        if (source && source->IsToParentMGui())
            return source;
    }
    return nullptr;
}

// ---- Module Properties GUI ----

CInstModulePropertiesGui::CInstModulePropertiesGui(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type,
                                                   int x, int y)
    : CInstModuleGui(synth, parent, type, x, y, Unregistered{})
{
    // The size is set before joining, so a module that asks for it at once gets 20 by 8.
    m_view.m_moduleWidth = 20;
    m_view.m_moduleHeight = 8;
    JoinModule();
}

std::string CInstModulePropertiesGui::GetDescription()
{
    return "Place one of these inside a module and connect GUI components to create a properties panel";
}

} // namespace korvane
