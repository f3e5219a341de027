// The module's outer connectors: created for the inner module inputs and outputs, numbered and placed by the inner
// components' block positions, and kept at one connection kind with their inner partners, including the generic
// kinds Template (20, takes the kind of what is linked) and Stream (39, takes the audio kind of what is linked).
#include "model/modules/CInstModule.h"

#include "model/modules/CInstAllIn.h"
#include "model/modules/CInstAllOut.h"
#include "model/connectors/GenericConnectorFlags.h"
#include "model/connectors/InputConnector.h"
#include "model/modules/ModulePanelGui.h"
#include "model/connectors/OutputConnector.h"
#include "registry/ConnectionKind.h"
#include "registry/ConnectionTypeRecord.h"

#include <algorithm>
#include <cmath>

namespace korvane {

namespace {

// Orders the inner components by their block positions (top, then left, at scale 1.0), keeping the array order
// of equal positions, and moves the outer connectors of the same positions with them.
template <typename Inner, typename Connector>
void SortByBlockPosition(CArray<Inner*>& inner, CArray<std::unique_ptr<Connector>>& outer)
{
    // An entry binds each inner component to its outer connector so that sorting cannot separate
    // them. It also owns the connector while the two arrays are emptied and refilled.
    struct Entry {
        int top;
        int left;
        Inner* inner;
        std::unique_ptr<Connector> outer;
    };
    // The two arrays are parallel; anything else is an inconsistency that faults like an array index.
    if (outer.GetSize() != inner.GetSize())
        throw CInvalidArgException("module connector arrays of unequal length");
    std::vector<Entry> entries;
    for (int i = 0; i < inner.GetSize(); ++i) {
        int left = 0, top = 0, width = 0, height = 0;
        // Every rectangle is read once, before the sort, so the comparison works on fixed numbers.
        // The entry at i must be non-null here, which is why LayoutConnectors removes nulls first.
        inner[i]->GetScreenRect(left, top, width, height, 1.0f);
        entries.push_back({top, left, inner[i], std::move(outer[i])});
    }
    // Blocks at (top 10, left 50), (top 10, left 20) and (top 4, left 90) come out as third,
    // second, first: top decides, and left only breaks a tie.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    // The connectors have already been moved into the entries, so clearing outer drops only
    // emptied pointers and destroys no connector.
    inner.RemoveAll();
    outer.RemoveAll();
    for (Entry& entry : entries) {
        inner.Add(entry.inner);
        outer.Add(std::move(entry.outer));
    }
}

template <typename T>
void RemoveNullEntries(CArray<T>& array)
{
    // Each array is cleaned on its own. A null on one side only therefore leaves unequal lengths,
    // which SortByBlockPosition answers with an exception.
    std::erase_if(array.Items(), [](const T& item) { return !item; });
}

bool HasLinks(const InputConnector& connector)
{
    return connector.GetLinkCount() > 0;
}

bool HasLinks(const OutputConnector& connector)
{
    return connector.GetLinkCount() > 0;
}

// The kind of a generic pair after a change: Template adopts a kind only while exactly one of the two sides is
// linked (asking the linked side), and any other kind returns to Template, clearing the flags, when neither is.
template <typename Inner, typename Inside, typename Outside, typename AskOutside, typename AskInside>
int GenericPairKind(int kind, Inner& inner, const Inside& inside, const Outside& outside, bool engine,
                    AskOutside&& askOutside, AskInside&& askInside)
{
    // A Template pair with both sides linked, or with neither, stays Template, and so does one
    // without an engine. The result of a query may still be kKindNone, which the callers turn back
    // into Template.
    if (kind == kKindTemplate) {
        if (!HasLinks(inside))
            return HasLinks(outside) && engine ? askOutside() : kind;
        return !HasLinks(outside) && engine ? askInside() : kind;
    }
    if (HasLinks(inside) || HasLinks(outside))
        return kind;
    // This clears the whole flag field of the inner component, including the kStreamAdaptive bit
    // that InputLinksChanged and OutputLinksChanged set when a kind was adopted.
    inner.m_flags = 0;
    return kKindTemplate;
}

// Takes entry index out of both parallel arrays and hands over the connector.
template <typename Inner, typename Connector>
std::unique_ptr<Connector> TakeBoundaryEntry(CArray<Inner*>& inner, CArray<std::unique_ptr<Connector>>& outer,
                                             int index)
{
    // The connector must be moved out before RemoveAt, which would otherwise destroy it with its
    // array slot. The inner pointer is only dropped from the array, not deleted.
    std::unique_ptr<Connector> connector = std::move(outer.GetAt(index));
    inner.RemoveAt(index);
    outer.RemoveAt(index);
    return connector;
}

// Puts both back at the index, or at the end when the index lies past it.
template <typename Inner, typename Connector>
void InsertBoundaryEntry(CArray<Inner*>& inner, CArray<std::unique_ptr<Connector>>& outer, int index, Inner* entry,
                         std::unique_ptr<Connector> connector)
{
    // With three entries an index of 7 becomes 3, which appends. Both arrays have the same length
    // beforehand, so the separate clamps choose the same slot and the pair stays aligned.
    outer.InsertAt(std::min(index, outer.GetSize()), std::move(connector));
    inner.InsertAt(std::min(index, inner.GetSize()), entry);
}

} // namespace

// ---- Creating the boundary ----

CInstAllIn* CInstModule::AddModuleInput(int kind, ComponentTypeRecord* type, int x, int y)
{
    // The inner component is created and returned even when the kind has no input prototype. It
    // then gets no outer connector and no place in m_innerInputs, so the layout and kind updates
    // pass it by.
    auto* inner = new CInstAllIn(m_pSynth, this, type, x, y);
    if (!GetInputPrototype(kind))
        return inner;
    const int n = m_innerInputs.GetSize();
    // The count before adding serves as the new index, and rows are two units apart starting at 2:
    // the first connector gets y 2, the second 4, the third 6.
    auto connector = std::make_unique<InputConnector>(this, -1, 2 * n + 2);
    connector->SetType(kind);
    connector->m_index = static_cast<std::uint8_t>(n);
    inner->SetModuleInputIndex(n);
    // Both arrays grow together, because all later code pairs m_inputs[i] with m_innerInputs[i].
    m_inputs.Add(std::move(connector));
    m_innerInputs.Add(inner);
    return inner;
}

CInstAllOut* CInstModule::AddModuleOutput(int kind, ComponentTypeRecord* type, int x, int y)
{
    auto* inner = new CInstAllOut(m_pSynth, this, type, x, y);
    // As with inputs, a kind without a prototype yields an inner component that has no outer
    // partner.
    if (!GetOutputPrototype(kind))
        return inner;
    const int n = m_innerOutputs.GetSize();
    auto connector = std::make_unique<OutputConnector>(this, 5, 2 * n + 2, kind);
    connector->SetType(kind);
    connector->m_index = static_cast<std::uint8_t>(n);
    inner->SetModuleOutputIndex(n);
    m_outputs.Add(std::move(connector));
    m_innerOutputs.Add(inner);
    return inner;
}

std::unique_ptr<InputConnector> CInstModule::TakeModuleInput(int index)
{
    // Ownership of the connector passes to the caller, who can hand it back through
    // RestoreModuleInput. The layout then closes the gap, so indices held from before the call may
    // name other connectors.
    auto connector = TakeBoundaryEntry(m_innerInputs, m_inputs, index);
    LayoutConnectors();
    return connector;
}

void CInstModule::RestoreModuleInput(int index, std::unique_ptr<InputConnector> connector, CInstAllIn* inner)
{
    // The layout that follows sorts by block position, so the index only decides the order among
    // inner components that share the same top and left.
    InsertBoundaryEntry(m_innerInputs, m_inputs, index, inner, std::move(connector));
    LayoutConnectors();
}

std::unique_ptr<OutputConnector> CInstModule::TakeModuleOutput(int index)
{
    // The connector leaves the module alive and owned by the caller, while the remaining outputs
    // are renumbered.
    auto connector = TakeBoundaryEntry(m_innerOutputs, m_outputs, index);
    LayoutConnectors();
    return connector;
}

void CInstModule::RestoreModuleOutput(int index, std::unique_ptr<OutputConnector> connector, CInstAllOut* inner)
{
    InsertBoundaryEntry(m_innerOutputs, m_outputs, index, inner, std::move(connector));
    LayoutConnectors();
}

// ---- Layout ----

void CInstModule::LayoutConnectors()
{
    // Nulls go first because the sort dereferences each inner component. Sorting must then precede
    // the numbering, since the index k becomes connector index, row and inner module input index
    // at once.
    RemoveNullEntries(m_inputs);
    RemoveNullEntries(m_innerInputs);
    SortByBlockPosition(m_innerInputs, m_inputs);
    for (int k = 0; k < m_innerInputs.GetSize(); ++k) {
        InputConnector& connector = *m_inputs[k];
        connector.m_index = static_cast<std::uint8_t>(k);
        connector.m_x = static_cast<std::int16_t>(m_bodyLeft);
        connector.m_y = static_cast<std::int16_t>(2 * k + 2);
        m_innerInputs[k]->SetModuleInputIndex(k);
    }

    RemoveNullEntries(m_outputs);
    RemoveNullEntries(m_innerOutputs);
    SortByBlockPosition(m_innerOutputs, m_outputs);
    // Outputs sit on the right edge, so their x depends on the current width. Code that changes
    // the width has to run this layout afterwards, as SetSize does.
    const int width = GetWidth();
    for (int k = 0; k < m_innerOutputs.GetSize(); ++k) {
        OutputConnector& connector = *m_outputs[k];
        connector.m_index = static_cast<std::uint8_t>(k);
        connector.m_x = static_cast<std::uint8_t>(width + m_bodyLeft);
        connector.m_y = static_cast<std::uint8_t>(2 * (k + 1));
        m_innerOutputs[k]->SetModuleOutputIndex(k);
    }

    const int rows = std::max(m_innerInputs.GetSize(), m_innerOutputs.GetSize());
    const int height = GetHeight();
    // The height only ever grows here. With five inputs and two outputs the rows need 2 * 5 + 2 =
    // 12, so a height of 8 becomes 12 while a height of 20 stays.
    const int needed = std::max(height, 2 * rows + 2);
    if (needed != height) {
        SetSizeInEffect(GetWidth(), needed);
        if (m_pShownPanel)
            m_pShownPanel->UpdateLayout();
    }
}

void CInstModule::SetSize(float width, float height)
{
    // The width passed in counts two units more than the one kept: 10.0 gives 8. LoadRecordTail
    // adds the same 2.0 before calling, so a loaded width survives the round trip.
    int newWidth = static_cast<int>(std::trunc(width - 2.0f));
    // Without a shown panel the requested height is ignored and starts at 3. The row minimum below
    // may raise it, for example to 8 with three rows.
    int newHeight = m_pShownPanel ? static_cast<int>(std::trunc(height)) : 3;
    const int rows = std::max(m_innerInputs.GetSize(), m_innerOutputs.GetSize());
    newWidth = std::max(newWidth, 2);
    newHeight = std::max(newHeight, 2 * rows + 2);
    SetSizeInEffect(newWidth, newHeight);
    if (m_pShownPanel)
        m_pShownPanel->UpdateLayout();
    // This comes last because the x of the outputs is derived from the width just set.
    LayoutConnectors();
}

// ---- Kinds ----

void CInstModule::UpdateInputConnectorKinds()
{
    for (int i = 0; i < m_innerInputs.GetSize(); ++i) {
        CInstAllIn* inner = m_innerInputs[i];
        if (!inner)
            continue;
        OutputConnector& output0 = *inner->m_outputs.GetAt(0);
        InputConnector& outer = *m_inputs.GetAt(i);
        int kind = output0.GetType();
        // For an input the inside is the inner component's output 0 and the outside is the outer
        // connector. The outside is asked for its source, the inside for what it is linked to.
        if (inner->IsOutputTemplate(0)) {
            kind = GenericPairKind(
                kind, *inner, output0, outer, m_pSynth != nullptr,
                [&] { return outer.GetSourceType(NewUniqueId()); },
                [&] { return output0.L2R_GetLinkedType(NewUniqueId()); });
        } else if (inner->IsFixedAudioKind()) {
            outer.R2L_SetInOutType(NewUniqueId(), kind);
        }
        // Neither side may be left without a kind, and both get the same one, which keeps the pair
        // consistent.
        if (kind == kKindNone)
            kind = kKindTemplate;
        outer.SetType(kind);
        output0.SetType(kind);
    }
}

void CInstModule::UpdateOutputConnectorKinds()
{
    for (int i = 0; i < m_innerOutputs.GetSize(); ++i) {
        CInstAllOut* inner = m_innerOutputs[i];
        if (!inner)
            continue;
        InputConnector& input0 = *inner->m_inputs.GetAt(0);
        OutputConnector& outer = *m_outputs.GetAt(i);
        int kind = input0.GetType();
        if (inner->IsInputStream(0)) {
            // The input is reset to Stream before relinking, so a kind adopted from an earlier
            // link does not persist. Whatever the relink leaves in input0 is read back as the
            // current kind.
            input0.SetType(kKindStream);
            outer.L2R_ReLink(NewUniqueId());
            kind = input0.GetType();
            if ((!HasLinks(outer) || kind == kKindStream) && m_pSynth)
                input0.R2L_SetInOutType(NewUniqueId(), kind);
        } else if (inner->IsFixedAudioKind()) {
            input0.R2L_SetInOutType(NewUniqueId(), kind);
        }
        // This is a separate test, not another else branch, so it works on the kind left by the
        // steps above. The directions mirror the inputs: the outer output looks at its linked
        // targets, input 0 at its source.
        if (inner->IsInputTemplate(0)) {
            kind = GenericPairKind(
                kind, *inner, input0, outer, m_pSynth != nullptr,
                [&] { return outer.L2R_GetLinkedType(NewUniqueId()); },
                [&] { return input0.GetSourceType(NewUniqueId()); });
        }
        if (kind == kKindNone)
            kind = kKindTemplate;
        outer.SetType(kind);
        input0.SetType(kind);
    }
}

void CInstModule::InputLinksChanged(int index)
{
    CInstAllIn* inner = m_innerInputs.GetAt(index);
    OutputConnector* output0 = inner ? inner->GetOutputConnector(0) : nullptr;
    // Adoption happens here, ahead of the general update, because only this path also sets
    // kStreamAdaptive. It does not check for inner links, unlike GenericPairKind, which afterwards
    // keeps the adopted kind while either side is linked.
    if (output0 && IsInputTemplate(static_cast<std::int16_t>(index)) && output0->GetType() == kKindTemplate) {
        const int kind = m_inputs.GetAt(index)->GetSourceType(NewUniqueId());
        if (kind != kKindTemplate && kind != kKindNone) {
            output0->SetType(kind);
            if (IsStreamAdaptiveKind(kind))
                inner->m_flags |= kStreamAdaptive;
        }
    }
    UpdateInputConnectorKinds();
}

void CInstModule::OutputLinksChanged(int index)
{
    CInstAllOut* inner = m_innerOutputs.GetAt(index);
    if (!inner)
        return;
    // A Stream output is handled completely by the relink call and returns, so
    // UpdateOutputConnectorKinds is not run from here.
    if (IsOutputStream(static_cast<std::int16_t>(index))) {
        inner->SetInputTypeAndRelink(0, kKindStream, false);
        return;
    }
    InputConnector* input0 = inner->GetInputConnector(0);
    if (input0 && IsOutputTemplate(static_cast<std::int16_t>(index)) && input0->GetType() == kKindTemplate) {
        const int kind = m_outputs.GetAt(index)->L2R_GetLinkedType(NewUniqueId());
        // Template and None carry no information to adopt, so the pair is left for the general
        // update to decide.
        if (kind != kKindTemplate && kind != kKindNone) {
            input0->SetType(kind);
            if (IsStreamAdaptiveKind(kind))
                inner->m_flags |= kStreamAdaptive;
        }
    }
    UpdateOutputConnectorKinds();
}

bool CInstModule::HasPinWithGlyph(int glyphId)
{
    // Glyph ids above 5 lie one higher than the kind they match: 8 looks for kind 7. Glyphs 5 and
    // 6 both look for kind 5.
    const int kind = glyphId > 5 ? glyphId - 1 : glyphId;
    for (auto& input : m_inputs) {
        if (input && input->GetType() == kind)
            return true;
    }
    for (auto& output : m_outputs) {
        if (output && output->GetType() == kind)
            return true;
    }
    return false;
}

} // namespace korvane
