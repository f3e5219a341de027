/*
 * Maintains the link between a transmitter and its receivers, and settles which connection kind
 * its single input carries. The receiver list and each receiver's own transmitter list mirror each
 * other: Relink fills both, while ForgetReceivers and ClearReceivers empty them, so a relink must
 * start from cleared lists. The connector's type and m_flags together decide whether the kind
 * follows the links, is fixed, or adapts to the audio source. Relink pushes go down to the
 * receivers' outputs, or turn round and go up as kind requests when the kind is fixed audio.
 */
#include "model/wireless/CInstWirelessOut.h"

#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "model/wireless/CInstWirelessIn.h"
#include "model/links/CLink.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/wireless/WirelessLink.h"
#include "registry/ConnectionKind.h"

#include <algorithm>

namespace korvane {

namespace {

// Arcs opening to the right of the block's left edge.
constexpr WirelessSymbolShape kTransmitterSymbol = {
    {5.5f, 0.25f, 1.0f, 1.5f, 280.0f, 160.0f}, {5.6f, 0.55f, 0.5f, 0.9f, 275.0f, 170.0f}, 5.59f, 0.865f};
} // namespace

CInstWirelessOut::CInstWirelessOut(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCustom(synth, parent, type, x, y), m_pSynth(synth)
{
    Register();
}

// The call belongs in this destructor because virtual calls made from the base destructor would no
// longer reach this class's overrides, and its members would be gone.
CInstWirelessOut::~CInstWirelessOut()
{
    LeaveEngineOnce();
}

// Receivers must drop their pointers to this transmitter before the base class is taken down.
// Running after OnRemove does no harm to the receiver side, as the list is then already empty.
void CInstWirelessOut::LeaveEngine()
{
    Unregister();
    ForgetReceivers();
    CInstCustom::LeaveEngine();
}

void CInstWirelessOut::Register()
{
    if (!m_pSynth)
        return;
    m_pSynth->AddWirelessOutput(this);
    m_pSynth->AddWirelessSource(this);
}

void CInstWirelessOut::Unregister()
{
    if (!m_pSynth)
        return;
    m_pSynth->RemoveWirelessOutput(this);
    m_pSynth->RemoveWirelessSource(this);
}

// Takes only this transmitter off each receiver and leaves their other transmitters in place,
// unlike ClearReceivers. RemoveTransmitter must not change m_receivers, because the loop is
// iterating over it.
void CInstWirelessOut::ForgetReceivers()
{
    for (CInstWirelessIn* receiver : m_receivers)
        receiver->RemoveTransmitter(this);
    m_receivers.clear();
}

int CInstWirelessOut::InputKind()
{
    return m_inputs.GetAt(0)->GetType();
}

bool CInstWirelessOut::IsStreamKind()
{
    return IsWirelessStreamKind(m_flags, InputKind());
}

bool CInstWirelessOut::IsFixedAudioKind()
{
    return IsWirelessFixedAudioKind(m_flags, InputKind());
}

bool CInstWirelessOut::IsModuleVariant()
{
    return GetTypeId() == kModuleWirelessOutputId;
}

// ---- Drawing ----

void CInstWirelessOut::Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip)
{
    CInstCustom::Draw(graphics, zoom, drawAt, clip);
    // The symbol is drawn after the base so that it lies on top. Here the model position is scaled
    // by the zoom, whereas DrawAlternate receives coordinates that are used as they are.
    DrawSymbol(graphics, m_x * zoom, m_y * zoom, zoom);
}

void CInstWirelessOut::DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom)
{
    CInstCustom::DrawAlternate(graphics, px, py, zoom);
    DrawSymbol(graphics, px, py, zoom);
}

void CInstWirelessOut::DrawSymbol(graphics::Graphics* graphics, float x, float y, float scale)
{
    DrawWirelessSymbol(graphics, kTransmitterSymbol, !m_receivers.empty(), x, y, scale);
}

// ---- Payload ----

void CInstWirelessOut::SaveData(CArchive& ar)
{
    ar << static_cast<std::int32_t>(InputKind()) << m_flags;
}

void CInstWirelessOut::LoadData(CArchive& ar, int version)
{
    const int kind = CheckedConnectionKind(ar.ReadInt(), "Wireless Output");
    // Sets the type on the connector directly, because SetInputType would rebuild the flags and
    // could send relink or kind requests during loading.
    m_inputs.GetAt(0)->SetType(kind);
    m_flags = ReadWirelessFlags(ar, version);
}

// ---- Names, copies and the editor's questions ----

std::string CInstWirelessOut::GetDisplayName()
{
    return IsModuleVariant() ? "Module Wireless Output" : "Wireless Output";
}

std::string CInstWirelessOut::GetDescription()
{
    if (IsModuleVariant())
        return "Makes the parent module into a wireless transmitter. This automatically creates a wireless link "
               "between the parent module and matching wirelss inputs below the parent module it in the module "
               "hierarchy";
    return "Wireless link output connector. This automatically creates a wireless link between itself and matching "
           "wirelss inputs below it in the module hierarchy";
}

