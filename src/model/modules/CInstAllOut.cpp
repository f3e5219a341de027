/*
 * Carries pushes that arrive inside a module out through its paired outer output connector, and
 * takes kind requests back in. A plain push goes through Forward and OuterOutput, which use
 * m_outIndex, so the module must assign that index first. Relinks are the exception: for a fixed
 * audio kind L2R_ReLink turns round and asks the sources inside to take the kind. The flags
 * kFixedKind and kStreamAdaptive decide whether input 0 follows its links, and each change of kind
 * ends by letting a nested module realign its outputs. For undo, the outer connector is held here
 * while the component is removed.
 */
#include "model/modules/CInstAllOut.h"

#include "model/modules/CInstModule.h"
#include "model/connectors/GenericConnectorFlags.h"
#include "model/connectors/InputConnector.h"
#include "model/modules/ModuleBoundaryTypes.h"
#include "model/connectors/OutputConnector.h"
#include "platform/MessageBox.h"
#include "registry/ConnectionKind.h"

namespace korvane {

// ---- CModuleOutputBase ----

CModuleOutputBase::CModuleOutputBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCustom(synth, parent, type, x, y)
{
}

// Deleting a connector still held in m_pRemovedConnector needs the complete OutputConnector type,
// which this file includes.
CModuleOutputBase::~CModuleOutputBase() = default;

void CModuleOutputBase::SetModuleOutputIndex(int index)
{
    m_outIndex = index;
}

void CModuleOutputBase::DetachLinks()
{
    CInstCustom::DetachLinks();
    // With no index or no module only the own links are detached, and AttachLinks later finds no
    // held connector to give back.
    if (m_outIndex == -1 || !m_pParent)
        return;
    // The outer links must go before the module gives the connector up, because afterwards
    // m_outIndex no longer leads to it.
    m_pParent->m_outputs.GetAt(m_outIndex)->DetachLinks();
    m_pRemovedConnector = m_pParent->TakeModuleOutput(m_outIndex);
}

void CModuleOutputBase::AttachLinks()
{
    if (m_outIndex != -1 && m_pRemovedConnector && m_pParent) {
        // Kept as a raw pointer because the move below empties m_pRemovedConnector, while the
        // outer links can return only after the module owns the connector again.
        OutputConnector* outer = m_pRemovedConnector.get();
        // Every module output component is a CInstAllOut (or one of its proxies).
        m_pParent->RestoreModuleOutput(m_outIndex, std::move(m_pRemovedConnector), static_cast<CInstAllOut*>(this));
        outer->AttachLinks();
    }
    // The own links come back even when no outer connector was held, so that none stays half detached.
    for (auto& input : m_inputs)
        input->AttachLinks();
}

// ---- CInstAllOut ----

CInstAllOut::CInstAllOut(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CModuleOutputBase(synth, parent, type, x, y)
{
}

bool CInstAllOut::IsAttachedProxy()
{
    return false;
}

// Null has two causes here: an unset index, which is reported with the caller's message, and a
// missing module, which is not. Callers need not tell them apart, since both mean that the push
// ends.
OutputConnector* CInstAllOut::OuterOutput(const char* message)
{
    if (m_outIndex == -1) {
        ShowMessage(message);
        return nullptr;
    }
    if (!m_pParent)
        return nullptr;
    return m_pParent->m_outputs.GetAt(m_outIndex).get();
}

namespace {
// Several pushes share these texts, so a message does not settle which one failed: a MIDI event, a
// mouse message and a draw all show the trigger text.
constexpr const char* kTriggerMessage = "CInstAllOut::L2R_TriggerId> m_outIndex==-1";
constexpr const char* kCompileInstsMessage = "CInstAllOut::L2R_GetCompileInsts> m_outIndex==-1";
constexpr const char* kNProgsMessage = "CInstAllOut::L2R_SetNProgs> m_outIndex==-1";
constexpr const char* kReLinkMessage = "CInstAllOut::L2R_ReLink> m_outIndex==-1";
} // namespace

// CInstAttachedOut overrides this push, so a trigger inside an attached module goes to the
// holder's owner and never reaches an outer connector.
void CInstAllOut::L2R_TriggerId(int wave, int)
{
    Forward(kTriggerMessage, [&](OutputConnector& c) { c.L2R_TriggerId(wave); });
}

void CInstAllOut::L2R_BusTriggerId(std::string bus, int wave, int)
{
    Forward("CInstAllOut::L2R_BusTriggerId> m_outIndex==-1",
            [&](OutputConnector& c) { c.L2R_BusTriggerId(bus, wave); });
}

void CInstAllOut::L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int)
{
    Forward(kTriggerMessage, [&](OutputConnector& c) { c.L2R_MidiEvent(wave, status, channel, data1, data2); });
}

void CInstAllOut::L2R_MidiAllNotesOff(int wave, int)
{
    Forward("CInstAllOut::L2R_MidiAllNotesOff> m_outIndex==-1",
            [&](OutputConnector& c) { c.L2R_MidiAllNotesOff(wave); });
}

void CInstAllOut::L2R_GetCompileInsts(int wave, ComponentList* list, int)
{
    Forward(kCompileInstsMessage, [&](OutputConnector& c) { c.L2R_GetCompileInsts(wave, list); });
}

void CInstAllOut::L2R_BusGetCompileInsts(std::string bus, int wave, ComponentList* list, int)
{
    Forward(kCompileInstsMessage, [&](OutputConnector& c) { c.L2R_BusGetCompileInsts(bus, wave, list); });
}

void CInstAllOut::L2R_GetGuiInsts(int wave, ComponentList* list, int)
{
    Forward("CInstAllOut::L2R_GetGuiInsts> m_outIndex==-1", [&](OutputConnector& c) { c.L2R_GetGuiInsts(wave, list); });
}

void CInstAllOut::L2R_GetPresetInsts(ComponentList* list, int)
{
    Forward("CInstAllOut::L2R_GetPresetInsts> m_outIndex==-1",
            [&](OutputConnector& c) { c.L2R_GetPresetInsts(list); });
}

void CInstAllOut::L2R_MouseMessage(int wave, MouseMessage* message, int)
{
    Forward(kTriggerMessage, [&](OutputConnector& c) { c.L2R_MouseMessage(wave, message); });
}

// Origin, scale and area cross the boundary unchanged, so a module adds no offset or zoom to what
// is drawn through it.
void CInstAllOut::L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, int,
                           void* drawContext, graphics::RectF* area)
{
    Forward(kTriggerMessage, [&](OutputConnector& c) {
        c.L2R_Draw(wave, graphics, originX, originY, scale, drawContext, area);
    });
}

