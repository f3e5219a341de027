#pragma once
// A link out of both connectors and the container, owned by whoever took it out (an edit action of the undo history
// keeps one so). It is freed as a link that leaves is freed: once the pushes under way that may still walk it have
// ended (see CLink::Free).
#include <memory>

namespace korvane {

class CLink;

struct KeptLinkFree {
    void operator()(CLink* link) const;
};

using KeptLink = std::unique_ptr<CLink, KeptLinkFree>;

} // namespace korvane