CInstCustom* CInstWirelessOut::Clone(CInstModule* target)
{
    CInstCustom* copy = CInstCustom::Clone(target);
    if (!copy)
        return nullptr;
    // A kind that was merely adopted from a link goes back to the template, so the copy can adapt
    // to its own links. A stream-adaptive input may have been narrowed by R2L_SetInOutType, so its
    // copy restarts as a stream; a plain fixed kind stays as the base copied it.
    if (!(m_flags & kWirelessFixedKind))
        copy->m_inputs.GetAt(0)->SetType(kKindTemplate);
    else if (m_flags & kWirelessStreamAdaptive)
        copy->SetInputType(0, kKindStream);
    return copy;
}

bool CInstWirelessOut::IsInputTemplate(std::int16_t index)
{
    // An input without a fixed kind still counts as a template after it has adopted a kind from a
    // link.
    return CInstCustom::IsInputTemplate(index) || !(m_flags & kWirelessFixedKind);
}

bool CInstWirelessOut::IsGenericModuleOutput(int)
{
    return true;
}

bool CInstWirelessOut::IsWirelessOutput()
{
    return true;
}

bool CInstWirelessOut::IsInputStream(std::int16_t index)
{
    return CInstCustom::IsInputStream(index) || IsStreamKind();
}

// ---- Lifecycle ----

void CInstWirelessOut::Initialise()
{
    // The new id keeps L2R_ReLink from dropping the call as a repeat.
    if (GetSynth() && IsFixedAudioKind())
        L2R_ReLink(NewUniqueId(), 0);
}

void CInstWirelessOut::InitialiseQuiet()
{
    CSynth* synth = GetSynth();
    // A counter rather than a flag, so holds can nest; the increment and decrement test the same
    // local pointer and therefore pair up.
    if (synth)
        ++synth->m_redrawHold;
    const int wave = NewUniqueId();
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_TriggerId(wave); });
    if (synth)
        --synth->m_redrawHold;
}

void CInstWirelessOut::DetachLinks()
{
    CInstCustom::DetachLinks();
    OnRemove();
}

void CInstWirelessOut::AttachLinks()
{
    CInstCustom::AttachLinks();
    OnRestore();
}

void CInstWirelessOut::OnRemove()
{
    if (!m_pSynth)
        return;
    Unregister();
    ForgetReceivers();
}

void CInstWirelessOut::OnRestore()
{
    // Only the registration comes back here; the receivers dropped by OnRemove return with the
    // next relink.
    Register();
}

// ---- Kind adaptation ----

void CInstWirelessOut::InputLinksChanged(int)
{
    InputConnector* input = m_inputs.GetAt(0).get();
    // A template input adopts the kind of its source unless the answer is 0 or again the template.
    // An adopted kind is kept while links remain and reverts to the template once the last one
    // goes, provided it is not fixed.
    if (input->GetType() == kKindTemplate) {
        const int kind = input->GetSourceType(NewUniqueId());
        if (kind != kKindTemplate && kind != 0)
            input->SetType(kind);
    } else if (!(m_flags & kWirelessFixedKind) && input->GetLinkCount() == 0) {
        input->SetType(kKindTemplate);
    }
    if (input->GetLinkCount() > 0) {
        OutputConnector* source = input->GetLink(0)->GetStart();
        AdoptPropertiesCaption(m_caption, source ? source->GetOwner() : nullptr);
    }
}

void CInstWirelessOut::SetInputType(int index, int kind)
{
    CInstCustom::SetInputType(index, kind);
    // Both bits are cleared and then derived again from the kind: the template leaves both off, a
    // stream sets both, and another kind sets only the fixed bit.
    m_flags &= static_cast<std::uint8_t>(~(kWirelessFixedKind | kWirelessStreamAdaptive));
    if (kind != kKindTemplate)
        m_flags |= kWirelessFixedKind;
    if (kind == kKindStream) {
        m_flags |= kWirelessStreamAdaptive;
        const int wave = NewUniqueId();
        ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_ReLink(wave); });
        return;
    }
    if (IsFixedAudioKind())
        m_inputs.GetAt(0)->R2L_SetInOutType(NewUniqueId(), kind);
}

void CInstWirelessOut::R2L_SetInOutType(int wave, int kind, int)
{
    InputConnector* input = m_inputs.GetAt(0).get();
    // Only an input that follows the audio kind accepts the request. The type is then set on the
    // connector itself, since SetInputType would clear the adaptive bit, and the request travels
    // on upstream with the same wave.
    if (!FollowsWirelessAudioKind(m_flags, input->GetType()))
        return;
    input->SetType(kind);
    input->R2L_SetInOutType(wave, kind);
}

void CInstWirelessOut::L2R_ReLink(int wave, int)
{
    if (IsFixedAudioKind()) {
        // A wave seen before is dropped, which ends repeats through several paths. The upstream
        // request gets a new id because it is a separate wave in the other direction.
        if (wave == m_lastRequestId)
            return;
        m_lastRequestId = wave;
        m_inputs.GetAt(0)->R2L_SetInOutType(NewUniqueId(), InputKind());
        return;
    }
    ForEachReceiverOutput([&](OutputConnector& output) { output.L2R_ReLink(wave); });
}

