/*
 * Pairs numeric component identifiers with the functions that create the voice components, for the
 * factory to look up through the returned slice.
 */
#include "engine/VoiceCreators.h"

#include "engine/CInstMidiToPoly.h"
#include "engine/CInstPolyToMono.h"
#include "engine/CInstRunOnce.h"
#include "engine/CInstVoicesToPoly.h"

namespace korvane {

namespace {

constexpr ComponentCreatorEntry kCreators[] = {
    {8, CreateComponent<CInstPolyToMono>},
    {13, CreateComponent<CInstMidiToPoly>},
    {145, CreateComponent<CInstRunOnce>},
    {366, CreateComponent<CInstVoicesToPoly>},
};

} // namespace

ComponentFactorySlice VoiceCreators()
{
    // Refers to a constant table with static storage.
    return kCreators;
}

} // namespace korvane