bool CInstAllOut::L2R_HitTest(bool operate, int wave, float x, float y, int)
{
    // Without an outer connector the result is false, the same as a miss.
    return Forward(kTriggerMessage, [&](OutputConnector& c) { return c.L2R_HitTest(operate, wave, x, y); });
}

void CInstAllOut::L2R_SetLinkKind(int, int, int, int)
{
    // Goes no further than the index check.
    OuterOutput(kTriggerMessage);
}

void CInstAllOut::L2R_SetVstParameter(int wave, int parameter, float value, int)
{
    Forward("CInstAllOut::L2R_SetVstParameter> m_outIndex==-1",
            [&](OutputConnector& c) { c.L2R_SetVstParameter(wave, parameter, value); });
}

void CInstAllOut::L2R_SetNProgs(int count, int)
{
    Forward(kNProgsMessage, [&](OutputConnector& c) { c.L2R_SetNProgs(count); });
}

void CInstAllOut::L2R_SetCurrentProg(int program, int, int force)
{
    // The connector number in the middle is dropped, so force moves up to second place in the
    // outer call.
    Forward("CInstAllOut::L2R_SetCurrentProg> m_outIndex==-1",
            [&](OutputConnector& c) { c.L2R_SetCurrentProg(program, force); });
}

void CInstAllOut::L2R_PresetSection(CPresetSection* section, int)
{
    Forward(kNProgsMessage, [&](OutputConnector& c) { c.L2R_PresetSection(section); });
}

void CInstAllOut::L2R_SaveCurrentProg(int)
{
    Forward("CInstAllOut::L2R_SaveCurrentProg> m_outIndex==-1", [&](OutputConnector& c) { c.L2R_SaveCurrentProg(); });
}

void CInstAllOut::L2R_SetLock(int value, int)
{
    Forward("CInstAllOut::L2R_SetLock> m_outIndex==-1", [&](OutputConnector& c) { c.L2R_SetLock(value); });
}

