/*
 * Builds a module with audio pins, a Preset Manager and two parameters, then turns it into a
 * loaded plug-in. The constructor lays out the graph, giving the manager and parameters their
 * state by writing archive bytes and loading them back, as a schematic file would. The setters
 * change that source module, so they must be called before Plugin(), which exports the module as
 * it stands at that moment.
 */
#include "support/PresetPlugin.h"

#include "components/data/CInstString.h"
#include "components/data/ValueComponents.h"
#include "components/gui/CInstModuleGui.h"
#include "model/modules/CInstModule.h"
#include "model/SchematicContainer.h"
#include "platform/MemFile.h"
#include "support/ArchiveBytes.h"
#include "vst/PluginExport.h"
#include "vst/PluginMain.h"

namespace korvane::test {

namespace {

constexpr int kModuleGui = 16;
constexpr int kMonoIn = 75;
constexpr int kMonoOut = 76;
constexpr int kStringType = 88;
constexpr int kVstParameter = 189;
constexpr int kPresetManager = 190;

// Parameter inputs: Value, Name, Label.
constexpr int kValueInput = 1;
constexpr int kNameInput = 2;
constexpr int kLabelInput = 4;
constexpr int kDefInput = 7;

// A component's stored data, as a schematic load gives it.
void LoadStored(CInstCustom& component, const std::function<void(CArchive&)>& write)
{
    // The bytes are written in full first and then read back, so the writer must produce exactly
    // the fields and order that the component's LoadData expects.
    const Bytes bytes = StoredBytes(write);
    ReadBytes(bytes, [&](CArchive& ar) { component.LoadData(ar, GetFileVersion()); });
}

void StoreParameter(CInstCustom& parameter, const float (&values)[PresetPlugin::kPrograms], int order)
{
    LoadStored(parameter, [&](CArchive& ar) {
        // Field order: the program count, one value per program, a zero byte, the live value and
        // the order. The live value repeats program 0, so the cutoff starts at 0.1 with stored
        // values 0.1, 0.2 and 0.3.
        ar << std::int32_t{PresetPlugin::kPrograms};
        for (float value : values)
            ar << value;
        ar << std::uint8_t{0} << values[0] << std::int32_t{order};
    });
}

} // namespace

// m_module is a reference into m_source, which works because m_source is declared, and so
// constructed, first.
PresetPlugin::PresetPlugin() : m_module(m_source.AddModule(10, 10))
{
    CInstCustom& in = Place(kMonoIn, 1, 1, "Audio in");
    m_source.Link(in, 0, Place(kMonoOut, 40, 1, "Left"), 0);
    m_source.Link(in, 0, Place(kMonoOut, 40, 5, "Right"), 0);
    // Runs after the audio pins are linked, so that the module's connectors take their kinds from
    // the finished wiring.
    m_module.UpdateInputConnectorKinds();
    m_module.UpdateOutputConnectorKinds();

    CInstCustom& manager = Place(kPresetManager, 1, 20);
    LoadStored(manager, [](CArchive& ar) {
        // Two names are stored against a program count of three, which leaves the third program
        // unnamed.
        ar << std::int32_t{2} << std::string("Alpha") << std::string("Beta") << std::uint8_t{0}
           << std::int32_t{kPrograms};
    });
    CInstCustom& cutoff = Place(kVstParameter, 20, 20);
    StoreParameter(cutoff, kCutoff, 0);
    // The manager's output 0 feeds input 0 of both parameters; this link is what ties their stored
    // values to its programs.
    m_source.Link(manager, 0, cutoff, 0);
    m_source.Link(Text("Cutoff frequency of the main filter", 10, 24), 0, cutoff, kNameInput);
    m_source.Link(Text("Hz", 10, 28), 0, cutoff, kLabelInput);
    m_source.Link(Place(kFloatType, 10, 32), 0, cutoff, kValueInput);

    CInstCustom& gain = Place(kVstParameter, 20, 36);
    // Kept for SetGainDefault and StoreGain, which change this parameter later.
    m_gain = &gain;
    StoreParameter(gain, kGain, 1);
    m_source.Link(manager, 0, gain, 0);
    m_source.Link(Text("Gain", 10, 40), 0, gain, kNameInput);
}

void PresetPlugin::AddFrontPanel(int width, int height, float zoom)
{
    auto& gui = dynamic_cast<CInstModuleGui&>(Place(kModuleGui, 1, 50));
    // Adds back what the stuck edges take: a 10 by 8 panel needs a module size of 14 by 10.
    gui.SetModuleSize(width + 4, height + 2);
    gui.UpdateLayout();
    m_source.Root().SetZoom(zoom);
}

void PresetPlugin::SetGainDefault(float value)
{
    auto& def = dynamic_cast<CInstFloat&>(Place(kFloatType, 10, 44));
    def.SetValue(value);
    m_source.Link(def, 0, *m_gain, kDefInput);
}

void PresetPlugin::StoreGain(const float (&values)[kPrograms])
{
    // The load replaces the whole stored state, so the order 1 given in the constructor has to be
    // written again.
    StoreParameter(*m_gain, values, 1);
}

CInstCustom& PresetPlugin::Place(int typeId, int x, int y, const std::string& caption)
{
    CInstCustom& component = m_source.Create(typeId, x, y, &m_module);
    if (!caption.empty())
        component.SetCaption(caption);
    return component;
}

CInstCustom& PresetPlugin::Text(const std::string& text, int x, int y)
{
    auto& component = dynamic_cast<CInstString&>(Place(kStringType, x, y));
    component.SetValue(text);
    return component;
}

std::unique_ptr<CPluginEffect> PresetPlugin::Plugin(const PluginExportSettings& settings) const
{
    const std::vector<std::uint8_t> bytes = BuildPluginEntry(m_module, settings, false);
    CMemFile stream(bytes.data(), bytes.size());
    // The counts are read off the stream first, and the same stream then goes on to the effect;
    // the effect needs both counts at construction.
    const auto [programs, parameters] = ReadHostCounts(stream);
    return std::make_unique<CPluginEffect>(&FakeVstHost::Master, programs, parameters, stream, "");
}

vst::VstIntPtr Dispatch(CPluginEffect& plugin, std::int32_t opcode, std::int32_t index, vst::VstIntPtr value,
                        void* ptr, float opt)
{
    vst::AEffect* effect = plugin.getAeffect();
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

} // namespace korvane::test
