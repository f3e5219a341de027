#include "ExampleSchematics.h"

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
constexpr int kMultiply = 20;
constexpr int kPolyToMono = 8;
constexpr int kVstParameter = 189;
constexpr int kPresetManager = 190;

constexpr int kFrequency = 0;
constexpr int kVelocity = 2;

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

} // namespace

CInstModule& BuildPolySaw(CSynth& synth)
{
    CInstModule& root = *synth.GetRootModule();
    auto& module = dynamic_cast<CInstModule&>(Place(root, kModuleTypeId, 10, 10, "Poly Saw"));
    CInstCustom& midi = Place(module, kMidiInput, 1, 4);
    CInstCustom& voices = Place(module, kMidiToPoly, 8, 4);
    CInstCustom& saw = Place(module, kSawtooth, 16, 4);
    CInstCustom& velocity = Place(module, kMultiply, 24, 4);
    CInstCustom& sum = Place(module, kPolyToMono, 32, 4);
    CInstCustom& volume = Place(module, kMultiply, 40, 4);
    CInstCustom& left = Place(module, kMonoOutput, 48, 2);
    CInstCustom& right = Place(module, kMonoOutput, 48, 8);
    CInstCustom& manager = Place(module, kPresetManager, 24, 14);
    CInstCustom& parameter = Place(module, kVstParameter, 32, 14, "Volume");

    module.AddLink(&midi, &voices, 0, 0);
    module.AddLink(&voices, &saw, kFrequency, 0);
    module.AddLink(&saw, &velocity, 0, 0);
    module.AddLink(&voices, &velocity, kVelocity, 1);
    module.AddLink(&velocity, &sum, 0, 0);
    module.AddLink(&sum, &volume, 0, 0);
    module.AddLink(&parameter, &volume, 0, 1);
    module.AddLink(&volume, &left, 0, 0);
    module.AddLink(&volume, &right, 0, 0);
    module.AddLink(&manager, &parameter, 0, 0);

    // Two programs, "Loud" and "Soft", unlocked; the parameter's value in each.
    LoadStoredData(manager, [](CArchive& ar) {
        ar << std::int32_t{2} << std::string("Loud") << std::string("Soft") << std::uint8_t{0} << std::int32_t{2};
    });
    LoadStoredData(parameter, [](CArchive& ar) {
        ar << std::int32_t{2} << 0.5f << 0.2f << std::uint8_t{0} << 0.5f << std::int32_t{-1};
    });
    // Its connectors laid out, as every load lays them out: the height fits the outputs, and the example saves back
    // as it was loaded.
    module.LayoutConnectors();
    return module;
}

} // namespace korvane::examples
