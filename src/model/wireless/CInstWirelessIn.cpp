/*
 * The receiver's side of a wireless link: its ties to transmitters, its saved payload, its symbol
 * and the way its output comes to a kind. A tie stands on both sides, in m_transmitters and in the
 * transmitter's own list, and some methods here change one side only. The kind is adopted from the
 * consumers while none is chosen; a chosen audio kind is asked of the first transmitter, and a
 * change that comes up from a consumer is passed on to all of them. Waves started here take a new
 * number, forwarded ones keep theirs.
 */
#include "model/wireless/CInstWirelessIn.h"

#include "drawing/AreaRules.h"
#include "engine/CSynth.h"
#include "model/PanelItem.h"
#include "model/wireless/CInstWirelessOut.h"
#include "model/links/CLink.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/wireless/WirelessLink.h"
#include "registry/ConnectionKind.h"

#include <algorithm>

namespace korvane {

namespace {
// Arcs opening to the left of the block's right edge.
constexpr WirelessSymbolShape kReceiverSymbol = {
    {0.5f, 0.25f, 1.0f, 1.5f, 100.0f, 160.0f}, {0.9f, 0.55f, 0.5f, 0.9f, 95.0f, 170.0f}, 1.14f, 0.865f};
} // namespace

CInstWirelessIn::CInstWirelessIn(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCustom(synth, parent, type, x, y)
{
}

CInstWirelessIn::~CInstWirelessIn()
{
    // This has to happen before the base destructor, when a virtual call would no longer reach the
    // LeaveEngine below and m_transmitters would be gone.
    LeaveEngineOnce();
}

void CInstWirelessIn::LeaveEngine()
{
    // The transmitters list this receiver by plain pointer, so they must let go of it before it is
    // destroyed.
    for (CInstWirelessOut* transmitter : m_transmitters)
        transmitter->RemoveReceiver(this);
    m_transmitters.clear();
    CInstCustom::LeaveEngine();
}

int CInstWirelessIn::OutputKind()
{
    return m_outputs.GetAt(0)->GetType();
}

bool CInstWirelessIn::IsStreamKind()
{
    return IsWirelessStreamKind(m_flags, OutputKind());
}

bool CInstWirelessIn::IsFixedAudioKind()
{
    return IsWirelessFixedAudioKind(m_flags, OutputKind());
}

bool CInstWirelessIn::IsSummableKind()
{
    OutputConnector* output = GetOutputConnector(0);
    return output && output->GetType() != kKindStream && IsStreamPathKind(output->GetType());
}

// ---- Drawing ----

void CInstWirelessIn::Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip)
{
    CInstCustom::Draw(graphics, zoom, drawAt, clip);
    // DrawSymbol takes a position already multiplied by the zoom; DrawAlternate is given one, here
    // it is worked out from the grid position.
    DrawSymbol(graphics, m_x * zoom, m_y * zoom, zoom);
}

void CInstWirelessIn::DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom)
{
    CInstCustom::DrawAlternate(graphics, px, py, zoom);
    DrawSymbol(graphics, px, py, zoom);
}

void CInstWirelessIn::DrawSymbol(graphics::Graphics* graphics, float x, float y, float scale)
{
    DrawWirelessSymbol(graphics, kReceiverSymbol, !m_transmitters.empty(), x, y, scale);
}

// ---- Payload ----

void CInstWirelessIn::SaveData(CArchive& ar)
{
    ar << static_cast<std::uint8_t>(OutputKind()) << m_flags << m_orderIndex;
}

void CInstWirelessIn::LoadData(CArchive& ar, int version)
{
    const int kind = CheckedConnectionKind(ar.ReadByte(), "Wireless Input");
    // The kind is set on the connector itself, since SetOutputType would work out the flags anew
    // and could start waves through a design that is still loading.
    m_outputs.GetAt(0)->SetType(kind);
    m_flags = ReadWirelessFlags(ar, version);
    // Older payloads end before the index. It then stays at -1, which AttachLinks takes as no
    // saved position.
    if (version >= 58)
        m_orderIndex = static_cast<std::int16_t>(ar.ReadWord());
}

// ---- Names, copies and the editor's questions ----

std::string CInstWirelessIn::GetDisplayName()
{
    return "Wireless Input";
}

