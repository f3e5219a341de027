/*
 * Reduces recorded graphics calls to the order in which marked things were painted: calls for A,
 * A, B, A give A, B, A.
 */
#include "support/PaintSequence.h"

namespace korvane::test {

std::vector<std::string> PaintSequence(const std::vector<std::string>& calls, const PaintMarkers& markers)
{
    std::vector<std::string> names;
    for (const std::string& call : calls)
        for (const auto& [name, text] : markers)
            if (call.find(text) != std::string::npos) {
                // A call without a marker adds nothing, so it does not split a run.
                if (names.empty() || names.back() != name)
                    names.push_back(name);
                // The first marker in the list wins a call that holds several.
                break;
            }
    return names;
}

std::pair<std::string, std::string> CaptionMarker(const std::string& caption)
{
    // The closing quote keeps "Mix" from matching "Mixer".
    return {caption, "DrawString(\"" + caption + "\""};
}

} // namespace korvane::test