CParserRule* CInstAllOut::L2R_GetRule(int wave, int)
{
    return Forward("CInstAllOut::L2R_GetRule> m_outIndex==-1", [&](OutputConnector& c) { return c.L2R_GetRule(wave); });
}

void CInstAllOut::L2R_ReLinkStream(int wave, int)
{
    Forward(kReLinkMessage, [&](OutputConnector& c) { c.L2R_ReLinkStream(wave); });
}

void CInstAllOut::L2R_OffsetChange(int wave, int)
{
    Forward(kNProgsMessage, [&](OutputConnector& c) { c.L2R_OffsetChange(wave); });
}

void CInstAllOut::L2R_DataChange(int, int)
{
    // Goes no further than the index check.
    OuterOutput(kTriggerMessage);
}

void CInstAllOut::L2R_BusReLink(std::string bus, int wave, int)
{
    Forward("CInstAllOut::L2R_BusReLink> m_outIndex==-1", [&](OutputConnector& c) { c.L2R_BusReLink(bus, wave); });
}

// The wave comes before the entry name here, the other way round from L2R_BusReLink.
void CInstAllOut::L2R_BusOffsetChange(int wave, std::string bus, int)
{
    Forward("CInstAllOut::L2R_BusOffsetChange> m_outIndex==-1",
            [&](OutputConnector& c) { c.L2R_BusOffsetChange(wave, bus); });
}

void CInstAllOut::L2R_GetWirelessOuts(int wave, ComponentList* list, int)
{
    Forward("CInstAllOut::L2R_GetWirelessOuts> m_outIndex==-1",
            [&](OutputConnector& c) { c.L2R_GetWirelessOuts(wave, list); });
}

int CInstAllOut::L2R_GetMouseCursor(int wave, int, float x, float y)
{
    // Forward is not used because its empty int would be 0, while the answer without an outer
    // connector has to be -1.
    OutputConnector* outer = OuterOutput("CInstAllOut::L2R_GetMouseCursor> m_outIndex==-1");
    return outer ? outer->L2R_GetMouseCursor(wave, x, y) : -1;
}

void CInstAllOut::L2R_ViewAreaChanged(int wave, int)
{
    Forward("CInstAllOut::L2R_ViewAreaChanged> m_outIndex==-1",
            [&](OutputConnector& c) { c.L2R_ViewAreaChanged(wave); });
}

void CInstAllOut::L2R_RelinkInLinksChanged(int wave, int)
{
    Forward("CInstAllOut::L2R_RelinkInLinksChanged> m_outIndex==-1",
            [&](OutputConnector& c) { c.L2R_RelinkInLinksChanged(wave); });
}

bool CInstAllOut::L2R_AmIRunning(int wave, int)
{
    // A component without an outer connector answers false, so it does not count as running.
    return Forward("CInstAllOut::L2R_AmIRunning> m_outIndex==-1",
                   [&](OutputConnector& c) { return c.L2R_AmIRunning(wave); });
}

// Of the four voice pushes only this one carries the source component; attack, update and release
// give just the voice, note and velocity.
void CInstAllOut::L2R_VoiceNew(int wave, int voice, int note, float velocity, CInstCustom* source, int)
{
    Forward("CInstAllOut::L2R_VoiceNew> m_outIndex==-1",
            [&](OutputConnector& c) { c.L2R_VoiceNew(wave, voice, note, velocity, source); });
}

void CInstAllOut::L2R_VoiceAttack(int wave, int voice, int note, float velocity, int)
{
    Forward("CInstAllOut::L2R_VoiceAttack> m_outIndex==-1",
            [&](OutputConnector& c) { c.L2R_VoiceAttack(wave, voice, note, velocity); });
}

void CInstAllOut::L2R_VoiceUpdate(int wave, int voice, int note, float velocity, int)
{
    Forward("CInstAllOut::L2R_VoiceUpdate> m_outIndex==-1",
            [&](OutputConnector& c) { c.L2R_VoiceUpdate(wave, voice, note, velocity); });
}

void CInstAllOut::L2R_VoiceRelease(int wave, int voice, int note, float velocity, int)
{
    Forward("CInstAllOut::L2R_VoiceRelease> m_outIndex==-1",
            [&](OutputConnector& c) { c.L2R_VoiceRelease(wave, voice, note, velocity); });
}

