/*
 * Maps component type ids to the functions that create them; 401 and 419 both build a
 * CInstWirelessOut, while 402 builds a CInstWirelessIn.
 */
#include "model/wireless/WirelessCreators.h"

#include "model/wireless/CInstWirelessIn.h"
#include "model/wireless/CInstWirelessOut.h"

namespace korvane {

namespace {

constexpr ComponentCreatorEntry kCreators[] = {
    {401, CreateComponent<CInstWirelessOut>},
    {402, CreateComponent<CInstWirelessIn>},
    {419, CreateComponent<CInstWirelessOut>},
};

} // namespace

ComponentFactorySlice WirelessCreators()
{
    return kCreators;
}

} // namespace korvane