std::string CInstWirelessIn::GetDescription()
{
    return "Wireless link input connector. This automatically creates a wireless link between itself and matching "
           "wirelss outputs above it in the module hierarchy";
}

CInstCustom* CInstWirelessIn::Clone(CInstModule* target)
{
    CInstCustom* copy = CInstCustom::Clone(target);
    if (!copy)
        return nullptr;
    // A kind that was merely adopted is not handed on: the copy returns to the template kind and
    // can adopt one from its own consumers. An adaptive stream asks for the stream kind again,
    // whatever audio kind this output has settled on, and SetOutputType sets the copy's flags with
    // it.
    if (!(m_flags & kWirelessFixedKind))
        copy->m_outputs.GetAt(0)->SetType(kKindTemplate);
    else if (m_flags & kWirelessStreamAdaptive)
        copy->SetOutputType(0, kKindStream);
    return copy;
}

bool CInstWirelessIn::IsOutputTemplate(std::int16_t index)
{
    // An output that has adopted a kind still counts as a template, because that kind goes again
    // with its last link.
    return CInstCustom::IsOutputTemplate(index) || !(m_flags & kWirelessFixedKind);
}

bool CInstWirelessIn::IsGenericModuleInput(int)
{
    return true;
}

bool CInstWirelessIn::IsWirelessInput()
{
    return true;
}

bool CInstWirelessIn::IsOutputStream(std::int16_t index)
{
    return CInstCustom::IsOutputStream(index) || IsStreamKind();
}

void CInstWirelessIn::InitialiseQuiet()
{
    CSynth* synth = GetSynth();
    // A counter rather than a switch, so holds can nest; it must come down once for each time it
    // went up.
    if (synth)
        ++synth->m_redrawHold;
    OutputConnector* output = m_outputs.GetAt(0).get();
    if (output->GetLinkCount() > 0)
        output->L2R_TriggerId(NewUniqueId());
    if (synth)
        --synth->m_redrawHold;
}

void CInstWirelessIn::AttachLinks()
{
    CInstCustom::AttachLinks();
    // Without a transmitter or a saved position there is nothing to restore. Otherwise the
    // position is put back in the first transmitter's list only.
    if (m_transmitters.empty() || m_orderIndex < 0)
        return;
    CInstWirelessOut* first = m_transmitters.front();
    first->InsertReceiver(this, m_orderIndex);
    first->RenumberReceivers();
}

// ---- Matching ----

bool CInstWirelessIn::MatchesTransmitter(CInstWirelessOut* transmitter)
{
    InputConnector* input = transmitter->GetInputConnector(0);
    return input && static_cast<std::int16_t>(input->GetType()) == static_cast<std::int16_t>(OutputKind()) &&
           transmitter->GetCaption() == m_caption;
}

bool CInstWirelessIn::AddTransmitter(CInstWirelessOut* transmitter)
{
    if (!MatchesTransmitter(transmitter))
        return false;
    m_transmitters.push_back(transmitter);
    return true;
}

void CInstWirelessIn::ForgetTransmitters()
{
    // One-sided, as is RemoveTransmitter: the transmitters are not told, so the caller answers for
    // their lists.
    m_transmitters.clear();
}

void CInstWirelessIn::RemoveTransmitter(CInstWirelessOut* transmitter)
{
    std::erase(m_transmitters, transmitter);
}

// ---- Kind adaptation ----

void CInstWirelessIn::SetFirstSourceKind(int kind)
{
    if (InputConnector* source = FirstSource())
        source->R2L_SetInOutType(NewUniqueId(), kind);
}

void CInstWirelessIn::OutputLinksChanged(int)
{
    AdaptKindAndName();
}

