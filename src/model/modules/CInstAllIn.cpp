/*
 * Carries requests made inside a module out to its paired outer input connector, and keeps the
 * connection kinds on both sides in step. A plain pull goes through Forward, which finds the
 * connector with OuterInput and falls back to an empty value when there is none. The pairing rests
 * on m_inIndex, so the module must assign it before the first pull; undo moves ownership of the
 * outer connector between the module and this component. Kinds are steered by the flags kFixedKind
 * and kStreamAdaptive, which SetOutputType, OutputLinksChanged and LoadData write and the kind
 * tests read.
 */
#include "model/modules/CInstAllIn.h"

#include "model/modules/CInstModule.h"
#include "model/connectors/GenericConnectorFlags.h"
#include "model/connectors/InputConnector.h"
#include "model/modules/ModuleBoundaryTypes.h"
#include "model/connectors/OutputConnector.h"
#include "platform/MessageBox.h"
#include "registry/ConnectionKind.h"

namespace korvane {

// ---- CModuleInputBase ----

CModuleInputBase::CModuleInputBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCustom(synth, parent, type, x, y)
{
}

// Deleting a connector still held in m_pRemovedConnector needs the complete InputConnector type,
// which this file includes.
CModuleInputBase::~CModuleInputBase() = default;

void CModuleInputBase::SetModuleInputIndex(int index)
{
    m_inIndex = index;
}

void CModuleInputBase::DetachLinks()
{
    CInstCustom::DetachLinks();
    // Without an index or a module there is no outer connector to take. Nothing is then held, and
    // AttachLinks brings back the own links alone.
    if (m_inIndex == -1 || !m_pParent)
        return;
    // The links are unhooked while the connector still stands in the module's list, because
    // m_inIndex finds it only there. The index itself is not changed here, so AttachLinks can name
    // the same place when it gives the connector back.
    m_pParent->m_inputs.GetAt(m_inIndex)->DetachLinks();
    m_pRemovedConnector = m_pParent->TakeModuleInput(m_inIndex);
}

void CModuleInputBase::AttachLinks()
{
    if (m_inIndex != -1 && m_pRemovedConnector && m_pParent) {
        // The raw pointer is taken before the move empties m_pRemovedConnector. The outer links
        // are attached only once the module owns the connector again.
        InputConnector* outer = m_pRemovedConnector.get();
        // Every module input component is a CInstAllIn (or one of its proxies).
        m_pParent->RestoreModuleInput(m_inIndex, std::move(m_pRemovedConnector), static_cast<CInstAllIn*>(this));
        outer->AttachLinks();
    }
    // The own links come back even when no outer connector was held, so that none stays half detached.
    for (auto& output : m_outputs)
        output->AttachLinks();
}

// ---- CInstAllIn ----

CInstAllIn::CInstAllIn(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CModuleInputBase(synth, parent, type, x, y)
{
}

bool CInstAllIn::IsAttachedProxy()
{
    return false;
}

// Looks the connector up on each call instead of keeping a pointer, since undo can take it out of
// the module and put it back.
InputConnector* CInstAllIn::OuterInput(const char* message)
{
    if (m_inIndex == -1) {
        // Going on would index the connector array with -1: the pull answers its empty value instead.
        ShowMessage(message);
        return nullptr;
    }
    // Unlike an unset index, a missing module is not reported: the caller just gets null.
    if (!m_pParent)
        return nullptr;
    return m_pParent->m_inputs.GetAt(m_inIndex).get();
}

namespace {
// Each of these texts serves at least two pulls, so the name shown narrows the caller down without
// settling it. An unset index in R2L_GetInt or R2L_GetFont, for example, shows the R2L_GetFloat
// text.
constexpr const char* kCompileMessage = "CInstAllIn::R2L_Compile> m_inIndex==-1";
constexpr const char* kFloatMessage = "CInstAllIn::R2L_GetFloat> m_inIndex==-1";
constexpr const char* kColorMessage = "CInstAllIn::R2L_GetColor> m_inIndex==-1";
constexpr const char* kBitmapMessage = "CInstAllIn::R2L_GetKVBitmap> m_inIndex==-1";
constexpr const char* kMemMessage = "CInstAllIn::R2L_GetMemArray> m_inIndex==-1";
} // namespace

void CInstAllIn::R2L_SetCapture(int wave, CLink*, int)
{
    // The link stops here: the outer connector is told only the wave.
    Forward(kCompileMessage, [&](InputConnector& c) { c.R2L_SetCapture(wave); });
}

void CInstAllIn::R2L_ReleaseCapture(int wave, int)
{
    Forward(kCompileMessage, [&](InputConnector& c) { c.R2L_ReleaseCapture(wave); });
}

// The connector number is unnamed here and in the other forwards because this component stands for
// a single outer connector, already chosen by m_inIndex.
float CInstAllIn::R2L_GetFloat(int wave, int)
{
    return Forward(kFloatMessage, [&](InputConnector& c) { return c.R2L_GetFloat(wave); });
}

int CInstAllIn::R2L_GetInt(int wave, int)
{
    return Forward(kFloatMessage, [&](InputConnector& c) { return c.R2L_GetInt(wave); });
}

std::string CInstAllIn::R2L_GetString(int wave, int, void*)
{
    return Forward("CInstAllIn::R2L_GetString> m_inIndex==-1",
                   [&](InputConnector& c) { return c.R2L_GetString(wave); });
}

graphics::RectF* CInstAllIn::R2L_GetArea(int wave, int)
{
    return Forward("CInstAllIn::R2L_GetArea> m_inIndex==-1", [&](InputConnector& c) { return c.R2L_GetArea(wave); });
}

Colour CInstAllIn::R2L_GetColor(int wave, int)
{
    return Forward(kColorMessage, [&](InputConnector& c) { return c.R2L_GetColor(wave); });
}

graphics::Pen* CInstAllIn::R2L_GetPen(int wave, float scale, int)
{
    return Forward("CInstAllIn::R2L_GetPen> m_inIndex==-1",
                   [&](InputConnector& c) { return c.R2L_GetPen(wave, scale); });
}

bool CInstAllIn::R2L_GetBoolean(int wave, int)
{
    return Forward("CInstAllIn::R2L_GetBoolean> m_inIndex==-1",
                   [&](InputConnector& c) { return c.R2L_GetBoolean(wave); });
}

graphics::Font* CInstAllIn::R2L_GetFont(int wave, float scale, int)
{
    return Forward(kFloatMessage, [&](InputConnector& c) { return c.R2L_GetFont(wave, scale); });
}

CKVBitmap* CInstAllIn::R2L_GetKVBitmap(int wave, int)
{
    return Forward(kBitmapMessage, [&](InputConnector& c) { return c.R2L_GetKVBitmap(wave); });
}

graphics::StringFormat* CInstAllIn::R2L_GetStringFormat(int wave, int)
{
    return Forward("CInstAllIn::R2L_BusGetArea> m_inIndex==-1",
                   [&](InputConnector& c) { return c.R2L_GetStringFormat(wave); });
}

CFloatBuffer* CInstAllIn::R2L_GetGraph(int wave, int)
{
    return Forward(kBitmapMessage, [&](InputConnector& c) { return c.R2L_GetGraph(wave); });
}

CInstCustom* CInstAllIn::R2L_GetInstCustom(int wave, int)
{
    return Forward("CInstAllIn::R2L_GetInstCustom> m_inIndex==-1",
                   [&](InputConnector& c) { return c.R2L_GetInstCustom(wave); });
}

void CInstAllIn::R2L_Invalidate(int wave, int)
{
    Forward(kFloatMessage, [&](InputConnector& c) { c.R2L_Invalidate(wave); });
}

void CInstAllIn::R2L_InvalidateArea(int wave, graphics::Region* region, int)
{
    Forward(kFloatMessage, [&](InputConnector& c) { c.R2L_InvalidateArea(wave, region); });
}

void CInstAllIn::R2L_PresetChange(float value, CInstCustom* component, int)
{
    Forward("CInstAllIn::R2L_PresetChange> m_inIndex==-1",
            [&](InputConnector& c) { c.R2L_PresetChange(value, component); });
}

bool CInstAllIn::R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height, int)
{
    // The four references are captured by reference, so the outer connector fills the caller's own
    // variables. Without an outer connector they keep their old values, so the caller must look at
    // the result first.
    return Forward("CInstAllIn::R2L_GetWndArea> m_inIndex==-1",
                   [&](InputConnector& c) { return c.R2L_GetWndArea(wave, x, y, width, height); });
}

BitmapArrayValue* CInstAllIn::R2L_GetBitmapArray(int wave, int)
{
    return Forward("CInstAllIn::R2L_GetBitmapArray> m_inIndex==-1",
                   [&](InputConnector& c) { return c.R2L_GetBitmapArray(wave); });
}

graphics::Bitmap* CInstAllIn::R2L_GetBitmap(int wave, int)
{
    return Forward("CInstAllIn::R2L_GetBitmap> m_inIndex==-1",
                   [&](InputConnector& c) { return c.R2L_GetBitmap(wave); });
}

StringArrayValue* CInstAllIn::R2L_GetStringArray(int wave, int)
{
    return Forward("CInstAllIn::R2L_GetStringArray> m_inIndex==-1",
                   [&](InputConnector& c) { return c.R2L_GetStringArray(wave); });
}

IntArrayValue* CInstAllIn::R2L_GetIntArray(int wave, int)
{
    return Forward("CInstAllIn::R2L_GetIntArray> m_inIndex==-1",
                   [&](InputConnector& c) { return c.R2L_GetIntArray(wave); });
}

MemBuffer* CInstAllIn::R2L_GetMem(int wave, int)
{
    return Forward(kMemMessage, [&](InputConnector& c) { return c.R2L_GetMem(wave); });
}

MemArrayValue* CInstAllIn::R2L_GetMemArray(int wave, int)
{
    return Forward(kMemMessage, [&](InputConnector& c) { return c.R2L_GetMemArray(wave); });
}

graphics::RectF* CInstAllIn::R2L_GetViewArea(int wave, int)
{
    return Forward("CInstAllIn::R2L_GetViewArea> m_inIndex==-1",
                   [&](InputConnector& c) { return c.R2L_GetViewArea(wave); });
}

CDatabase* CInstAllIn::R2L_GetDataBase(int wave, int)
{
    return Forward("CInstAllIn::R2L_GetDataBase> m_inIndex==-1",
                   [&](InputConnector& c) { return c.R2L_GetDataBase(wave); });
}

float* CInstAllIn::R2L_GetColourMatrix(int wave, int)
{
    return Forward(kColorMessage, [&](InputConnector& c) { return c.R2L_GetColourMatrix(wave); });
}

void CInstAllIn::R2L_GetCompileInsts(int wave, ComponentList* list, int)
{
    Forward("CInstAllIn::R2L_GetCompileInsts> m_inIndex==-1",
            [&](InputConnector& c) { c.R2L_GetCompileInsts(wave, list); });
}

void CInstAllIn::R2L_BusGetNames(int wave, CStringArray* names, int)
{
    Forward("CInstAllIn::R2L_BusGetNames> m_inIndex==-1", [&](InputConnector& c) { c.R2L_BusGetNames(wave, names); });
}

// ---- Kinds ----

bool CInstAllIn::IsOutputTemplate(std::int16_t index)
{
    // A kind that was not fixed stays open to change, even after a link has settled it: with
    // m_flags 0 and output type Mono this is still true.
    return CInstCustom::IsOutputTemplate(index) || !(m_flags & kFixedKind);
}

bool CInstAllIn::IsOutputStream(std::int16_t index)
{
    // The flag outlasts the present type, so an adaptive output that has become Mono still counts
    // as a stream.
    return CInstCustom::IsOutputStream(index) || (m_flags & kStreamAdaptive);
}

bool CInstAllIn::IsGenericModuleInput(int)
{
    return GetTypeId() == kGenericModuleInputId;
}

bool CInstAllIn::IsFixedAudioKind()
{
    // An adaptive kind is ruled out even when kFixedKind is set with it, because its type can
    // still follow a request or a link.
    if (!(m_flags & kFixedKind) || (m_flags & kStreamAdaptive))
        return false;
    const OutputConnector* output = GetOutputConnector(0);
    const int kind = output ? output->GetType() : 0;
    return kind == kKindPoly || kind == kKindMono || kind == kKindMono4;
}

void CInstAllIn::RealignModuleInputs()
{
    if (m_pParent && m_pParent->m_pParent)
        m_pParent->UpdateInputConnectorKinds();
}

// An explicit choice of kind replaces both flags before anything else happens. Template gives 0,
// Mono gives kFixedKind alone, and Stream gives both bits. Choosing Mono for an output that was
// adaptive therefore ends its following of streams.
void CInstAllIn::SetOutputType(int index, int kind)
{
    m_flags = kind == kKindTemplate ? 0 : kFixedKind;
    if (kind == kKindStream)
        m_flags = kFixedKind | kStreamAdaptive;
    OutputConnector* output0 = GetOutputConnector(0);
    if (kind == kKindTemplate && index == 0 && output0) {
        // A template takes the kind of what it is linked to at once. Linked to Mono, it is set to
        // Mono while m_flags stays 0, so it can return to template when the links go.
        const int linked = output0->L2R_GetLinkedType(NewUniqueId());
        if (linked != kKindNone && linked != kKindTemplate)
            kind = linked;
        CInstCustom::SetOutputType(0, kind);
    }
    CInstCustom::SetOutputType(index, kind);
    if (kind == kKindStream && index == 0 && output0) {
        // The type is read again after the relink, because only an output that is still a stream
        // passes the stream kind on to the sources outside.
        output0->L2R_ReLink(NewUniqueId());
        InputConnector* outer = m_pParent ? m_pParent->FindOuterInput(this) : nullptr;
        if (output0->GetType() == kKindStream && outer)
            outer->R2L_SetInOutType(NewUniqueId(), kKindStream);
    }
    RealignModuleInputs();
}

// Lets the generic input follow its links. A template takes the linked kind, an adaptive output
// without links returns to a stream, and a kind that is not fixed returns to template once both
// sides are unlinked. A kind that is fixed and not adaptive matches none of these and stays.
void CInstAllIn::OutputLinksChanged(int /*index*/)
{
    if (GetTypeId() != kGenericModuleInputId)
        return;
    OutputConnector* output0 = GetOutputConnector(0);
    if (!output0)
        return;
    InputConnector* outer = m_pParent ? m_pParent->FindOuterInput(this) : nullptr;
    if (output0->GetType() == kKindTemplate) {
        const int linked = output0->L2R_GetLinkedType(NewUniqueId());
        if (linked != kKindNone && linked != kKindTemplate) {
            // Only kStreamAdaptive may be added here, never kFixedKind, so a kind taken from a
            // link can be given up again later.
            output0->SetType(linked);
            if (IsStreamAdaptiveKind(linked))
                m_flags |= kStreamAdaptive;
        }
    } else if ((m_flags & kStreamAdaptive) && output0->GetLinkCount() == 0) {
        // Losing the last inner link undoes what a request or link had settled: an output that had
        // become Mono is a stream again. The outer connector and its sources are told too,
        // otherwise the two sides of the boundary would differ.
        output0->SetType(kKindStream);
        if (outer) {
            outer->SetType(kKindStream);
            outer->R2L_SetInOutType(NewUniqueId(), kKindStream);
        }
    } else if (!(m_flags & kFixedKind) && output0->GetLinkCount() == 0 && (!outer || outer->GetLinkCount() == 0)) {
        // A remaining link on either side keeps the kind, so removing the inner link alone does
        // not reset an input that still has a source outside.
        output0->SetType(kKindTemplate);
        m_flags = 0;
    }
    RealignModuleInputs();
}

// Passes a kind request outward, but only through a stream or adaptive output; a fixed Mono output
// ends it here. The output and the outer connector take the kind before the sources outside are
// asked, so both already agree when the request reaches them.
void CInstAllIn::R2L_SetInOutType(int wave, int kind, int connector)
{
    InputConnector* outer = OuterInput("CInstAllIn::R2L_SetInOutType> m_inIndex==-1");
    if (!outer)
        return;
    OutputConnector* output = m_outputs.GetAt(ConnectorIndex(connector)).get();
    if (output->GetType() != kKindStream && !(m_flags & kStreamAdaptive))
        return;
    output->SetType(kind);
    outer->SetType(kind);
    outer->R2L_SetInOutType(wave, kind);
}

// ---- Names, copies, payload ----

std::string CInstAllIn::GetDisplayName()
{
    return ModuleBoundaryDisplayName(GetTypeId());
}

std::string CInstAllIn::GetDescription()
{
    return "Input connector for a module";
}

CInstCustom* CInstAllIn::Clone(CInstModule* target)
{
    CInstCustom* copy = CInstCustom::Clone(target);
    if (!copy)
        return nullptr;
    // The copy gets its flags by way of SetOutputType: Template clears them and Stream sets both
    // bits. A kind that is fixed and not adaptive is left as the base class copied it.
    if (!(m_flags & kFixedKind))
        copy->SetOutputType(0, kKindTemplate);
    else if (m_flags & kStreamAdaptive)
        copy->SetOutputType(0, kKindStream);
    return copy;
}

void CInstAllIn::LoadData(CArchive& ar, int version)
{
    if (GetTypeId() != kGenericModuleInputId)
        return;
    // The byte is read before the output is looked up, so a missing output does not shift the
    // fields after it. SetType is used because SetOutputType would rewrite the flags and start
    // relinks during the load.
    const int kind = CheckedConnectionKind(ar.ReadByte(), "module input kind");
    if (OutputConnector* output = GetOutputConnector(0))
        output->SetType(kind);
    // The fields come in the order SaveData writes them, and older data stops earlier: version 5
    // has the kind only, version 8 kind and flags, version 11 the label too.
    if (version >= 6)
        m_flags = LoadedGenericFlags(ar.ReadByte(), version);
    if (version >= 11)
        ar >> m_label;
}

void CInstAllIn::SaveData(CArchive& ar)
{
    if (GetTypeId() != kGenericModuleInputId)
        return;
    const OutputConnector* output = GetOutputConnector(0);
    // A missing output is still written as kind 0, which keeps the payload's layout. Typed inputs
    // write nothing, matching the early return in LoadData.
    ar << static_cast<std::uint8_t>(output ? output->GetType() : 0) << m_flags << m_label;
}

} // namespace korvane
