#include "ExampleSchematics.h"

#include "components/data/CInstString.h"
#include "components/data/ValueComponents.h"
#include "components/host/VstParameters.h"
#include "model/SchematicContainer.h"
#include "platform/MemFile.h"
#include "registry/ComponentTypeRecord.h"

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

// A value component holding the value, linked into the pin.
template <typename Value, typename T>
void ValueInto(CInstModule& module, int typeId, T value, CInstCustom& target, int pin, int x, int y)
{
    auto& component = dynamic_cast<Value&>(Place(module, typeId, x, y));
    component.SetValue(value);
    module.AddLink(&component, &target, 0, pin);
}

} // namespace

CInstModule& BuildPolySaw(CSynth& synth)
{
    CInstModule& root = *synth.GetRootModule();
    auto& module = dynamic_cast<CInstModule&>(Place(root, kModuleTypeId, 10, 10, "Poly Saw"));
    CInstCustom& midi = Place(module, kMidiInput, 1, 4);
    CInstCustom& voices = Place(module, kMidiToPoly, 8, 4);
    CInstCustom& saw = Place(module, kSawtooth, 16, 4);
    CInstCustom& coefficients = Place(module, kFilterCoefficients, 16, 12);
    CInstCustom& lowPass = Place(module, kBiquad, 24, 4);
    CInstCustom& envelope = Place(module, kAdsr, 24, 16);
    CInstCustom& shaped = Place(module, kMultiply, 32, 4);
    CInstCustom& velocity = Place(module, kMultiply, 40, 4);
    CInstCustom& sum = Place(module, kPolyToMono, 48, 4);
    CInstCustom& volume = Place(module, kMultiply, 56, 4);
    CInstCustom& left = Place(module, kMonoOutput, 64, 2, "Left");
    CInstCustom& right = Place(module, kMonoOutput, 64, 8, "Right");
    CInstCustom& manager = Place(module, kPresetManager, 40, 26);
    CInstCustom& parameter = Place(module, kVstParameter, 48, 26, "Volume");

    module.AddLink(&midi, &voices, 0, 0);
    module.AddLink(&voices, &saw, kFrequency, 0);
    // A resonant low-pass at 1,200 Hz: the cut-off as a fraction of half the sample rate, resonance 2.
    ValueInto<CInstFloat>(module, kFloat, kCutOff, coefficients, 0, 8, 12);
    ValueInto<CInstFloat>(module, kFloat, kResonance, coefficients, 1, 8, 14);
    module.AddLink(&saw, &lowPass, 0, 0);
    for (int coefficient = 0; coefficient < 5; ++coefficient)
        module.AddLink(&coefficients, &lowPass, coefficient, coefficient + 1);
    // Each voice's envelope (times in samples): the note fades in and out instead of starting and stopping on an
    // edge, and Hold keeps the voice until its release has finished.
    ValueInto<CInstInt>(module, kInt, kAttack, envelope, 0, 16, 16);
    ValueInto<CInstInt>(module, kInt, kDecay, envelope, 1, 16, 18);
    ValueInto<CInstFloat>(module, kFloat, kSustain, envelope, 2, 16, 20);
    ValueInto<CInstInt>(module, kInt, kRelease, envelope, 3, 16, 22);
    ValueInto<CInstBoolean>(module, kBoolean, true, envelope, 4, 16, 24);
    module.AddLink(&lowPass, &shaped, 0, 0);
    module.AddLink(&envelope, &shaped, 0, 1);
    module.AddLink(&shaped, &velocity, 0, 0);
    module.AddLink(&voices, &velocity, kVelocity, 1);
    module.AddLink(&velocity, &sum, 0, 0);
    module.AddLink(&sum, &volume, 0, 0);
    module.AddLink(&parameter, &volume, 0, 1);
    module.AddLink(&volume, &left, 0, 0);
    module.AddLink(&volume, &right, 0, 0);
    module.AddLink(&manager, &parameter, 0, 0);
    // The parameter's name, which hosts show.
    ValueInto<CInstString>(module, kString, std::string("Volume"), parameter, kParameterName, 40, 30);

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
