/*
 * Ties the type numbers of the host family's components to the functions that create them, and
 * hands the table out as one slice for the component factory. No component is built here: an entry
 * only holds the function that will do it.
 */
#include "components/host/HostCreators.h"

#include "components/host/CInstAddOnPlugin.h"
#include "components/host/CInstMidiToVoices.h"
#include "components/host/CInstPresetManager.h"
#include "components/host/CInstPresetTextFile.h"
#include "components/host/CInstVstPlugin.h"
#include "components/host/HostMidiComponents.h"
#include "components/host/HostInfo.h"
#include "components/host/HostedPluginInfo.h"
#include "components/host/MidiComponents.h"
#include "components/host/MidiDeviceLists.h"
#include "components/host/PresetRelays.h"
#include "components/host/VstParameters.h"

namespace korvane {

namespace {

// Each row pairs a type number with an instance of the CreateComponent template for one class, so
// a new component needs its header included above and a row here. No number occurs twice, and a
// new one must keep it so. The rows are not sorted by number: 166 stands before 140. Being
// constexpr, the table is ready before any run-time initialisation starts.
constexpr ComponentCreatorEntry kCreators[] = {
    {6, CreateComponent<CInstXMidiIn>},
    {34, CreateComponent<CInstMidiChord>},
    {166, CreateComponent<CInstMidiControlChange>},
    {140, CreateComponent<CInstVstPlugin>},
    {141, CreateComponent<CInstVstCanDo>},
    {142, CreateComponent<CInstVstParameterInfo>},
    {143, CreateComponent<CInstVstParameterChange>},
    {144, CreateComponent<CInstMidiIn>},
    {150, CreateComponent<CInstAddOnPlugin>},
    {179, CreateComponent<CInstTimingInfo>},
    {189, CreateComponent<CInstVstParameter>},
    {190, CreateComponent<CInstPresetManager>},
    {191, CreateComponent<CInstPresetTextFile>},
    {192, CreateComponent<CInstPresetSection>},
    {199, CreateComponent<CInstMidiEvent>},
    {202, CreateComponent<CInstToChildPresets>},
    {203, CreateComponent<CInstToParentManager>},
    {212, CreateComponent<CInstNoteEqual>},
    {228, CreateComponent<CInstMidiPitchBend>},
    {234, CreateComponent<CInstMidiAftertouch>},
    {235, CreateComponent<CInstMidiSplitter>},
    {239, CreateComponent<CInstMidiMono>},
    {263, CreateComponent<CInstNoteEvent>},
    {267, CreateComponent<CInstNoteToInt>},
    {330, CreateComponent<CInstMidiOut>},
    {331, CreateComponent<CInstXMidiOut>},
    {339, CreateComponent<CInstMidiBuffer>},
    {365, CreateComponent<CInstMidiToVoices>},
    {367, CreateComponent<CInstMidiFilter>},
    {409, CreateComponent<CInstVstParameterArray>},
    {427, CreateComponent<CInstVstPluginInfo>},
    {453, CreateComponent<CInstDelayCompensation>},
};

} // namespace

// The array has static storage, so a slice that refers to it stays valid for the whole run of the
// program.
ComponentFactorySlice HostCreators()
{
    return kCreators;
}

} // namespace korvane
