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
} // namespace

CInstModule* LoadSchematicStream(CSynth& synth, CArchive& ar, int version)
{
    synth.m_bitmapStore.LoadBin(ar, version);
    ar.ReadWord();
    CInstModule* root = synth.GetRootModule();
    auto top = std::make_unique<CInstModule>(&synth, root, GetComponentTypeRecord(kModuleTypeId), kTopModuleX,
                                            kTopModuleY);
    top->LoadBin(ar, version);
    if (IsProgressCancelled(&synth))
        return nullptr;
    CInstModule* loaded = top.get();
    root->GetContainer()->AddComponent(std::move(top));
    return loaded;
}

void SaveSchematicStream(CSynth& synth, CInstModule& module, CArchive& ar)
{
    synth.m_bitmapStore.SaveBin(ar);
    module.SaveBin(ar);
}

} // namespace korvane
