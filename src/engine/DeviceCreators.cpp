/*
 * Maps numeric component identifiers to the functions that create the sound-card components and
 * hands the table out as a slice.
 */
#include "engine/DeviceCreators.h"

#include "engine/CInstASIOIn.h"
#include "engine/CInstASIOSoundOut.h"
#include "engine/CInstDirectSoundOut.h"
#include "engine/CInstSettings.h"

namespace korvane {

namespace {

constexpr ComponentCreatorEntry kCreators[] = {
    {158, CreateComponent<CInstASIOIn>},
    {160, CreateComponent<CInstASIOSoundOut>},
    {167, CreateComponent<CInstSettings>},
    {169, CreateComponent<CInstDirectSoundOut>},
};

} // namespace

ComponentFactorySlice DeviceCreators()
{
    // The table has static storage, so a slice referring to it stays valid.
    return kCreators;
}

} // namespace korvane
