/*
 * Fixes the order of a schematic stream, the engine's bitmap store and then one module, and places
 * top modules under the engine's root module. A top module is loaded before it joins the root's
 * container, so a cancelled or failed load leaves no partial module there. Pictures already
 * appended to the bitmap store stay.
 */
#include "model/persistence/SchematicStream.h"

#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "model/persistence/ProgressCounter.h"
#include "model/SchematicContainer.h"
#include "registry/ComponentTypeRecord.h"

namespace korvane {

namespace {
constexpr int kTopModuleX = 10;
constexpr int kTopModuleY = 10;

std::unique_ptr<CInstModule> MakeTopModule(CSynth& synth)
{
    return std::make_unique<CInstModule>(&synth, synth.GetRootModule(), GetComponentTypeRecord(kModuleTypeId),
                                         kTopModuleX, kTopModuleY);
}

CInstModule* AddTopModule(CSynth& synth, std::unique_ptr<CInstModule> top)
{
    CInstModule* added = top.get();
    synth.GetRootModule()->GetContainer()->AddComponent(std::move(top));
    return added;
}

} // namespace

CInstModule* LoadSchematicStream(CSynth& synth, CArchive& ar, int version)
{
    synth.m_bitmapStore.LoadBin(ar, version);
    // Read only to move past it: MakeTopModule fixes the type of the top module.
    ar.ReadWord();
    auto top = MakeTopModule(synth);
    top->LoadBin(ar, version);
    // The module may be incomplete after a cancel, so it is destroyed on return.
    if (IsProgressCancelled(&synth))
        return nullptr;
    return AddTopModule(synth, std::move(top));
}

void InitialiseLoadedDesign(CSynth& synth, CInstModule& top)
{
    synth.RelinkWireless();
    top.Initialise();
}

CInstModule* NewSchematic(CSynth& synth)
{
    return AddTopModule(synth, MakeTopModule(synth));
}

void SaveSchematicStream(CSynth& synth, CInstModule& module, CArchive& ar)
{
    synth.m_bitmapStore.SaveBin(ar);
    module.SaveBin(ar);
}

} // namespace korvane
