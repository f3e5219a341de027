#pragma once
// The factory's table: the component class of every registered type id, in ascending id order. Several ids may
// share a class; each component still receives the record of its own id. A class that is not part of the library
// yet has no creator, and the factory creates nothing for its ids.
//
// The registry holds the class names and the lookup; the creators come from the component families, each of which
// has its own slice (one small table beside the family's classes). The list of all slices is at the top of the
// library (src/factory/), the one place that sees every family; every program registers that list at start, before
// it creates a component, so the registry never calls up into the families.
//
// Four registered ids have a type record and deliberately no class: 14 ("Test"), 39 ("tan"), 429 ("LMouse") and
// 430 ("RMouse"); the superseded 444 ("SSelect") is created as 137 ("Select") and has no entry of its own.
#include <cstdint>
#include <span>

namespace korvane {

class CInstCustom;
class CInstModule;
class CSynth;
class ComponentTypeRecord;

// Builds a component of the class for the module on which the factory runs (which receives the module inputs
// and outputs it creates); the result is in no container yet.
using ComponentCreator = CInstCustom* (*)(CInstModule& factoryModule, CSynth* synth, CInstModule* parent,
                                          ComponentTypeRecord* record, int x, int y);

struct ComponentClassEntry {
    std::int16_t typeId;
    const char* className;
    // Null while the class is not part of the library.
    ComponentCreator create;
};

// One family's creators: the type ids its classes answer and how each is built.
struct ComponentCreatorEntry {
    std::int16_t typeId;
    ComponentCreator create;
};
using ComponentFactorySlice = std::span<const ComponentCreatorEntry>;

// The plain creator of a class whose constructor takes (engine root, parent module, type record, x, y).
template <typename Component>
CInstCustom* CreateComponent(CInstModule&, CSynth* synth, CInstModule* parent, ComponentTypeRecord* record, int x,
                             int y)
{
    return new Component(synth, parent, record, x, y);
}

// Registers every family's slice; the span must outlive every lookup. The class table is built from the slices on
// its first use, so a program registers them at start.
void RegisterComponentFactorySlices(std::span<const ComponentFactorySlice> slices);
// The registered slices. Throws std::logic_error naming the fault while none are registered: a program that
// forgot to register its families must not run on with an empty catalogue.
std::span<const ComponentFactorySlice> GetComponentFactorySlices();

std::span<const ComponentClassEntry> GetComponentClassTable();
// The entry of the type id; null for an id without a class.
const ComponentClassEntry* FindComponentClass(int typeId);
// The registered ids that deliberately have no class, and the superseded id created as another.
std::span<const std::int16_t> GetTypesWithoutClass();
constexpr std::int16_t kSupersededTypeId = 444;

} // namespace korvane
