#pragma once
// A drag of our text over the windows of other programs: DoDragDrop hands the pointer to it while it is outside our
// windows. The window system makes it (XDND on X11; none when headless). While it lives the text is offered to the
// other programs; when it goes it leaves the window it still is over and stops offering the text.
#include "platform/window/WindowTypes.h"

#include <cstdint>

namespace korvane {

class ForeignDrag {
public:
    virtual ~ForeignDrag() = default;
    // The pointer is at the screen point, outside our windows; the drag would have the effect (copy or move).
    // Answers the effect the window there last agreed to: NONE while it has not answered, when it refuses or when
    // no window there takes drops.
    virtual std::uint32_t MoveTo(POINT screen, std::uint32_t effect) = 0;
    // The pointer went back over our windows, or the drag was cancelled.
    virtual void Leave() = 0;
    // Drops on the window last moved over, waiting a bounded time for its answers; the effect it reports it took
    // (NONE when it refused, took nothing or did not answer).
    virtual std::uint32_t Drop() = 0;
};

} // namespace korvane
