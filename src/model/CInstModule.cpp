#include "model/CInstModule.h"

#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
#include "registry/ComponentTypeRecord.h"

namespace korvane {

namespace {
// The superseded type id that is always created as the one after it.
constexpr std::int16_t kSupersededSelectId = 444;
constexpr std::int16_t kSelectId = 137;
constexpr std::int16_t kModuleTypeId = 1;
} // namespace

CInstModule::CInstModule(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstCustom(synth, parent, type, x, y), m_pSynth(synth), m_pContainer(std::make_unique<SchematicContainer>(this)),
      m_formatVersion(GetFileVersion())
{
}

CInstModule::~CInstModule()
{
    if (m_pSynth && m_pSynth->m_pExportModule == this)
        m_pSynth->m_pExportModule = nullptr;
    // The inner components' links leave the container while they go, so it must stay reachable meanwhile.
    m_pContainer->DeleteAll();
}

std::string CInstModule::GetDisplayName()
{
    return "Module";
}

std::string CInstModule::GetDescription()
{
    return "Empty module component. Use this to section off parts of your schematic into reusable blocks or to "
           "create a VST/VSTi";
}

CInstCustom* CInstModule::ComponentFactory(CSynth* synth, CInstModule* parent, int typeId, int x, int y)
{
    std::int16_t id = static_cast<std::int16_t>(typeId & 0xFFFF);
    if (id == kSupersededSelectId)
        id = kSelectId;
    ComponentTypeRecord* record = GetComponentTypeRecord(id);
    if (!record)
        return nullptr;
    if (id == kModuleTypeId)
        return new CInstModule(synth, parent, record, x, y);
    return nullptr;
}

} // namespace korvane
