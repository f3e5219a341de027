/*
 * Carries the panel layout of a value component's module across detaching, saving and loading, and
 * swaps the module's inner pins for proxies. Attach takes the module in, points it at the owner,
 * replaces the pins, then applies the stored layout or captures the present one. Capturing and
 * applying run the same search for panel items and property inputs and pair stored values with the
 * results purely by position, so both depend on the search order staying the same. LoadBin fills
 * the lists that Attach and SaveBin use, so a record can be read before a module is there.
 */
#include "model/modules/CAttachedModule.h"

#include "model/SchematicContainer.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/links/CLink.h"
#include "model/modules/CAttachedModuleProxies.h"
#include "model/modules/CInstModule.h"
#include "model/modules/ModulePanelGui.h"
#include "model/wireless/CInstWirelessIn.h"
#include "model/wireless/CInstWirelessOut.h"
#include "platform/Archive.h"
#include "registry/ComponentTypeRecord.h"

#include <bit>

namespace korvane {

namespace {

constexpr std::int16_t kTriggerButtonTypeId = 17;
constexpr std::int16_t kWirelessOutputTypeId = 401;
constexpr int kViewKind = 7;
constexpr const char* kPropertiesCaption = "Properties";

// A count read from the stream: a format error when negative or when count entries of entryBytes bytes each
// would run past the end of the stream.
int CheckedCount(CArchive& ar, std::int32_t count, std::uint64_t entryBytes, const char* what)
{
    // The negative test comes first because the cast would turn a negative count into a huge one.
    // The product is taken in 64 bits, so it cannot wrap: 3 layout entries of 24 bytes need 72
    // bytes still in the stream. Callers size their vectors only after this check.
    if (count < 0 || static_cast<std::uint64_t>(count) * entryBytes > ar.Remaining())
        CArchive::ThrowFormatError(std::string("CAttachedModule::LoadBin> impossible ") + what + " count " +
                                   std::to_string(count));
    return count;
}

} // namespace

CAttachedModule::CAttachedModule(CInstCustom* owner, std::unique_ptr<CInstModule> module, std::uint8_t triggerIndex)
    : m_pOwner(owner), m_triggerIndex(triggerIndex)
{
    // Attach runs in the body, once all members are initialised, because it hands m_pOwner to the
    // module and works on the layout lists.
    if (module)
        Attach(std::move(module));
}

// Defined here, where CInstModule.h is included, because the unique_ptr needs the complete type to
// delete the module.
CAttachedModule::~CAttachedModule() = default;

std::unique_ptr<CInstModule> CAttachedModule::Attach(std::unique_ptr<CInstModule> module)
{
    if (!module) {
        // The capture must come before the module is moved out, since it searches m_pModule. The
        // captured lists stay in the holder, and the next module attached receives them.
        if (m_pModule) {
            CaptureLayout();
            m_pModule->m_pAttachedOwner = nullptr;
        }
        return std::move(m_pModule);
    }
    std::unique_ptr<CInstModule> previous = std::move(m_pModule);
    if (previous)
        previous->m_pAttachedOwner = nullptr;
    m_pModule = std::move(module);
    m_pModule->m_pAttachedOwner = m_pOwner;
    ReplacePins();
    if (!m_layout.empty() || !m_orderIndexes.empty())
        ApplyLayout();
    else
        CaptureLayout();
    return previous;
}

// ---- Proxy pins ----

void CAttachedModule::ReplacePins()
{
    // The lists are copied and then emptied because the replacement adds proxies to these same
    // lists. Going through the copies in order puts each proxy at the index its predecessor had.
    const std::vector<CInstAllIn*> inputs = m_pModule->m_innerInputs.Items();
    const std::vector<CInstAllOut*> outputs = m_pModule->m_innerOutputs.Items();
    m_pModule->m_innerInputs.RemoveAll();
    m_pModule->m_innerOutputs.RemoveAll();
    for (CInstAllIn* old : inputs)
        ReplaceInputPin(old);
    for (CInstAllOut* old : outputs)
        ReplaceOutputPin(old);
    m_pModule->LayoutConnectors();
}

void CAttachedModule::ReplaceInputPin(CInstAllIn* old)
{
    CInstModule& module = *m_pModule;
    auto* proxy = new CInstAttachedIn(module.GetSynth(), &module, old->GetTypeRecord(), old->GetX(), old->GetY(), this);
    module.m_innerInputs.Add(proxy);
    // The container takes ownership here; m_innerInputs holds only a plain pointer to the same
    // proxy.
    module.GetContainer()->AddComponent(std::unique_ptr<CInstCustom>(proxy));
    if (old->GetOutputCount() > 0 && proxy->GetOutputCount() > 0) {
        proxy->m_outputs[0]->SetType(old->m_outputs[0]->GetType());
        // A copy is walked, so the loop stays valid even if SetStart changes the old connector's
        // list. The links move before the old component is removed below.
        const std::vector<CLink*> links = old->m_outputs[0]->m_links.Items();
        for (CLink* link : links)
            link->SetStart(proxy->m_outputs[0].get());
    }
    proxy->m_pRemovedConnector = std::move(old->m_pRemovedConnector);
    proxy->m_inIndex = old->m_inIndex;
    // Unpaired, the old component leaves without taking the module's outer connector with it.
    old->m_inIndex = -1;
    module.GetContainer()->RemoveComponent(old);
}

// The mirror of ReplaceInputPin: the links arrive at input 0, so it is their end that moves to the
// proxy. The outer connector held in m_pRemovedConnector and the pairing index move over too, and
// the old component is unpaired before its removal.
void CAttachedModule::ReplaceOutputPin(CInstAllOut* old)
{
    CInstModule& module = *m_pModule;
    auto* proxy =
        new CInstAttachedOut(module.GetSynth(), &module, old->GetTypeRecord(), old->GetX(), old->GetY(), this);
    module.m_innerOutputs.Add(proxy);
    module.GetContainer()->AddComponent(std::unique_ptr<CInstCustom>(proxy));
    if (old->GetInputCount() > 0 && proxy->GetInputCount() > 0) {
        proxy->m_inputs[0]->SetType(old->m_inputs[0]->GetType());
        const std::vector<CLink*> links = old->m_inputs[0]->m_links.Items();
        for (CLink* link : links)
            link->SetEnd(proxy->m_inputs[0].get());
    }
    proxy->m_pRemovedConnector = std::move(old->m_pRemovedConnector);
    proxy->m_outIndex = old->m_outIndex;
    old->m_outIndex = -1;
    module.GetContainer()->RemoveComponent(old);
}

// ---- Layout of the panel items ----

void CAttachedModule::CollectMatchingInputs(std::vector<CInstWirelessIn*>& inputs)
{
    // This transmitter lives only for the search and belongs to no module. Its kind and caption
    // must be set before receivers are collected, as they decide what matches. The module's tree
    // is searched into the transmitter first, then its receivers are copied out. m_pModule is
    // dereferenced unchecked, so callers test it beforehand.
    CInstWirelessOut transmitter(nullptr, nullptr, GetComponentTypeRecord(kWirelessOutputTypeId), 0, 0);
    if (transmitter.GetInputCount() == 0)
        return;
    transmitter.SetInputType(0, kViewKind);
    transmitter.SetCaption(kPropertiesCaption);
    m_pModule->CollectWirelessReceivers(&transmitter);
    transmitter.CollectReceivers(inputs);
}

void CAttachedModule::CollectPanelGuis(ComponentList& list)
{
    if (!m_pModule)
        return;
    std::vector<CInstWirelessIn*> inputs;
    CollectMatchingInputs(inputs);
    for (CInstWirelessIn* input : inputs) {
        // Each input's query gets a new id from the owner. Without an owner no panel items are
        // found, while CollectPropertyInputs still works.
        if (input->GetOutputCount() > 0 && m_pOwner)
            input->m_outputs[0]->L2R_GetGuiInsts(m_pOwner->NewUniqueId(), &list);
    }
}

void CAttachedModule::CollectPropertyInputs(ComponentList& list)
{
    if (!m_pModule)
        return;
    std::vector<CInstWirelessIn*> inputs;
    CollectMatchingInputs(inputs);
    list.insert(list.end(), inputs.begin(), inputs.end());
}

void CAttachedModule::CaptureLayout()
{
    // Both lists are rebuilt from nothing, so a call without a module leaves them empty.
    m_layout.clear();
    m_orderIndexes.clear();
    m_panelSizesStored = true;
    ComponentList items;
    CollectPanelGuis(items);
    for (CInstCustom* item : items) {
        auto* gui = dynamic_cast<ModulePanelGui*>(item);
        if (!gui) {
            // An item of another class still takes six zeros, so that entry j begins at j * 6 for
            // its item: item 2 begins at value 12. ApplyLayout skips the same items.
            m_layout.insert(m_layout.end(), kLayoutValues, 0u);
            continue;
        }
        // The order of these six values is also the file order and the one ApplyLayout reads as
        // entry[0] to entry[5]; change them together.
        m_layout.push_back(std::bit_cast<std::uint32_t>(gui->GetViewX()));
        m_layout.push_back(std::bit_cast<std::uint32_t>(gui->GetViewY()));
        m_layout.push_back(static_cast<std::uint32_t>(gui->GetModuleWidth()));
        m_layout.push_back(static_cast<std::uint32_t>(gui->GetModuleHeight()));
        m_layout.push_back(std::bit_cast<std::uint32_t>(gui->GetPanelWidth()));
        m_layout.push_back(std::bit_cast<std::uint32_t>(gui->GetPanelHeight()));
    }
    ComponentList inputs;
    CollectPropertyInputs(inputs);
    for (CInstCustom* input : inputs)
        m_orderIndexes.push_back(static_cast<CInstWirelessIn*>(input)->m_orderIndex);
}

void CAttachedModule::ApplyLayout()
{
    if (!m_pModule)
        return;
    ComponentList items;
    CollectPanelGuis(items);
    // With 3 items and 12 stored values, 12 / 6 gives 2 entries, so the third item keeps its
    // present layout.
    const std::size_t entries = std::min(items.size(), m_layout.size() / kLayoutValues);
    for (std::size_t j = 0; j < entries; ++j) {
        auto* gui = dynamic_cast<ModulePanelGui*>(items[j]);
        if (!gui)
            continue;
        const std::uint32_t* entry = &m_layout[j * kLayoutValues];
        gui->SetViewPosition(std::bit_cast<float>(entry[0]), std::bit_cast<float>(entry[1]));
        gui->SetModuleSize(static_cast<std::int32_t>(entry[2]), static_cast<std::int32_t>(entry[3]));
        // Entries from version 54 hold zeros in places 4 and 5; using them would shrink the panel
        // to nothing.
        const float width = m_panelSizesStored ? std::bit_cast<float>(entry[4]) : gui->GetPanelWidth();
        const float height = m_panelSizesStored ? std::bit_cast<float>(entry[5]) : gui->GetPanelHeight();
        gui->SetPanelRect(gui->GetPanelLeft(), gui->GetPanelTop(), width, height, true);
        if (CInstModule* parent = items[j]->GetParent())
            parent->RedrawPanel();
    }
    ComponentList inputs;
    CollectPropertyInputs(inputs);
    const std::size_t orders = std::min(inputs.size(), m_orderIndexes.size());
    for (std::size_t j = 0; j < orders; ++j)
        static_cast<CInstWirelessIn*>(inputs[j])->m_orderIndex = m_orderIndexes[j];
}

void CAttachedModule::L2R_TriggerId(int wave, int index)
{
    if (m_pModule)
        m_pModule->L2R_TriggerId(wave, index);
}

float CAttachedModule::R2L_GetFloat(int wave)
{
    return m_pModule ? m_pModule->R2L_GetFloat(wave, 0) : 0.0f;
}

int CAttachedModule::R2L_GetInt(int wave)
{
    return m_pModule ? m_pModule->R2L_GetInt(wave, 0) : 0;
}

bool CAttachedModule::R2L_GetBoolean(int wave)
{
    return m_pModule && m_pModule->R2L_GetBoolean(wave, 0);
}

Colour CAttachedModule::R2L_GetColor(int wave)
{
    return m_pModule ? m_pModule->R2L_GetColor(wave, 0) : 0;
}

std::string CAttachedModule::R2L_GetString(int wave)
{
    return m_pModule ? m_pModule->R2L_GetString(wave, 0, nullptr) : std::string();
}

int CAttachedModule::ImpliedCount() const
{
    // For versions 54 to 60 this decides how many bytes LoadBin consumes, so a different answer
    // would shift everything read after it. A missing owner counts as two.
    return m_pOwner && m_pOwner->GetTypeId() == kTriggerButtonTypeId ? 1 : 2;
}

void CAttachedModule::SaveBin(CArchive& ar)
{
    // Without a module the capture is skipped, because it would clear the lists; the layout last
    // captured or loaded is written instead.
    if (m_pModule)
        CaptureLayout();
    // Two panel items and two inputs take 4 + 48 bytes for the layout and 4 + 4 for the order
    // indexes.
    ar << static_cast<std::int32_t>(m_layout.size() / kLayoutValues);
    for (std::uint32_t value : m_layout)
        ar << value;
    ar << static_cast<std::int32_t>(m_orderIndexes.size());
    for (std::int16_t index : m_orderIndexes)
        ar << index;
}

void CAttachedModule::LoadBin(CArchive& ar, int version)
{
    // Versions below 54 read nothing and leave both lists empty. Layout entries begin at 54, order
    // indexes at 58 and stored counts at 61.
    m_layout.clear();
    m_orderIndexes.clear();
    m_panelSizesStored = version != 54;
    if (version >= 54) {
        // Version 54 stored four values per entry; the panel size of such an entry is not known.
        const int stored = version == 54 ? 4 : kLayoutValues;
        const int entries = version >= 61 ? CheckedCount(ar, ar.ReadInt(), 4u * kLayoutValues, "layout")
                                          : ImpliedCount();
        // Zero filling covers the values version 54 lacks: two such entries read 8 values into 12
        // places, leaving 4, 5, 10 and 11 at zero.
        m_layout.assign(static_cast<std::size_t>(entries) * kLayoutValues, 0u);
        for (int entry = 0; entry < entries; ++entry)
            for (int value = 0; value < stored; ++value)
                m_layout[static_cast<std::size_t>(entry) * kLayoutValues + value] = ar.ReadDword();
    }
    if (version >= 58) {
        const int orders = version >= 61 ? CheckedCount(ar, ar.ReadInt(), 2u, "order") : ImpliedCount();
        m_orderIndexes.resize(static_cast<std::size_t>(orders));
        for (std::int16_t& index : m_orderIndexes)
            index = static_cast<std::int16_t>(ar.ReadWord());
    }
    // Without a module the values wait in the lists until Attach applies them.
    if (m_pModule)
        ApplyLayout();
}

} // namespace korvane