void CInstWirelessOut::L2R_GetWirelessOuts(int wave, ComponentList* list, int)
{
    // Shares m_lastRequestId with L2R_ReLink, so wave numbers must be unique across both kinds of
    // request. The transmitter lists itself once per wave.
    if (wave == m_lastRequestId)
        return;
    m_lastRequestId = wave;
    if (list)
        list->push_back(this);
}

// ---- Matching ----

bool CInstWirelessOut::Matches(CInstWirelessIn* receiver)
{
    OutputConnector* output = receiver->GetOutputConnector(0);
    return output && output->GetType() == InputKind() && receiver->GetCaption() == m_caption;
}

bool CInstWirelessOut::MatchesOutput(CInstWirelessOut* other)
{
    return other->InputKind() == InputKind() && other->GetCaption() == m_caption;
}

bool CInstWirelessOut::AddReceiver(CInstWirelessIn* receiver)
{
    // Does not look for duplicates, unlike InsertReceiver, and does not tell the receiver about
    // its transmitter; Relink does that.
    if (!Matches(receiver))
        return false;
    m_receivers.push_back(receiver);
    return true;
}

bool CInstWirelessOut::InsertReceiver(CInstWirelessIn* receiver, std::int16_t index)
{
    if (!Matches(receiver))
        return false;
    if (std::find(m_receivers.begin(), m_receivers.end(), receiver) != m_receivers.end())
        return true;
    // With three receivers, index -2 becomes 0, 1 stays 1 and 7 becomes 3, which appends.
    const std::size_t at = std::min<std::size_t>(std::max<int>(index, 0), m_receivers.size());
    m_receivers.insert(m_receivers.begin() + static_cast<std::ptrdiff_t>(at), receiver);
    return true;
}

void CInstWirelessOut::RemoveReceiver(CInstWirelessIn* receiver)
{
    std::erase(m_receivers, receiver);
}

void CInstWirelessOut::ClearReceivers()
{
    // Each receiver drops all its transmitters, not just this one, so this fits a pass that
    // rebuilds every transmitter.
    for (CInstWirelessIn* receiver : m_receivers)
        receiver->ForgetTransmitters();
    m_receivers.clear();
}

CInstModule* CInstWirelessOut::GetOrigin()
{
    CInstModule* module = GetParent();
    if (module && IsModuleVariant())
        module = module->GetParent();
    return module;
}

void CInstWirelessOut::Relink()
{
    CInstModule* origin = GetOrigin();
    if (!origin)
        return;
    origin->CollectWirelessReceivers(this);
    for (CInstWirelessIn* receiver : m_receivers)
        receiver->AddTransmitter(this);
    if (InputKind() != kKindView)
        return;
    // Only a View transmitter is ordered by index. The stable sort keeps search order among equal
    // indices: A, B, C with 2, 0, 0 become B, C, A and are then renumbered 0, 1, 2.
    std::stable_sort(m_receivers.begin(), m_receivers.end(), [](CInstWirelessIn* a, CInstWirelessIn* b) {
        return a->m_orderIndex < b->m_orderIndex;
    });
    RenumberReceivers();
}

void CInstWirelessOut::RenumberReceivers()
{
    for (std::size_t i = 0; i < m_receivers.size(); ++i)
        m_receivers[i]->m_orderIndex = static_cast<std::int16_t>(i);
}

bool CInstWirelessOut::IsFirstReceiver(CInstWirelessIn* receiver)
{
    return receiver->m_orderIndex == 0;
}

bool CInstWirelessOut::IsLastReceiver(CInstWirelessIn* receiver)
{
    // The size is cast before subtracting, so an empty list gives -1 instead of wrapping round as
    // an unsigned value.
    return receiver->m_orderIndex == static_cast<int>(m_receivers.size()) - 1;
}

void CInstWirelessOut::MoveReceiver(CInstWirelessIn* receiver, std::int16_t index)
{
    const int count = static_cast<int>(m_receivers.size());
    const int from = receiver->m_orderIndex;
    // The order index is used as the list position for the erase, so the list must have been
    // renumbered since its last change. Moving A to 2 in A, B, C, D gives B, C, A, D: the target
    // is the position after removal, which is why count - 1 is the highest valid index.
    if (count < 2 || index == from || index < 0 || index >= count || from < 0 || from >= count)
        return;
    m_receivers.erase(m_receivers.begin() + from);
    m_receivers.insert(m_receivers.begin() + index, receiver);
    RenumberReceivers();
}

void CInstWirelessOut::CollectReceivers(std::vector<CInstWirelessIn*>& receivers)
{
    // Appends to the caller's vector without clearing it, so several transmitters can be gathered
    // in one list.
    receivers.insert(receivers.end(), m_receivers.begin(), m_receivers.end());
}

} // namespace korvane