// ---- Relinks and kinds ----

void CInstAllOut::L2R_ReLink(int wave, int)
{
    OutputConnector* outer = OuterOutput(kReLinkMessage);
    // The outer connector is required on both paths, so a fixed audio kind without one does not
    // ask its inner sources either.
    if (!outer)
        return;
    // A kind that is free, adaptive or not an audio kind has nothing to impose on the inside, so
    // the relink simply goes on outward.
    if (!IsFixedAudioKind()) {
        outer->L2R_ReLink(wave);
        return;
    }
    // A fixed audio kind asks the sources inside to take it; the wave does not leave the module.
    if (wave == m_lastRequestId)
        return;
    // Recorded before the request starts, so a repeat of the same wave stops at the test above
    // even while the request is still running. Wave 7 arriving twice asks the sources once; wave 8
    // asks them again.
    m_lastRequestId = wave;
    InputConnector* input0 = GetInputConnector(0);
    // The request is a new wave with its own id and offers the type that input 0 already has, so
    // the input keeps its kind and the sources adapt.
    input0->R2L_SetInOutType(NewUniqueId(), input0->GetType());
}

// A fixed audio kind imposes itself on its sources at start, without waiting for a relink to
// arrive. The new id keeps L2R_ReLink from taking the call for a repeat.
void CInstAllOut::Initialise()
{
    if (GetSynth() && IsFixedAudioKind())
        L2R_ReLink(NewUniqueId(), 0);
}

// Takes a kind request into the module, provided input 0 is a stream or adaptive; a fixed Mono
// input ends it. Unlike the module input's version it does not depend on the outer connector:
// without one, input 0 and the sources inside still take the kind, and no message appears.
void CInstAllOut::R2L_SetInOutType(int wave, int kind, int /*connector*/)
{
    InputConnector* input0 = m_inputs.GetAt(0).get();
    if (input0->GetType() != kKindStream && !(m_flags & kStreamAdaptive))
        return;
    input0->SetType(kind);
    // An unset index leaves the outer connector alone rather than faulting out of the pull.
    if (m_pParent && m_outIndex != -1)
        m_pParent->m_outputs.GetAt(m_outIndex)->SetType(kind);
    // Sent last, so that the input already has the new type if a source looks at it during the
    // request.
    input0->R2L_SetInOutType(wave, kind);
}

bool CInstAllOut::IsInputTemplate(std::int16_t index)
{
    // With kFixedKind unset the input stays open to change, even while a link has given it a
    // definite type such as Mono.
    return CInstCustom::IsInputTemplate(index) || !(m_flags & kFixedKind);
}

bool CInstAllOut::IsInputStream(std::int16_t index)
{
    return CInstCustom::IsInputStream(index) || (m_flags & kStreamAdaptive);
}

bool CInstAllOut::IsGenericModuleOutput(int)
{
    return GetTypeId() == kGenericModuleOutputId;
}

bool CInstAllOut::IsFixedAudioKind()
{
    // Adaptive kinds are excluded because L2R_ReLink would otherwise impose a type on the inside
    // that is itself meant to follow the links.
    if (!(m_flags & kFixedKind) || (m_flags & kStreamAdaptive))
        return false;
    const InputConnector* input = GetInputConnector(0);
    const int kind = input ? input->GetType() : 0;
    return kind == kKindPoly || kind == kKindMono || kind == kKindMono4;
}

void CInstAllOut::RealignModuleOutputs()
{
    // Two levels are checked, since the outer outputs are realigned only when the module holding
    // this component stands inside another one.
    if (m_pParent && m_pParent->m_pParent)
        m_pParent->UpdateOutputConnectorKinds();
}

void CInstAllOut::SetInputType(int index, int kind)
{
    SetInputTypeAndRelink(index, kind, true);
}

