/*
 * Maps numeric component type ids to functions that construct the matching stream class. Ids 9 and
 * 10 go through CreateSingle, which refuses a second instance per engine by looking at an engine
 * field; the other entries use the shared CreateComponent. That field is filled by the component's
 * own constructor, not here, so the table entry and the constructor must name the same one.
 * StreamCreators hands the table out as a slice.
 */
#include "components/stream/StreamCreators.h"

#include "components/stream/Adsr.h"
#include "components/stream/BandLimitedOscillators.h"
#include "components/stream/CInstAdsrCtrl.h"
#include "components/stream/CInstImpulse.h"
#include "components/stream/CInstSlider.h"
#include "components/stream/CInstMonoOut.h"
#include "components/stream/CInstSamplePosition.h"
#include "components/stream/CInstVstInput.h"
#include "components/stream/CInstWaveFileRead.h"
#include "components/stream/Conversions.h"
#include "components/stream/Delays.h"
#include "components/stream/Filters.h"
#include "components/stream/Frames.h"
#include "components/stream/Lfos.h"
#include "components/stream/Measurement.h"
#include "components/stream/PackUnpack.h"
#include "components/stream/PolyFunctions.h"
#include "components/stream/StreamArithmetic.h"
#include "components/stream/StreamComparisons.h"
#include "components/stream/SupersededOutputs.h"
#include "components/stream/TableOscillators.h"
#include "components/stream/Taps.h"
#include "components/stream/WaveReaders.h"
#include "components/stream/WaveTables.h"
#include "components/stream/WaveWriters.h"
#include "engine/CSynth.h"

