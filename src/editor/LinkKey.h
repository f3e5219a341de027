#pragma once
// LinkKey: names a link without holding it, by the components at its ends and their connector indices, so that an
// undo step finds the link again after it was destroyed and made anew. The start index is in the start component's
// connector numbering (its input count plus the output's index), the end index is the input's index. A cleared key
// has null handles and both indices -1. Keys are equal when their components and indices are (the handles' flag
// bytes do not count).
#include "editor/ComponentHandle.h"
#include "platform/graphics/GraphicsTypes.h"

#include <cstdint>

namespace korvane {

class LinkHandle;

class LinkKey {
public:
    LinkKey() = default;
    LinkKey(CInstCustom* startComponent, std::uint8_t startFlag, int startIndex, CInstCustom* endComponent,
            std::uint8_t endFlag, int endIndex);

    // The key of the link's ends; a cleared key for a null link.
    static LinkKey FromLink(const LinkHandle& link);

    void Clear();
    friend bool operator==(const LinkKey& a, const LinkKey& b)
    {
        return a.start == b.start && a.end == b.end && a.startIndex == b.startIndex && a.endIndex == b.endIndex;
    }

    // The centres of the connectors' hit squares, in pixels.
    graphics::PointF GetStartPoint(float s) const;
    graphics::PointF GetEndPoint(float s) const;

    ComponentHandle start;
    ComponentHandle end;
    int startIndex = -1;
    int endIndex = -1;
};

} // namespace korvane
