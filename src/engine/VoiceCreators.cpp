#include "engine/VoiceCreators.h"

#include "engine/CInstMidiToPoly.h"
#include "engine/CInstPolyToMono.h"
#include "engine/CInstRunOnce.h"

namespace korvane {

namespace {

constexpr ComponentCreatorEntry kCreators[] = {
    {8, CreateComponent<CInstPolyToMono>},
    {13, CreateComponent<CInstMidiToPoly>},
    {145, CreateComponent<CInstRunOnce>},
};

} // namespace

ComponentFactorySlice VoiceCreators()
{
    return kCreators;
}

} // namespace korvane
