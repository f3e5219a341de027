// Painting a module's contents: its components in stacking order and the links between them.
#include "model/SchematicContainer.h"

#include "model/CInstCustom.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/links/CLink.h"
#include "model/links/LinkAppearance.h"
#include "model/modules/CInstModule.h"
#include "platform/graphics/Graphics.h"
#include "runtime/PluginMode.h"

#include <algorithm>

namespace korvane {

namespace {

// Linear search by pointer identity; a null component, as StartOf and EndOf can return, is found
// only if the list itself holds a null.
bool Holds(const ComponentList& list, const CInstCustom* component)
{
    return std::find(list.begin(), list.end(), component) != list.end();
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: spans 0 to
// 10 and 10 to 20 fail at 10 < 10.
bool Overlaps(const graphics::RectF& a, const graphics::RectF& b)
{
    return a.X < b.GetRight() && b.X < a.GetRight() && a.Y < b.GetBottom() && b.Y < a.GetBottom();
}

// Null when the link has no start connector, so callers must not dereference the result unchecked.
CInstCustom* StartOf(const CLink& link)
{
    return link.GetStart() ? link.GetStart()->GetOwner() : nullptr;
}

CInstCustom* EndOf(const CLink& link)
{
    return link.GetEnd() ? link.GetEnd()->GetOwner() : nullptr;
}

} // namespace

void SchematicContainer::PaintAll(graphics::Graphics* graphics, float scale, const ComponentList& drawList,
                                  const ComponentList& skipList, bool linkFilter, CInstCustom* drawAt,
                                  const graphics::RectF* clip, bool panelFlag, bool componentsFirst, bool noLinks)
{
    ComponentList components;
    // The draw list test sits in the loop condition, so the array is gathered only when no draw
    // list was given.
    for (int i = 0; drawList.empty() && i < m_components.GetSize(); ++i)
        components.push_back(m_components.GetAt(i).get());

    // An exported plug-in shows only its modules (their panels); the skip list plays no part there.
    if (PluginMode) {
        for (CInstCustom* component : drawList.empty() ? components : drawList)
            if (component->IsModule())
                component->Draw(graphics, scale, drawAt, clip);
        return;
    }

    // A draw list takes precedence over the skip list, and its own order becomes the painting
    // order.
    if (!drawList.empty())
        components = drawList;
    else if (!skipList.empty())
        std::erase_if(components, [&skipList](CInstCustom* component) { return Holds(skipList, component); });

    std::vector<CLink*> links;
    for (int i = 0; !noLinks && i < m_links.GetSize(); ++i) {
        CLink* link = m_links.GetAt(i).get();
        // One end in the draw list keeps a link, while one end in the skip list drops it: a link
        // from A to B stays for draw list {A} but goes for skip list {A}. With both lists empty
        // the filter changes nothing.
        if (linkFilter && !drawList.empty()) {
            if (!Holds(drawList, StartOf(*link)) && !Holds(drawList, EndOf(*link)))
                continue;
        } else if (linkFilter && !skipList.empty()) {
            if (Holds(skipList, StartOf(*link)) || Holds(skipList, EndOf(*link)))
                continue;
        }
        // A link wholly outside the clip would draw nothing there.
        if (clip && !Overlaps(LinkDrawingBounds(*link, scale), *clip))
            continue;
        links.push_back(link);
    }

    const auto paintComponents = [&] {
        for (CInstCustom* component : components) {
            // IsModule has to be tested first, because the static_cast is valid only for a module.
            if (panelFlag && component->IsModule() && static_cast<CInstModule*>(component)->IsPanelFree())
                component->DrawConnectors(graphics, scale);
            else
                component->Draw(graphics, scale, drawAt, clip);
        }
    };
    const auto paintLinks = [&] {
        for (CLink* link : links)
            link->Draw(graphics, scale, false, graphics::PointF{0.0f, 0.0f});
    };
    // Whatever is painted second lies on top where blocks and links cross.
    if (componentsFirst) {
        paintComponents();
        paintLinks();
    } else {
        paintLinks();
        paintComponents();
    }
}

} // namespace korvane
