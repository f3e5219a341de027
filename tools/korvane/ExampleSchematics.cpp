#include "ExampleSchematics.h"

#include "components/data/CInstString.h"
#include "components/data/ValueComponents.h"
#include "components/host/VstParameters.h"
#include "model/SchematicContainer.h"
#include "model/links/CLink.h"
#include "platform/MemFile.h"
#include "registry/ComponentTypeRecord.h"

#include <initializer_list>
#include <utility>

namespace korvane::examples {

namespace {

constexpr int kMidiInput = 73;
constexpr int kMonoOutput = 76;
constexpr int kMidiToPoly = 13;
constexpr int kSawtooth = 27;
constexpr int kAdsr = 28;
constexpr int kBiquad = 40;
constexpr int kFilterCoefficients = 41;
constexpr int kMultiply = 20;
constexpr int kPolyToMono = 8;
constexpr int kFloat = 11;
constexpr int kInt = 29;
constexpr int kString = 88;
constexpr int kBoolean = 406;
constexpr int kVstParameter = 189;
constexpr int kPresetManager = 190;

constexpr int kFrequency = 0;
constexpr int kVelocity = 2;
constexpr int kParameterName = 2;

constexpr int kAttack = 441;  // 10 ms at 44.1 kHz
constexpr int kDecay = 4410;  // 100 ms
constexpr float kSustain = 0.7f;
constexpr int kRelease = 8820; // 200 ms
constexpr float kCutOff = 1200.0f / 22050.0f;
constexpr float kResonance = 2.0f;

CInstCustom& Place(CInstModule& module, int typeId, int x, int y, const std::string& caption = {})
{
    CInstCustom* component = module.ComponentFactory(module.GetSynth(), &module, typeId, x, y);
    if (!component)
        throw std::logic_error("the factory makes no component of type " + std::to_string(typeId));
    if (!caption.empty())
        component->SetCaption(caption);
    module.GetContainer()->AddComponent(std::unique_ptr<CInstCustom>(component));
    return *component;
}

// A component's stored data, as a schematic load gives it.
template <typename Write>
void LoadStoredData(CInstCustom& component, Write&& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    component.LoadData(ar, GetFileVersion());
}

// A link from the output to the input, drawn through the bend points (grid units) in order.
void LinkVia(CInstModule& module, CInstCustom& start, int output, CInstCustom& end, int input,
             std::initializer_list<std::pair<int, int>> bends)
{
    module.AddLink(&start, &end, output, input);
    if (bends.size() == 0)
        return;
    const SchematicContainer& container = *module.GetContainer();
    CLinkPointList& points = container.GetLink(container.GetLinkCount() - 1)->EnsurePoints();
    for (const auto& [x, y] : bends)
        points.Append(x, y);
}

// A value component holding the value, linked into the pin (through the bend points).
template <typename Value, typename T>
void ValueInto(CInstModule& module, int typeId, T value, CInstCustom& target, int pin, int x, int y,
               std::initializer_list<std::pair<int, int>> bends = {})
{
    auto& component = dynamic_cast<Value&>(Place(module, typeId, x, y));
    component.SetValue(value);
    LinkVia(module, component, 0, target, pin, bends);
}

} // namespace

CInstModule& BuildPolySaw(CSynth& synth)
{
    // Laid out so that no block, edit field or caption covers another, the signal running left to right: each
    // component's values stand to its left, and links that would cross a block go round it through the free
    // columns between blocks (or above them, the velocity's).
    CInstModule& root = *synth.GetRootModule();
    auto& module = dynamic_cast<CInstModule&>(Place(root, kModuleTypeId, 10, 10, "Poly Saw"));
    CInstCustom& midi = Place(module, kMidiInput, 1, 6);
    CInstCustom& voices = Place(module, kMidiToPoly, 12, 4);
    CInstCustom& saw = Place(module, kSawtooth, 23, 4);
    CInstCustom& coefficients = Place(module, kFilterCoefficients, 23, 13);
    CInstCustom& lowPass = Place(module, kBiquad, 33, 11);
    CInstCustom& envelope = Place(module, kAdsr, 33, 30);
    CInstCustom& shaped = Place(module, kMultiply, 43, 13);
    CInstCustom& velocity = Place(module, kMultiply, 51, 14);
    CInstCustom& sum = Place(module, kPolyToMono, 59, 15);
    CInstCustom& volume = Place(module, kMultiply, 67, 15);
    CInstCustom& left = Place(module, kMonoOutput, 75, 13, "Left");
    CInstCustom& right = Place(module, kMonoOutput, 75, 19, "Right");
    CInstCustom& manager = Place(module, kPresetManager, 47, 23);
    CInstCustom& parameter = Place(module, kVstParameter, 57, 23, "Volume");

    module.AddLink(&midi, &voices, 0, 0);
    module.AddLink(&voices, &saw, kFrequency, 0);
    // A resonant low-pass at 1,200 Hz: the cut-off as a fraction of half the sample rate, resonance 2.
    ValueInto<CInstFloat>(module, kFloat, kCutOff, coefficients, 0, 4, 16);
    ValueInto<CInstFloat>(module, kFloat, kResonance, coefficients, 1, 4, 20);
    LinkVia(module, saw, 0, lowPass, 0, {{31, 7}, {31, 14}});
    for (int coefficient = 0; coefficient < 5; ++coefficient)
        module.AddLink(&coefficients, &lowPass, coefficient, coefficient + 1);
    // Each voice's envelope (times in samples): the note fades in and out instead of starting and stopping on an
    // edge, and Hold keeps the voice until its release has finished.
    ValueInto<CInstInt>(module, kInt, kAttack, envelope, 0, 15, 28);
    ValueInto<CInstInt>(module, kInt, kDecay, envelope, 1, 15, 32);
    ValueInto<CInstFloat>(module, kFloat, kSustain, envelope, 2, 15, 36);
    ValueInto<CInstInt>(module, kInt, kRelease, envelope, 3, 15, 40);
    ValueInto<CInstBoolean>(module, kBoolean, true, envelope, 4, 15, 44);
    module.AddLink(&lowPass, &shaped, 0, 0);
    LinkVia(module, envelope, 0, shaped, 1, {{41, 33}, {41, 16}});
    module.AddLink(&shaped, &velocity, 0, 0);
    LinkVia(module, voices, kVelocity, velocity, 1, {{20, 11}, {20, 2}, {49, 2}, {49, 17}});
    module.AddLink(&velocity, &sum, 0, 0);
    module.AddLink(&sum, &volume, 0, 0);
    LinkVia(module, parameter, 0, volume, 1, {{65, 26}, {65, 18}});
    module.AddLink(&volume, &left, 0, 0);
    module.AddLink(&volume, &right, 0, 0);
    module.AddLink(&manager, &parameter, 0, 0);
    // The parameter's name, which hosts show.
    ValueInto<CInstString>(module, kString, std::string("Volume"), parameter, kParameterName, 41, 45,
                           {{55, 46}, {55, 30}});

    // Two programs, "Loud" and "Soft", unlocked; the parameter's value in each.
    LoadStoredData(manager, [](CArchive& ar) {
        ar << std::int32_t{2} << std::string("Loud") << std::string("Soft") << std::uint8_t{0} << std::int32_t{2};
    });
    LoadStoredData(parameter, [](CArchive& ar) {
        ar << std::int32_t{2} << 0.4f << 0.2f << std::uint8_t{0} << 0.4f << std::int32_t{-1};
    });
    // Its connectors laid out, as every load lays them out: the height fits the outputs, and the example saves back
    // as it was loaded.
    module.LayoutConnectors();
    return module;
}

} // namespace korvane::examples
