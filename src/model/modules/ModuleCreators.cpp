/*
 * Maps component type numbers to creator functions for modules and for their inputs and outputs.
 * One row builds a CInstModule through CreateComponent; the others instantiate one of two
 * templates on a connection kind, so the kind is fixed at compile time and the creators share one
 * signature. Those two templates build nothing themselves: they ask the module they are given to
 * add the input or output.
 */
#include "model/modules/ModuleCreators.h"

#include "model/modules/CInstAllIn.h"
#include "model/modules/CInstAllOut.h"
#include "model/modules/CInstModule.h"
#include "registry/ConnectionKind.h"

namespace korvane {

namespace {

// Module inputs and outputs join the boundary of the module on which the factory runs.
template <int Kind>
CInstCustom* ModuleInput(CInstModule& module, CSynth*, CInstModule*, ComponentTypeRecord* record, int x, int y)
{
    return module.AddModuleInput(Kind, record, x, y);
}

template <int Kind>
CInstCustom* ModuleOutput(CInstModule& module, CSynth*, CInstModule*, ComponentTypeRecord* record, int x, int y)
{
    return module.AddModuleOutput(Kind, record, x, y);
}

// The numbers have gaps (5 is followed by 23), so a row's position is not its type number. An
// input and an output of one kind are separate rows, as 2 and 4 for kKindString.
constexpr ComponentCreatorEntry kCreators[] = {
    {1, CreateComponent<CInstModule>},
    {2, ModuleInput<kKindString>},
    {3, ModuleInput<kKindFloat>},
    {4, ModuleOutput<kKindString>},
    {5, ModuleOutput<kKindFloat>},
    {23, ModuleInput<kKindPoly>},
    {24, ModuleOutput<kKindPoly>},
    {60, ModuleInput<kKindView>},
    {61, ModuleOutput<kKindView>},
    {73, ModuleInput<kKindMidi>},
    {74, ModuleOutput<kKindMidi>},
    {75, ModuleInput<kKindMono>},
    {76, ModuleOutput<kKindMono>},
    {80, ModuleInput<kKindColour>},
    {81, ModuleOutput<kKindColour>},
    {82, ModuleInput<kKindArea>},
    {83, ModuleOutput<kKindArea>},
    {91, ModuleInput<kKindInt>},
    {92, ModuleOutput<kKindInt>},
    {112, ModuleInput<kKindTrigger>},
    {113, ModuleOutput<kKindTrigger>},
    {114, ModuleInput<kKindBitmap>},
    {115, ModuleOutput<kKindBitmap>},
    {122, ModuleInput<kKindPointer>},
    {123, ModuleOutput<kKindPointer>},
    {135, ModuleInput<kKindBus>},
    {136, ModuleOutput<kKindBus>},
    {138, ModuleInput<kKindTemplate>},
    {139, ModuleOutput<kKindTemplate>},
};

} // namespace

ComponentFactorySlice ModuleCreators()
{
    return kCreators;
}

} // namespace korvane
