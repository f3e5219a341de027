#include "components/data/DataCreators.h"

#include "components/data/ArrayComponents.h"
#include "components/data/BiquadResponse.h"
#include "components/data/CInstMemToMemArrayMipmap.h"
#include "components/data/GraphComponents.h"
#include "components/data/MemoryBuffers.h"

namespace korvane {

namespace {

constexpr ComponentCreatorEntry kCreators[] = {
    {87, CreateComponent<CInstFloatArray>},
    {147, CreateComponent<CInstGraphSort>},
    {148, CreateComponent<CInstGraphSum>},
    {168, CreateComponent<CInstGraphSection>},
    {178, CreateComponent<CInstGraphFft>},
    {182, CreateComponent<CInstGraphCreate>},
    {183, CreateComponent<CInstGraphToFloat>},
    {195, CreateComponent<CInstGraphNorm>},
    {229, CreateComponent<CInstGraphLog>},
    {232, CreateComponent<CInstGraphMax>},
    {273, CreateComponent<CInstStringGetAt>},
    {336, CreateComponent<CInstIntArray>},
    {337, CreateComponent<CInstIntGetAt>},
    {338, CreateComponent<CInstStringArray>},
    {341, CreateComponent<CInstMemToInteger>},
    {344, CreateComponent<CInstMemCreate>},
    {346, CreateComponent<CInstMemGetAt>},
    {347, CreateComponent<CInstStereoBufferToFloatArrays>},
    {348, CreateComponent<CInstFloatGetAt>},
    {350, CreateComponent<CInstFloatArray2>},
    {356, CreateComponent<CInstBiquadFrequencyResponse>},
    {357, CreateComponent<CInstBiquadPhaseResponse>},
    {358, CreateComponent<CInstFloatArrayMult>},
    {359, CreateComponent<CInstFloatArrayAdd>},
    {360, CreateComponent<CInstFloatArrayAddArray>},
    {361, CreateComponent<CInstMemArrayGetAt>},
    {362, CreateComponent<CInstMemToMemArray>},
    {448, CreateComponent<CInstMemToMemArrayMipmap>},
};

} // namespace

ComponentFactorySlice DataCreators()
{
    return kCreators;
}

} // namespace korvane
