/*
 * Builds keys from live links and turns a key back into pixel positions through its two component
 * handles. FromLink reads the link once; afterwards the key needs only the components, not the
 * link.
 */
#include "editor/LinkKey.h"

#include "editor/LinkHandle.h"
#include "model/CInstCustom.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/links/CLink.h"

namespace korvane {

LinkKey::LinkKey(CInstCustom* startComponent, std::uint8_t startFlag, int startIndex, CInstCustom* endComponent,
                 std::uint8_t endFlag, int endIndex)
    : start(startComponent), end(endComponent), startIndex(startIndex), endIndex(endIndex)
{
    start.flag = startFlag;
    end.flag = endFlag;
}

LinkKey LinkKey::FromLink(const LinkHandle& link)
{
    const CLink* pLink = link.GetLink();
    const OutputConnector* output = pLink ? pLink->GetStart() : nullptr;
    const InputConnector* input = pLink ? pLink->GetEnd() : nullptr;
    // A link lacking either end gives the same cleared key as a null link, so no key is half
    // filled.
    if (!output || !input)
        return {};
    CInstCustom* startOwner = output->GetOwner();
    const int inputs = startOwner ? startOwner->GetInputCount() : 0;
    // Outputs are numbered after the inputs: output 1 of a component with 3 inputs gets start
    // index 4.
    return {startOwner, 0, inputs + output->m_index, input->GetOwner(), 0, input->m_index};
}

void LinkKey::Clear()
{
    *this = LinkKey();
}

graphics::PointF LinkKey::GetStartPoint(float s) const
{
    return start.GetConnectorCentre(startIndex, s);
}

graphics::PointF LinkKey::GetEndPoint(float s) const
{
    return end.GetConnectorCentre(endIndex, s);
}

} // namespace korvane
