#pragma once
// The window-area question put to several sources in order: each is asked with the caller's values as given; the
// first that answers true ends the search with its values; when none does, the caller's values are restored.
#include <span>

namespace korvane {

template <typename Source>
bool AskWindowArea(std::span<Source* const> sources, int wave, float& x, float& y, float& width, float& height)
{
    const float x0 = x, y0 = y, width0 = width, height0 = height;
    const auto restore = [&] {
        x = x0;
        y = y0;
        width = width0;
        height = height0;
    };
    for (Source* source : sources) {
        restore();
        if (source->R2L_GetWndArea(wave, x, y, width, height))
            return true;
    }
    restore();
    return false;
}

} // namespace korvane
