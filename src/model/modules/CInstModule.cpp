// The module component: construction, identity, the passes over its contents, synchronised copies, registration
// by the panel and preset components, its inner view and its panels.
#include "model/modules/CInstModule.h"

#include "platform/EditorSettings.h"
#include "platform/ViewZoom.h"
#include "engine/CSynth.h"
#include "model/modules/CInstAllIn.h"
#include "model/modules/CInstAllOut.h"
#include "model/links/CLink.h"
#include "model/modules/ImplicitModulePanels.h"
#include "model/connectors/InputConnector.h"
#include "model/modules/ModulePanelGui.h"
#include "model/connectors/OutputConnector.h"
#include "model/SchematicContainer.h"
#include "registry/ConnectionKind.h"

#include <algorithm>

namespace korvane {

namespace {
// Type ids that FindComponentByType compares with GetTypeId, both as 16-bit values.
constexpr std::int16_t kTooltipHelpId = 170;
constexpr std::int16_t kDeveloperId = 405;
} // namespace

// The container receives this while the module is still being constructed, so its constructor
// can't count on a finished module. The default zoom goes through KeptViewZoom, as any later value
// does in SetZoom.
CInstModule::CInstModule(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCustom(synth, parent, type, x, y), m_pSynth(synth), m_pContainer(std::make_unique<SchematicContainer>(this)),
      m_zoom(KeptViewZoom(GetEditorSettings().m_defaultZoom)), m_formatVersion(GetFileVersion())
{
}

CInstModule::~CInstModule()
{
    // While this destructor body runs, virtual calls still resolve to CInstModule's overrides. In
    // the base destructor they would no longer do so, so leaving the engine has to happen here,
    // with the contents and panel records still in place.
    LeaveEngineOnce();
    m_pFrontPanelRecord.reset();
    m_pPropertiesRecord.reset();
    // The inner components' links leave the container while they go, so it must stay reachable meanwhile.
    m_pContainer->DeleteAll();
    // These lists hold pointers to inner components, so they are emptied once the container has
    // deleted its contents.
    m_innerInputs.RemoveAll();
    m_innerOutputs.RemoveAll();
}

// Empties the module but keeps the object itself usable. The inner lists and the outer connector
// lists are paired by position, so all four are cleared together; clearing one side alone would
// break the lookups in FindOuterInput and FindOuterOutput.
void CInstModule::ClearContents()
{
    m_pContainer->DeleteAll();
    m_innerInputs.RemoveAll();
    m_innerOutputs.RemoveAll();
    m_inputs.RemoveAll();
    m_outputs.RemoveAll();
}

// ---- Identity ----

CSynth* CInstModule::GetSynth()
{
    return m_pSynth;
}

bool CInstModule::IsModule()
{
    return true;
}

std::string CInstModule::GetDisplayName()
{
    return "Module";
}

std::string CInstModule::GetDescription()
{
    return "Empty module component. Use this to section off parts of your schematic into reusable blocks or to "
           "create a VST/VSTi";
}

bool CInstModule::IsResizable()
{
    return true;
}

// A single developer component directly inside is enough to make the module non-basic; otherwise
// the base class decides.
bool CInstModule::IsBasicComponent()
{
    if (FindDeveloperComponent())
        return false;
    return CInstCustom::IsBasicComponent();
}

// Outside advanced mode, every direct component must be basic. An empty module passes. A nested
// module answers through its own IsBasicComponent, so its contents are not walked from here.
bool CInstModule::IsEditableInBasicMode()
{
    if (GetEditorSettings().m_advancedMode)
        return true;
    for (int i = 0; i < m_pContainer->GetComponentCount(); ++i) {
        if (!m_pContainer->GetComponent(i)->IsBasicComponent())
            return false;
    }
    return true;
}

int CInstModule::GetRefreshLevel()
{
    return 3;
}

// Levels 2 and 3 both give 3, and 4 jumps to 6. Anything outside 0 to 4, negatives included, gives
// 0.
int CInstModule::MapRefreshLevel(int level)
{
    switch (level) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
    case 3:
        return 3;
    case 4:
        return 6;
    default:
        return 0;
    }
}

// Returns the first match in container order and does not look inside nested modules. The optional
// index receives the match's position, or the component count on a miss, which is one past the
// last valid position. With 5 components and no match, index becomes 5 and the result is null.
CInstCustom* CInstModule::FindComponentByType(std::int16_t typeId, int* index)
{
    const int count = m_pContainer->GetComponentCount();
    for (int i = 0; i < count; ++i) {
        CInstCustom* component = m_pContainer->GetComponent(i);
        // A component may have no type record, so that is tested before its id is read.
        if (component->GetTypeRecord() && component->GetTypeId() == typeId) {
            if (index)
                *index = i;
            return component;
        }
    }
    if (index)
        *index = count;
    return nullptr;
}

CInstCustom* CInstModule::FindTooltipHelp()
{
    return FindComponentByType(kTooltipHelpId);
}

// Pulls the string from whatever feeds the component's input 0, under a fresh id. A component
// without inputs yields an empty string.
std::string CInstModule::PullHelpText(CInstCustom& help)
{
    return help.GetInputCount() > 0 ? help.m_inputs[0]->R2L_GetString(help.NewUniqueId()) : std::string();
}

std::string CInstModule::GetTooltipText()
{
    CInstCustom* help = FindTooltipHelp();
    if (!help)
        return {};
    std::string text = PullHelpText(*help);
    // Turns each typed backslash-n pair into a real line break. Two characters become one, so the
    // search resumes just after the new break: in a\nb the pair is found at 1, replaced, and the
    // next search starts at 2, on the b.
    for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    return text;
}

CInstCustom* CInstModule::FindDeveloperComponent()
{
    return FindComponentByType(kDeveloperId);
}

// Inner input components and outer input connectors are paired by position: the component at index
// 2 of m_innerInputs belongs to m_inputs[2]. The result is null if the component isn't listed, or
// if the outer list is too short to have a partner for it.
InputConnector* CInstModule::FindOuterInput(const CInstCustom* inner)
{
    const auto& items = m_innerInputs.Items();
    const auto found = std::find(items.begin(), items.end(), inner);
    if (found == items.end())
        return nullptr;
    const int position = static_cast<int>(found - items.begin());
    return position < m_inputs.GetSize() ? m_inputs[position].get() : nullptr;
}

OutputConnector* CInstModule::FindOuterOutput(const CInstCustom* inner)
{
    const auto& items = m_innerOutputs.Items();
    const auto found = std::find(items.begin(), items.end(), inner);
    if (found == items.end())
        return nullptr;
    const int position = static_cast<int>(found - items.begin());
    return position < m_outputs.GetSize() ? m_outputs[position].get() : nullptr;
}

// ---- Synchronised copies ----

bool CInstModule::FindModuleWithSyncId(std::int16_t id, CInstCustom* module, const CInstCustom* excluded)
{
    // Ids below 1 mean unsynchronised and never match. Reaching the excluded module ends that
    // branch, so modules nested in it are skipped as well.
    if (id < 1 || !module || !module->IsModule() || module == excluded)
        return false;
    auto* candidate = static_cast<CInstModule*>(module);
    if (candidate->m_syncId == id)
        return true;
    SchematicContainer* container = candidate->GetContainer();
    for (int i = 0; i < container->GetComponentCount(); ++i) {
        if (FindModuleWithSyncId(id, container->GetComponent(i), excluded))
            return true;
    }
    return false;
}

// Takes the same path as FindModuleWithSyncId but doesn't stop at a match: it also descends into
// matching modules, so copies nested in other copies are counted.
void CInstModule::CountModulesWithSyncId(std::int16_t id, CInstCustom* module, const CInstCustom* excluded,
                                         int& counter)
{
    if (id <= 0 || !module || !module->IsModule() || module == excluded)
        return;
    auto* candidate = static_cast<CInstModule*>(module);
    if (candidate->m_syncId == id)
        ++counter;
    SchematicContainer* container = candidate->GetContainer();
    for (int i = 0; i < container->GetComponentCount(); ++i)
        CountModulesWithSyncId(id, container->GetComponent(i), excluded, counter);
}

bool CInstModule::HasSyncedCopies()
{
    if (!m_pSynth || m_syncId < 1)
        return false;
    return FindModuleWithSyncId(m_syncId, m_pSynth->GetRootModule(), this);
}

int CInstModule::CountSyncedCopies()
{
    if (m_syncId <= 0)
        return 0;
    // Starts at 1 for this module itself, which the walk leaves out. Two other modules with the
    // same id therefore give 3, and an id without copies gives 1. An unsynchronised module gives
    // 0.
    int counter = 1;
    if (m_pSynth)
        CountModulesWithSyncId(m_syncId, m_pSynth->GetRootModule(), this, counter);
    return counter;
}

// ---- Passes over the contents ----

void CInstModule::RelinkFixedAudioInputs()
{
    if (!m_pSynth)
        return;
    for (int i = 0; i < m_innerInputs.GetSize(); ++i) {
        if (m_innerInputs[i] && m_innerInputs[i]->IsFixedAudioKind())
            L2R_ReLink(NewUniqueId(), i);
    }
}

void CInstModule::Initialise()
{
    for (int i = 0; i < m_pContainer->GetComponentCount(); ++i)
        m_pContainer->GetComponent(i)->Initialise();
    // Runs after all contents are initialised, because the relink travels into those components.
    RelinkFixedAudioInputs();
    if (IsPropertiesShown())
        TriggerAttachedModules();
}

void CInstModule::InitialiseQuiet()
{
    // The hold is a counter rather than a flag, so nested modules can raise it again: the outer
    // call takes it from 0 to 1, an inner one to 2 and back to 1, and it returns to 0 only when
    // the outermost call ends. An early return added in between would leave it raised.
    if (m_pSynth)
        ++m_pSynth->m_redrawHold;
    for (int i = 0; i < m_pContainer->GetComponentCount(); ++i)
        m_pContainer->GetComponent(i)->InitialiseQuiet();
    RelinkFixedAudioInputs();
    if (m_pSynth)
        --m_pSynth->m_redrawHold;
}

void CInstModule::OnRefresh()
{
    if (m_pToChildMGuis)
        m_pToChildMGuis->OnRefresh();
    for (int i = 0; i < m_pContainer->GetComponentCount(); ++i) {
        CInstCustom* component = m_pContainer->GetComponent(i);
        // Only nested modules are passed the refresh; other components are skipped, apart from the
        // registered one above.
        if (component->IsModule())
            component->OnRefresh();
    }
}

void CInstModule::OnEngineClose()
{
    for (int i = 0; i < m_pContainer->GetComponentCount(); ++i)
        m_pContainer->GetComponent(i)->OnEngineClose();
}

// Does more than count: it also hands each component its base, the sum of the counts before it.
// Counts of 2, 0 and 3 give bases 0, 2 and 2 and a total of 5. Nested modules do the same from 0
// for their own contents, so bases are relative to the enclosing module.
int CInstModule::GetVarCount()
{
    int sum = 0;
    for (int i = 0; i < m_pContainer->GetComponentCount(); ++i) {
        CInstCustom* component = m_pContainer->GetComponent(i);
        component->SetVarBase(sum);
        sum += component->GetVarCount();
    }
    m_varCount = sum;
    return sum;
}

// Stores the module's own base only. The contents keep the bases that GetVarCount gave them.
void CInstModule::SetVarBase(int base)
{
    m_varBase = base;
}

// Walks the contents in the same container order in which GetVarCount hands out the bases.
void CInstModule::CollectValues(CValueArray& values)
{
    for (int i = 0; i < m_pContainer->GetComponentCount(); ++i)
        m_pContainer->GetComponent(i)->CollectValues(values);
}

bool CInstModule::IsVoiceSection(int wave)
{
    return wave == m_lastGatherWave;
}

// Appends to the list without clearing it, which lets the recursion gather tickers from every
// nesting level into one list.
void CInstModule::CollectTickers(ComponentList& tickers)
{
    for (int i = 0; i < m_pContainer->GetComponentCount(); ++i) {
        CInstCustom* component = m_pContainer->GetComponent(i);
        if (component->IsTicker())
            tickers.push_back(component);
        if (component->IsModule())
            static_cast<CInstModule*>(component)->CollectTickers(tickers);
    }
}

// Tickers and wireless sources at any depth are detached before the module's own links.
// AttachLinks undoes this in the opposite order, with the module's links first.
void CInstModule::DetachLinks()
{
    ComponentList tickers;
    CollectTickers(tickers);
    for (CInstCustom* ticker : tickers)
        ticker->DetachLinks();
    if (m_pSynth) {
        // OnRemove may take the source out of the engine's list: walk a copy.
        const std::list<CInstCustom*> sources = m_pSynth->GetWirelessSources();
        for (CInstCustom* source : sources) {
            if (source->IsInside(this)) {
                // Remembered so that AttachLinks can restore exactly these sources.
                m_detachedSources.push_back(source);
                source->OnRemove();
            }
        }
    }
    CInstCustom::DetachLinks();
}

void CInstModule::LeaveEngine()
{
    for (int i = 0; i < m_pContainer->GetComponentCount(); ++i)
        m_pContainer->GetComponent(i)->LeaveEngineOnce();
    for (ImplicitPanel* record : {static_cast<ImplicitPanel*>(m_pFrontPanelRecord.get()),
                                  static_cast<ImplicitPanel*>(m_pPropertiesRecord.get())}) {
        if (record)
            record->LeaveEngine();
    }
    // The engine must not keep pointing at a module that has left it.
    if (m_pSynth && m_pSynth->m_pExportModule == this)
        m_pSynth->m_pExportModule = nullptr;
    CInstCustom::LeaveEngine();
}

void CInstModule::AttachLinks()
{
    CInstCustom::AttachLinks();
    ComponentList tickers;
    CollectTickers(tickers);
    for (CInstCustom* ticker : tickers)
        ticker->AttachLinks();
    if (m_pSynth) {
        for (CInstCustom* source : m_detachedSources)
            source->OnRestore();
        // Emptied so that the next detach and attach pair doesn't restore the same sources twice.
        m_detachedSources.clear();
    }
}

// ---- Attached modules ----

void CInstModule::WalkAttachedModules(void (CInstCustom::*operation)())
{
    for (int i = 0; i < m_pContainer->GetComponentCount(); ++i) {
        CInstCustom* component = m_pContainer->GetComponent(i);
        if (component->HasAttachedModule())
            (component->*operation)();
        else if (component->IsModule())
            static_cast<CInstModule*>(component)->WalkAttachedModules(operation);
    }
}

void CInstModule::EnsureAttachedModules()
{
    WalkAttachedModules(&CInstCustom::EnsureAttachedModule);
}

void CInstModule::TriggerAttachedModules()
{
    WalkAttachedModules(&CInstCustom::TriggerAttachedModule);
}

void CInstModule::ReleaseAttachedModules()
{
    WalkAttachedModules(&CInstCustom::ReleaseAttachedModule);
}

// ---- Registration by panel and preset components ----

void CInstModule::SetChildMguiComponent(CInstCustom* component)
{
    m_pToChildMGuis = component;
}

void CInstModule::ClearChildMguiComponent(CInstCustom* component)
{
    // Clears the registration only if it is still this component's. If another component has
    // registered since, a late call from the old one leaves the new registration alone.
    if (m_pToChildMGuis == component)
        m_pToChildMGuis = nullptr;
}

void CInstModule::CollectSubModuleWindows(ComponentList& out)
{
    m_pContainer->CollectToParentMGuis(out);
}

CInstCustom* CInstModule::GetToParentMGui()
{
    ModulePanelGui* gui = FindFrontPanelGui();
    return gui ? gui->FindToParentMgui() : nullptr;
}

// Needs both a front panel and a registered m_pToChildMGuis component; without either one the
// result is null.
CInstCustom* CInstModule::GetChildMguiLinker()
{
    ModulePanelGui* gui = FindFrontPanelGui();
    return gui && m_pToChildMGuis ? gui->GetChildLinker() : nullptr;
}

// Tests the given module first, then moves outwards until one offers a linker. Null means that no
// enclosing module has one.
CInstCustom* CInstModule::FindParentModuleGui(CInstModule* module)
{
    for (; module; module = EnclosingModule(module)) {
        if (CInstCustom* linker = module->GetChildMguiLinker())
            return linker;
    }
    return nullptr;
}

CInstModule* CInstModule::EnclosingModule(const CInstModule* module)
{
    if (!module)
        return nullptr;
    if (CInstModule* parent = module->GetParent())
        return parent;
    // An attached module without a parent is enclosed by the module that contains its owner
    // component, so outward walks continue there instead of ending.
    return module->m_pAttachedOwner ? module->m_pAttachedOwner->GetParent() : nullptr;
}

void CInstModule::SetChildPresetsComponent(CInstCustom* component)
{
    m_pToChildPresets = component;
}

void CInstModule::ClearChildPresetsComponent(CInstCustom* component)
{
    if (m_pToChildPresets == component)
        m_pToChildPresets = nullptr;
}

void CInstModule::CollectPresetComponents(ComponentList& out)
{
    m_pContainer->CollectToParentManagers(out);
}

// A manager registered on this module takes precedence over one found through the container.
CInstCustom* CInstModule::FindPresetManager()
{
    return m_pPresetManager ? m_pPresetManager : m_pContainer->FindSubModulePresetManager();
}

// ---- Inner view ----

void CInstModule::SetZoom(float zoom)
{
    m_zoom = KeptViewZoom(zoom);
}

void CInstModule::GetViewOrigin(float& x, float& y) const
{
    x = m_originX;
    y = m_originY;
}

void CInstModule::SetViewOrigin(float x, float y)
{
    m_originX = x;
    m_originY = y;
}

// ---- Links and shape ----

void CInstModule::AddLink(CInstCustom* start, CInstCustom* end, int outputIndex, int inputIndex)
{
    // An invalid request is dropped silently: a null end, a negative index, or an index at or past
    // the connector count. The connector lookups below rely on this check.
    if (!start || !end || outputIndex < 0 || inputIndex < 0 || outputIndex >= start->GetOutputCount() ||
        inputIndex >= end->GetInputCount())
        return;
    auto link = std::make_unique<CLink>(this);
    link->SetEnd(end->m_inputs[inputIndex].get());
    link->SetStart(start->m_outputs[outputIndex].get());
    // The container takes ownership here, so link is null afterwards and must not be used.
    m_pContainer->AddLink(std::move(link));
}

bool CInstModule::HasOnlyMonoOrMidiConnectors()
{
    // A module without inputs or without outputs doesn't qualify, even if all its connectors on
    // the other side do.
    if (m_inputs.IsEmpty() || m_outputs.IsEmpty())
        return false;
    const auto monoOrMidi = [](int kind) { return kind == kKindMono || kind == kKindMidi; };
    for (auto& input : m_inputs) {
        if (!monoOrMidi(input->GetType()))
            return false;
    }
    for (auto& output : m_outputs) {
        if (!monoOrMidi(output->GetType()))
            return false;
    }
    return true;
}

bool CInstModule::IsMidiInStereoOut()
{
    // The size tests come before the element accesses they guard, so short-circuiting keeps an
    // index from running past the list.
    return m_inputs.GetSize() == 1 && m_inputs[0]->GetType() == kKindMidi && m_outputs.GetSize() == 2 &&
           m_outputs[0]->GetType() == kKindMono && m_outputs[1]->GetType() == kKindMono;
}

// ---- Panels ----

ModulePanelGui* CInstModule::FindPropertiesGui()
{
    for (ModulePanelGui* gui : m_panelGuis) {
        if (gui->IsPropertiesPanel())
            return gui;
    }
    return nullptr;
}

ModulePanelGui* CInstModule::FindFrontPanelGui()
{
    for (ModulePanelGui* gui : m_panelGuis) {
        if (!gui->IsPropertiesPanel())
            return gui;
    }
    return nullptr;
}

bool CInstModule::IsPropertiesShown()
{
    return m_pShownPanel && m_pShownPanel->IsPropertiesPanel();
}

// While a panel is shown, the module takes its size from it; m_width and m_height apply only
// without one. SetSizeInEffect writes to the same place that GetWidth and GetHeight read from.
int CInstModule::GetWidth()
{
    return m_pShownPanel ? m_pShownPanel->GetModuleWidth() : m_width;
}

int CInstModule::GetHeight()
{
    return m_pShownPanel ? m_pShownPanel->GetModuleHeight() : m_height;
}

void CInstModule::SetSizeInEffect(int width, int height)
{
    if (m_pShownPanel) {
        m_pShownPanel->SetModuleSize(width, height);
    } else {
        m_width = width;
        m_height = height;
    }
}

// Registers a panel and decides whether it becomes the shown one. A front panel always takes over;
// a properties panel does so only if nothing is shown. The matching implicit panel is suspended
// first, so it gives way to the new one. Passing null clears the shown and front pointers but
// leaves m_panelGuis as it is.
void CInstModule::SetModuleGui(ModulePanelGui* gui)
{
    if (gui) {
        const bool properties = gui->IsPropertiesPanel();
        if (!properties && m_pFrontPanelRecord && m_pFrontPanelRecord->IsShown())
            m_pFrontPanelRecord->Suspend();
        if (properties && m_pPropertiesRecord && m_pPropertiesRecord->IsShown())
            m_pPropertiesRecord->Suspend();
        m_panelGuis.push_back(gui);
        // The properties panel is registered by now and can be found through FindPropertiesGui,
        // but the panel on display stays, so no layout is needed.
        if (properties && m_pShownPanel)
            return;
        m_pShownPanel = gui;
        if (!properties)
            m_pFrontPanelGui = gui;
        m_pShownPanel->UpdateLayout();
    } else {
        m_pShownPanel = nullptr;
        m_pFrontPanelGui = nullptr;
    }
    // Comes after the shown panel is chosen and updated, since the module's size depends on it.
    LayoutConnectors();
}

// Undoes SetModuleGui for one panel. An implicit panel that was suspended comes back, unless the
// panel being removed is its own, which Holds detects. This happens before the pointers are
// compared below, so they are tested as they stand after Show.
void CInstModule::RemovePanelGui(ModulePanelGui* gui)
{
    const bool properties = gui->IsPropertiesPanel();
    CInstCustom* component = gui->GetPanelComponent();
    if (!properties && m_pFrontPanelRecord && !m_pFrontPanelRecord->Holds(component) &&
        m_pFrontPanelRecord->IsSuspended())
        m_pFrontPanelRecord->Show(true);
    if (properties && m_pPropertiesRecord && !m_pPropertiesRecord->Holds(component) &&
        m_pPropertiesRecord->IsSuspended())
        m_pPropertiesRecord->Show(true);
    if (m_pShownPanel == gui)
        m_pShownPanel = nullptr;
    // Drops the pointer from the list without deleting the panel.
    std::erase(m_panelGuis, gui);
    // When the front panel goes, its pointer is cleared. When another panel goes, such as the
    // properties panel, the display falls back to the front panel, or to none if there isn't one.
    if (m_pFrontPanelGui == gui)
        m_pFrontPanelGui = nullptr;
    else
        m_pShownPanel = m_pFrontPanelGui;
}

// Does nothing if a front panel is already registered. The record is created on first use and
// shown again on later calls, so there is at most one per module. ShowPropertiesRecord follows the
// same pattern.
void CInstModule::ShowFrontPanelRecord()
{
    if (FindFrontPanelGui())
        return;
    if (m_pFrontPanelRecord)
        m_pFrontPanelRecord->Show(true);
    else
        m_pFrontPanelRecord = std::make_unique<ImplicitFrontPanel>(*this, true);
}

void CInstModule::ShowPropertiesRecord()
{
    if (FindPropertiesGui())
        return;
    if (m_pPropertiesRecord)
        m_pPropertiesRecord->Show(true);
    else
        m_pPropertiesRecord = std::make_unique<ImplicitPropertiesPanel>(*this, true);
}

// A record that exists but is suspended or hidden does not count as on, so IsShown is asked as
// well.
bool CInstModule::IsFrontPanelRecordOn() const
{
    return m_pFrontPanelRecord && m_pFrontPanelRecord->IsShown();
}

bool CInstModule::IsPropertiesRecordOn() const
{
    return m_pPropertiesRecord && m_pPropertiesRecord->IsShown();
}

} // namespace korvane
