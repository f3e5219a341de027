// The link edits a component handle offers on its connectors.
#include "editor/ComponentHandle.h"

#include "model/CInstCustom.h"
#include "model/SchematicContainer.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/links/CLink.h"
#include "model/links/LinkAppearance.h"
#include "model/modules/CInstModule.h"

namespace korvane {

namespace {

// Joins the link to the connector: appended, or put by its saved place when the position is 0 or more.
template <typename Connector>
void JoinAt(Connector& connector, CLink& link, std::uint8_t CLink::*place, int position)
{
    // The place has to be in the link before AddLink runs, since AddLink is handed the link but no
    // position.
    link.*place = static_cast<std::uint8_t>(position);
    connector.AddLink(&link, false, true);
}

// Answers null both for a missing connector and for one without links, so callers need a single
// test on the result.
CLink* LastLink(const InputConnector* input)
{
    return input && input->GetLinkCount() > 0 ? input->GetLink(input->GetLinkCount() - 1) : nullptr;
}

// Takes the link out of both connectors and its container, notifying both connectors; the caller holds it.
KeptLink Detached(CLink* link)
{
    if (!link)
        return nullptr;
    link->Detach(true);
    return KeptLink(link);
}

} // namespace

// Both connectors and the parent module are checked before anything is built, so a refused call
// returns an empty handle and leaves the design unchanged. A negative position leaves the joining
// to SetStart or SetEnd; 0 or more joins that end at the given place. The handle returned does not
// own the link; the parent's container does.
LinkHandle ComponentHandle::CreateLink(int outIndex, const ComponentHandle& end, int inIndex, bool notify,
                                       int startPosition, int endPosition) const
{
    OutputConnector* output = Output(outIndex);
    InputConnector* input = end.Input(inIndex);
    CInstModule* parent = component ? component->GetParent() : nullptr;
    if (!output || !input || !parent)
        return {};
    auto owned = std::make_unique<CLink>(parent);
    // The raw pointer is kept because the move into the container empties owned, while the result
    // still needs the link.
    CLink* link = owned.get();
    if (startPosition < 0) {
        link->SetStart(output);
    } else {
        // JoinAt touches only the saved place and the connector's list, so the link's own end
        // pointer is set here.
        link->m_pStart = output;
        JoinAt(*output, *link, &CLink::m_startPos, startPosition);
    }
    if (endPosition < 0) {
        link->SetEnd(input);
    } else {
        link->m_pEnd = input;
        JoinAt(*input, *link, &CLink::m_endPos, endPosition);
    }
    parent->GetContainer()->AddLink(std::move(owned));
    // Told last, when the link has both ends and an owner.
    if (notify) {
        input->LinksChanged();
        output->OutputLinksChanged();
        input->LinksChanged();
    }
    return LinkHandle(link);
}

// Moves the end of the last link at input a to input b of the other component; its start stays.
// Two inputs of one component are accepted, the same input is not. Swapping the two ends in a
// second call reverses the move as long as the link is still the last one at its new input.
bool ComponentHandle::MoveLastLinkEnd(int a, const ComponentHandle& other, int b) const
{
    if (!component || !other.component || (other.component == component && a == b))
        return false;
    InputConnector* from = component->GetInputConnectorAt(a);
    InputConnector* to = other.component->GetInputConnectorAt(b);
    SchematicContainer* source = ParentContainer();
    SchematicContainer* target = other.ParentContainer();
    CLink* link = LastLink(from);
    // LastLink gives null for a missing source connector too, which is why that connector has no
    // test of its own.
    if (!to || !link || !source || !target)
        return false;
    // From here until InsertLink the raw pointer is the link's only holder, so a return added in
    // between would leak it.
    const int index = source->RemoveLink(link);
    link->SetEnd(to);
    // The two components may lie in different modules, so the link's parent follows its new end.
    link->m_pParentInstCustom = other.component->GetParent();
    // Within one container the link keeps its index, so that moving it back restores the saved order.
    target->InsertLink(std::unique_ptr<CLink>(link), target == source ? index : -1);
    from->LinksChanged();
    to->LinksChanged();
    if (link->GetStart())
        link->GetStart()->OutputLinksChanged();
    return true;
}

bool ComponentHandle::MoveInputLink(int i, int from, int to) const
{
    InputConnector* input = Input(i);
    if (!input || !input->MoveLink(from, to))
        return false;
    input->LinksChanged();
    return true;
}

LinkHandle ComponentHandle::GetLastLink(int i) const
{
    return LinkHandle(LastLink(Input(i)));
}

KeptLink ComponentHandle::DetachLastLink(int i) const
{
    return Detached(LastLink(Input(i)));
}

bool ComponentHandle::ReattachLink(KeptLink link) const
{
    if (!link)
        return false;
    // The container takes it back.
    link.release()->Reattach();
    return true;
}

// Connector indices count the inputs first and the outputs after them: with 2 inputs, the output
// whose m_index is 1 has index 3. Of several links from the same output the first is found; -1
// means there is none.
int ComponentHandle::FindLinkOrder(int i, const ComponentHandle& start, int startIndex) const
{
    const InputConnector* input = Input(i);
    if (!input || !start.component)
        return -1;
    const int startInputs = start.GetInputCount();
    for (int k = 0; k < input->GetLinkCount(); ++k) {
        const OutputConnector* output = input->GetLink(k)->GetStart();
        if (output && output->GetOwner() == start.component && startInputs + output->m_index == startIndex)
            return k;
    }
    return -1;
}

LinkHandle ComponentHandle::FindLinkFrom(int i, const ComponentHandle& start, int startIndex) const
{
    const int order = FindLinkOrder(i, start, startIndex);
    // An order of 0 or more proves that Input(i) exists, so it is used without a test.
    return LinkHandle(order < 0 ? nullptr : Input(i)->GetLink(order));
}

KeptLink ComponentHandle::DetachLinkFrom(int i, const ComponentHandle& start, int startIndex) const
{
    return Detached(FindLinkFrom(i, start, startIndex).GetLink());
}

graphics::ARGB ComponentHandle::GetLinkColour(int i) const
{
    return LinkColour(Output(i));
}

} // namespace korvane
