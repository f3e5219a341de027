#pragma once
// The zooms a schematic view keeps, in pixels per grid unit: every zoom a view is given (stored with a module,
// read from the settings, asked for on the command line, reached with the wheel or the zoom keys) is kept within
// these bounds.
namespace korvane {

// The smallest zoom: one pixel per grid unit.
constexpr float kMinimumViewZoom = 1.0f;
// The largest zoom. The zoom slider ends at 200 pixels per grid unit and the wheel has no end of its own; 1000 is
// well above any zoom a user works at, yet keeps a view's pictures within what can be allocated and drawn (a
// stored 1e30 made every repaint take tens of seconds).
constexpr float kMaximumViewZoom = 1000.0f;

// The zoom as a view keeps it: NaN and anything below the minimum give the minimum, anything above the maximum
// (infinity too) the maximum.
constexpr float KeptViewZoom(float zoom)
{
    if (!(zoom > kMinimumViewZoom))
        return kMinimumViewZoom;
    return zoom < kMaximumViewZoom ? zoom : kMaximumViewZoom;
}

} // namespace korvane