namespace korvane {

namespace {

// The superseded sound-card outputs exist once per engine: none is made while the engine holds one.
template <typename Component, CInstCustom* CSynth::*Slot>
CInstCustom* CreateSingle(CInstModule&, CSynth* synth, CInstModule* parent, ComponentTypeRecord* record, int x, int y)
{
    // Slot is a pointer to a CSynth member fixed at compile time, so each use becomes an ordinary
    // function whose address fits a constexpr table. With a null synth there is no field to
    // consult and the component is made. Callers must expect null when the field is taken: with
    // one XLeft Out in place a request for id 9 yields null, while id 10 still succeeds if its own
    // field is empty.
    if (synth && synth->*Slot)
        return nullptr;
    // The CInstSupersededOutput constructor writes the new component into the field, which makes
    // the next call return null until the component is detached or leaves the engine. Nothing here
    // keeps or frees the returned pointer.
    return new Component(synth, parent, record, x, y);
}

// The number is the type id and decides which class is built, so an id must not appear twice; the
// ascending order makes a clash easy to spot. One class may stand under several ids: 20 and 78
// both build CInstStreamMultiply, 47 and 79 both CInstLowPassFilter, 318 and 322 both
// CInstStreamLess. Such a class can tell its variants apart by type id, as CInstStreamComparison
// does to choose a name.
constexpr ComponentCreatorEntry kCreators[] = {
    {9, CreateSingle<CInstXLeftOut, &CSynth::m_pLeftOut>},
    {10, CreateSingle<CInstXRightOut, &CSynth::m_pRightOut>},
    {12, CreateComponent<CInstMonoTest>},
    {15, CreateComponent<CInstStreamAdd>},
    {20, CreateComponent<CInstStreamMultiply>},
    {27, CreateComponent<CInstSawtooth>},
    {28, CreateComponent<CInstAdsr>},
    {30, CreateComponent<CInstDelayByOne>},
    {32, CreateComponent<CInstRamp>},
    {33, CreateComponent<CInstSine>},
    {35, CreateComponent<CInstPitchToFreq>},
    {36, CreateComponent<CInstImpulse>},
    {38, CreateComponent<CInstPolyInvert>},
    {40, CreateComponent<CInstBiquad>},
    {41, CreateComponent<CInstFilterCoefficients>},
    {42, CreateComponent<CInstPolySine>},
    {43, CreateComponent<CInstPolyCosine>},
    {44, CreateComponent<CInstPolyTangent>},
    {45, CreateComponent<CInstRampLfo>},
    {46, CreateComponent<CInstSineLfo>},
    {47, CreateComponent<CInstLowPassFilter>},
    {50, CreateComponent<CInstAdsrCtrl>},
    {71, CreateComponent<CInstSlider>},
    {72, CreateComponent<CInstSawtoothNI>},
    {77, CreateComponent<CInstDelay>},
    {78, CreateComponent<CInstStreamMultiply>},
    {79, CreateComponent<CInstLowPassFilter>},
    {85, CreateComponent<CInstStreamMax>},
    {86, CreateComponent<CInstStreamMin>},
    {151, CreateComponent<CInstFrameToPoly>},
    {152, CreateComponent<CInstFramesSine>},
    {153, CreateComponent<CInstPolyToFrame>},
    {156, CreateComponent<CInstWaveFileRead>},
    {157, CreateComponent<CInstSawtoothHB>},
    {159, CreateComponent<CInstMonoToGraphShort>},
    {161, CreateComponent<CInstFramesTriangle>},
    {165, CreateComponent<CInstTriangle>},
    {177, CreateComponent<CInstPolyToGraph>},
    {180, CreateComponent<CInstSamplePosition>},
    {184, CreateComponent<CInstGraphToPoly>},
    {185, CreateComponent<CInstPolyToPolyInt>},
    {186, CreateComponent<CInstPolyIntToPoly>},
    {196, CreateComponent<CInstSawtoothDB>},
    {205, CreateComponent<CInstPack>},
    {206, CreateComponent<CInstUnpack>},
    {207, CreateComponent<CInstVstInput>},
    {217, CreateComponent<CInstAdsrSampleRate>},
    {227, CreateComponent<CInstMonoToFloat>},
    {233, CreateComponent<CInstMonoToGraph>},
    {284, CreateComponent<CInstClockCycles>},
    {294, CreateComponent<CInstStreamDivide>},
    {295, CreateComponent<CInstStreamSubtract>},
    {296, CreateComponent<CInstStreamDivide>},
    {297, CreateComponent<CInstStreamSubtract>},
    {298, CreateComponent<CInstStreamAdd>},
    {307, CreateComponent<CInstStreamMin>},
    {308, CreateComponent<CInstStreamMax>},
    {318, CreateComponent<CInstStreamLess>},
    {319, CreateComponent<CInstStreamLessOrEqual>},
    {320, CreateComponent<CInstStreamGreater>},
    {321, CreateComponent<CInstStreamGreaterOrEqual>},
    {322, CreateComponent<CInstStreamLess>},
    {323, CreateComponent<CInstStreamLessOrEqual>},
    {324, CreateComponent<CInstStreamGreater>},
    {325, CreateComponent<CInstStreamGreaterOrEqual>},
    {332, CreateComponent<CInstMonoOut>},
    {342, CreateComponent<CInstWaveReadStereo>},
    {343, CreateComponent<CInstMonoCounter>},
    {345, CreateComponent<CInstWaveWriteStereo>},
    {349, CreateComponent<CInstWaveRead>},
    {355, CreateComponent<CInstWaveWrite>},
    {363, CreateComponent<CInstWaveArrayMonoRead>},
    {368, CreateComponent<CInstDownSample>},
    {369, CreateComponent<CInstStreamDelay>},
    {451, CreateComponent<CInstWaveReadMonoStereo>},
    {452, CreateComponent<CInstWaveArrayRead>},
    {608, CreateComponent<CInstWaveTableRead>},
    {621, CreateComponent<CInstWaveTable>},
};

} // namespace

ComponentFactorySlice StreamCreators()
{
    // The table has static storage, so a slice that refers to it stays valid for the life of the
    // program.
    return kCreators;
}

} // namespace korvane