// With updateFlags false the type still changes and the relink still runs, but m_flags keeps its
// earlier value. With true, Template gives 0, Mono gives kFixedKind, and Stream gives both bits.
void CInstAllOut::SetInputTypeAndRelink(int index, int kind, bool updateFlags)
{
    CInstCustom::SetInputType(index, kind);
    if (updateFlags) {
        m_flags = kind == kKindTemplate ? 0 : kFixedKind;
        if (kind == kKindStream)
            m_flags = kFixedKind | kStreamAdaptive;
    }
    if (kind == kKindStream) {
        // The relink starts directly at the outer connector, so it reaches what is linked outside
        // without passing through this component's own L2R_ReLink.
        if (m_pParent && m_outIndex != -1)
            m_pParent->m_outputs.GetAt(m_outIndex)->L2R_ReLink(NewUniqueId());
    } else if (kind == kKindTemplate && index == 0) {
        if (InputConnector* input0 = GetInputConnector(0)) {
            // A template settles at once if its source has a kind: fed by Mono it becomes Mono,
            // and with the flags cleared it can still go back. With no source, or a source that is
            // itself a template, it stays a template.
            const int source = input0->GetSourceType(NewUniqueId());
            if (source != kKindNone && source != kKindTemplate)
                kind = source;
            CInstCustom::SetInputType(0, kind);
        }
    }
    RealignModuleOutputs();
}

// Lets the generic output follow its links: a template takes its source's kind, and a kind that is
// not fixed returns to template when no link is left on either side. A fixed kind is not changed
// here, whatever happens to its links.
void CInstAllOut::InputLinksChanged(int /*index*/)
{
    if (GetTypeId() != kGenericModuleOutputId)
        return;
    InputConnector* input0 = GetInputConnector(0);
    if (!input0)
        return;
    if (input0->GetType() == kKindTemplate) {
        const int source = input0->GetSourceType(NewUniqueId());
        if (source != kKindNone && source != kKindTemplate) {
            input0->SetType(source);
            // The flag is added without kFixedKind, so the kind remains one that the branch below
            // can give up.
            if (IsStreamAdaptiveKind(source))
                m_flags |= kStreamAdaptive;
        }
    } else if (!(m_flags & kFixedKind) && input0->GetLinkCount() == 0) {
        // A missing outer connector counts as unlinked. One that still has links outside keeps the
        // kind, even though nothing feeds the input any more.
        OutputConnector* outer = m_pParent ? m_pParent->FindOuterOutput(this) : nullptr;
        if (!outer || outer->GetLinkCount() == 0) {
            input0->SetType(kKindTemplate);
            // Clears kStreamAdaptive as well, so the next link decides afresh whether the input
            // follows streams.
            m_flags = 0;
        }
    }
    RealignModuleOutputs();
}

// ---- Names, copies, payload ----

std::string CInstAllOut::GetDisplayName()
{
    return ModuleBoundaryDisplayName(GetTypeId());
}

std::string CInstAllOut::GetDescription()
{
    return "Output connector for a module";
}

CInstCustom* CInstAllOut::Clone(CInstModule* target)
{
    CInstCustom* copy = CInstCustom::Clone(target);
    if (!copy)
        return nullptr;
    // SetInputType brings the flags over as well as the type: Template leaves the copy with 0 and
    // Stream with both bits. A fixed kind that is not adaptive stays as the base class copied it.
    if (!(m_flags & kFixedKind))
        copy->SetInputType(0, kKindTemplate);
    else if (m_flags & kStreamAdaptive)
        copy->SetInputType(0, kKindStream);
    return copy;
}

void CInstAllOut::LoadData(CArchive& ar, int version)
{
    if (GetTypeId() != kGenericModuleOutputId)
        return;
    // The kind is read even if input 0 is missing, so the flags after it are still found in the
    // right place. SetType avoids the relinks that SetInputType would start during a load.
    const int kind = CheckedConnectionKind(ar.ReadInt(), "module output kind");
    if (InputConnector* input = GetInputConnector(0))
        input->SetType(kind);
    // Data older than version 6 ends after the kind, and m_flags then keeps the value it had.
    if (version >= 6)
        m_flags = LoadedGenericFlags(ar.ReadByte(), version);
}

void CInstAllOut::SaveData(CArchive& ar)
{
    if (GetTypeId() != kGenericModuleOutputId)
        return;
    const InputConnector* input = GetInputConnector(0);
    // The kind takes four bytes here but one in the module input's payload. The cast has to match
    // ReadInt in LoadData, or the flags would be read from the wrong place. A missing input is
    // written as 0 to keep the layout.
    ar << static_cast<std::int32_t>(input ? input->GetType() : 0) << m_flags;
}

} // namespace korvane