void CInstWirelessIn::AdaptKindAndName()
{
    OutputConnector* output = m_outputs.GetAt(0).get();
    // At most one of the three branches runs in a call. An unchosen output takes its consumers'
    // kind, keeps it while at least one link remains, and falls back to the template when the
    // count reaches 0; a linked kind of 0 or template offers nothing to adopt.
    if (output->GetType() == kKindTemplate) {
        const int kind = output->L2R_GetLinkedType(NewUniqueId());
        if (kind != kKindTemplate && kind != 0)
            output->SetType(kind);
    } else if (!(m_flags & kWirelessFixedKind) && output->GetLinkCount() == 0) {
        output->SetType(kKindTemplate);
    } else if (IsStreamKind()) {
        output->L2R_ReLink(NewUniqueId());
        output->SetType(kKindStream);
        output->L2R_ReLink(NewUniqueId());
        // The type is read again because the re-link wave can change it; the first transmitter is
        // asked for a stream only if the output is still one.
        if (output->GetType() == kKindStream)
            SetFirstSourceKind(kKindStream);
    }
    if (output->GetLinkCount() > 0) {
        InputConnector* consumer = output->GetLink(0)->GetEnd();
        AdoptPropertiesCaption(m_caption, consumer ? consumer->GetOwner() : nullptr);
    }
}

void CInstWirelessIn::SetOutputType(int index, int kind)
{
    // Both bits are rebuilt from the kind asked for: template leaves both clear, stream sets both,
    // and any other kind sets only kWirelessFixedKind.
    m_flags &= static_cast<std::uint8_t>(~(kWirelessFixedKind | kWirelessStreamAdaptive));
    if (kind != kKindTemplate)
        m_flags |= kWirelessFixedKind;
    OutputConnector* output = m_outputs.GetAt(index).get();
    // A fixed audio kind is a request to the transmitter's sources; a released kind is set here at once.
    bool askSources = true;
    if (kind == kKindStream) {
        m_flags |= kWirelessStreamAdaptive;
        output->L2R_ReLink(NewUniqueId());
    } else if (kind == kKindTemplate && index == 0) {
        const int linked = output->L2R_GetLinkedType(NewUniqueId());
        // The flags were settled from the template request above, so the kind taken from the
        // consumers here does not count as chosen and can be released later.
        if (linked != kKindTemplate && linked != 0)
            kind = linked;
        askSources = false;
    }
    // With a source to ask, this output is not set here and only the request goes up. Without one,
    // the kind is set directly below.
    if (askSources && IsFixedAudioKind() && FirstSource()) {
        SetFirstSourceKind(kind);
        return;
    }
    CInstCustom::SetOutputType(index, kind);
    if (kind == kKindStream && index == 0) {
        output->L2R_ReLink(NewUniqueId());
        if (output->GetType() == kKindStream)
            SetFirstSourceKind(kKindStream);
    }
}

void CInstWirelessIn::R2L_SetInOutType(int wave, int kind, int connector)
{
    OutputConnector* output = m_outputs.GetAt(ConnectorIndex(connector)).get();
    // An output that does not follow the audio kind stops the change here, so the transmitters do
    // not hear of it either.
    if (!FollowsWirelessAudioKind(m_flags, output->GetType()))
        return;
    output->SetType(kind);
    for (std::size_t i = 0; i < m_transmitters.size(); ++i)
        m_transmitters[i]->R2L_SetInOutType(wave, kind, 0);
}

void CInstWirelessIn::L2R_ReLink(int wave, int)
{
    // The wave ends here: its number is noted and nothing is sent on to the output.
    m_relinkId = wave;
}

// ---- The editor's front-panel services ----

ComponentList CInstWirelessIn::GuiItems()
{
    ComponentList items;
    m_outputs.GetAt(0)->L2R_GetGuiInsts(NewUniqueId(), &items);
    return items;
}

bool CInstWirelessIn::HasGuiItem(CInstCustom* item)
{
    const ComponentList items = GuiItems();
    return std::find(items.begin(), items.end(), item) != items.end();
}

void CInstWirelessIn::CollectGuiItemRects(std::vector<graphics::RectF>& rects)
{
    for (CInstCustom* item : GuiItems())
        if (PanelItem* panelItem = PanelItem::Of(item))
            rects.push_back(panelItem->GetArea());
}

void CInstWirelessIn::GetGuiItemsBounds(graphics::RectF& bounds)
{
    std::vector<graphics::RectF> rects;
    CollectGuiItemRects(rects);
    bounds = {};
    // The first area is taken as it stands, so the zero rectangle is not joined in: areas from x
    // 10 to 15 and 20 to 30 give 10 to 30, not 0 to 30.
    for (std::size_t i = 0; i < rects.size(); ++i)
        bounds = i == 0 ? rects[i] : UnionRect(bounds, rects[i]);
}

} // namespace korvane
