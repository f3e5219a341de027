// The module's part of wireless matching: the scope search of a transmitter through the module tree, and the tests
// by which a nearer transmitter shadows a farther one.
#include "model/modules/CAttachedModule.h"
#include "model/modules/CInstModule.h"
#include "model/modules/ImplicitModulePanels.h"
#include "model/wireless/CInstWirelessIn.h"
#include "model/wireless/CInstWirelessOut.h"
#include "model/SchematicContainer.h"

namespace korvane {

namespace {
// A null component gives null. The static cast relies on IsWirelessOutput being true only for
// CInstWirelessOut objects.
CInstWirelessOut* AsTransmitter(CInstCustom* component)
{
    return component && component->IsWirelessOutput() ? static_cast<CInstWirelessOut*>(component) : nullptr;
}

// The attached module of a component that holds one, else null.
CInstModule* AttachedModuleOf(CInstCustom* component)
{
    if (!component->HasAttachedModule())
        return nullptr;
    CAttachedModule* holder = component->GetAttachedModuleHolder();
    return holder ? holder->GetModule() : nullptr;
}
} // namespace

// Walks down the module tree from the transmitter's origin and offers it the wireless inputs found
// there; AddReceiver decides about each. A module below the origin offers its own inputs even when
// a nearer transmitter shadows this one: shadowing only stops the walk from going deeper.
void CInstModule::CollectWirelessReceivers(CInstWirelessOut* transmitter)
{
    // A module-variant transmitter does not serve the module that holds it, so the walk ends here
    // for that whole subtree.
    if (transmitter->IsModuleVariant() && transmitter->GetParent() == this)
        return;
    const bool atOrigin = transmitter->GetOrigin() == this;

    bool descend = true;
    if (!atOrigin) {
        // A matching transmitter in this module takes over for the levels below it.
        if (HasOwnMatchingTransmitter(transmitter))
            descend = false;
        if (IsFrontPanelRecordOn()) {
            CInstWirelessIn* panelInput = GetFrontPanelRecordInput();
            // A front-panel record whose input accepts the transmitter also ends the descent; when
            // AddReceiver returns false, the walk goes on.
            if (panelInput && transmitter->AddReceiver(panelInput))
                descend = false;
        }
    }
    // Say this module holds submodules A and B, and only B directly holds a matching
    // module-variant transmitter. Then descendAll is false and the loop enters B but passes over
    // A. At the origin this narrowing does not apply, and both are entered.
    const bool descendAll = descend && (atOrigin || !HasSubModuleWithModuleTransmitter(transmitter));

    for (int i = 0; i < m_pContainer->GetComponentCount(); ++i) {
        CInstCustom* component = m_pContainer->GetComponent(i);
        // At the origin the inputs are not offered, so there the loop only leads into modules and
        // attached modules.
        if (!atOrigin && component->IsWirelessInput()) {
            transmitter->AddReceiver(static_cast<CInstWirelessIn*>(component));
        } else if (descendAll) {
            if (component->IsModule())
                static_cast<CInstModule*>(component)->CollectWirelessReceivers(transmitter);
            else if (CInstModule* attached = AttachedModuleOf(component))
                attached->CollectWirelessReceivers(transmitter);
        } else if (descend && component->IsModule()) {
            auto* module = static_cast<CInstModule*>(component);
            if (module->HasMatchingModuleTransmitter(transmitter))
                module->CollectWirelessReceivers(transmitter);
        }
    }
}

// Counts only the ordinary transmitters among the module's direct components, then the outputs of
// the two panel records. Module variants are left to HasMatchingModuleTransmitter, because they
// steer the descent instead of stopping it.
bool CInstModule::HasOwnMatchingTransmitter(CInstWirelessOut* transmitter)
{
    for (int i = 0; i < m_pContainer->GetComponentCount(); ++i) {
        CInstWirelessOut* own = AsTransmitter(m_pContainer->GetComponent(i));
        if (own && !own->IsModuleVariant() && own->MatchesOutput(transmitter))
            return true;
    }
    // The record outputs are not in the container, so the loop cannot find them. They count only
    // while their record is on.
    CInstWirelessOut* panelOutput = IsFrontPanelRecordOn() ? GetFrontPanelRecordOutput() : nullptr;
    if (panelOutput && panelOutput->MatchesOutput(transmitter))
        return true;
    CInstWirelessOut* propertiesOutput = IsPropertiesRecordOn() ? GetPropertiesRecordOutput() : nullptr;
    return propertiesOutput && propertiesOutput->MatchesOutput(transmitter);
}

bool CInstModule::HasMatchingModuleTransmitter(CInstWirelessOut* transmitter)
{
    for (int i = 0; i < m_pContainer->GetComponentCount(); ++i) {
        CInstWirelessOut* own = AsTransmitter(m_pContainer->GetComponent(i));
        if (own && own->IsModuleVariant() && own->MatchesOutput(transmitter))
            return true;
    }
    return false;
}

// Looks exactly one level down: the direct submodules are asked about their own components, and
// nothing deeper is searched.
bool CInstModule::HasSubModuleWithModuleTransmitter(CInstWirelessOut* transmitter)
{
    for (int i = 0; i < m_pContainer->GetComponentCount(); ++i) {
        CInstCustom* component = m_pContainer->GetComponent(i);
        if (component->IsModule() && static_cast<CInstModule*>(component)->HasMatchingModuleTransmitter(transmitter))
            return true;
    }
    return false;
}

bool CInstModule::HasModuleWirelessOutput()
{
    for (int i = 0; i < m_pContainer->GetComponentCount(); ++i) {
        CInstWirelessOut* own = AsTransmitter(m_pContainer->GetComponent(i));
        if (own && own->IsModuleVariant())
            return true;
    }
    return false;
}

// Searches the whole tree below and stops at the first end found. The records' ends count whether
// or not the record is on, since only their existence is tested.
bool CInstModule::HoldsWirelessEnds()
{
    if (GetFrontPanelRecordInput() || GetFrontPanelRecordOutput() || GetPropertiesRecordOutput())
        return true;
    for (int i = 0; i < m_pContainer->GetComponentCount(); ++i) {
        CInstCustom* component = m_pContainer->GetComponent(i);
        if (component->IsWirelessInput() || component->IsWirelessOutput())
            return true;
        CInstModule* below = component->IsModule() ? static_cast<CInstModule*>(component) : AttachedModuleOf(component);
        if (below && below->HoldsWirelessEnds())
            return true;
    }
    return false;
}

void CInstModule::RelinkWirelessOutputs()
{
    for (int i = 0; i < m_pContainer->GetComponentCount(); ++i) {
        CInstCustom* component = m_pContainer->GetComponent(i);
        if (CInstWirelessOut* transmitter = AsTransmitter(component))
            transmitter->Relink();
        else if (component->IsModule())
            static_cast<CInstModule*>(component)->RelinkWirelessOutputs();
    }
    // The panel outputs lie outside the container, so they need their own calls after the loop,
    // and are relinked only while their record is on.
    if (CInstWirelessOut* panelOutput = IsFrontPanelRecordOn() ? GetFrontPanelRecordOutput() : nullptr)
        panelOutput->Relink();
    if (CInstWirelessOut* propertiesOutput = IsPropertiesRecordOn() ? GetPropertiesRecordOutput() : nullptr)
        propertiesOutput->Relink();
}

// ---- Implicit panel records ----

CInstWirelessIn* CInstModule::GetFrontPanelRecordInput() const
{
    // Null without a record and also for a record built hidden, which has no components. A record
    // hidden later still returns its input, so code that needs a shown one must test
    // IsFrontPanelRecordOn as well.
    return m_pFrontPanelRecord ? m_pFrontPanelRecord->GetInput() : nullptr;
}

CInstWirelessOut* CInstModule::GetFrontPanelRecordOutput() const
{
    return m_pFrontPanelRecord ? m_pFrontPanelRecord->GetOutput() : nullptr;
}

CInstWirelessOut* CInstModule::GetPropertiesRecordOutput() const
{
    return m_pPropertiesRecord ? m_pPropertiesRecord->GetOutput() : nullptr;
}

} // namespace korvane
