#pragma once
// Reading the order of a painting from the recorded graphics calls: each call that holds a marker's text stands
// for the marker's name, and a run of calls of one marker counts once.
#include <string>
#include <utility>
#include <vector>

namespace korvane::test {

// (name, text a recorded call holds when it belongs to that name)
using PaintMarkers = std::vector<std::pair<std::string, std::string>>;

// The names of the markers met in the calls, in order, repeats in a row counted once.
std::vector<std::string> PaintSequence(const std::vector<std::string>& calls, const PaintMarkers& markers);

// The marker of a block's caption label: its caption drawn as text.
std::pair<std::string, std::string> CaptionMarker(const std::string& caption);

} // namespace korvane::test
