// Bringing components into a module: the factory, creation at a point of the inner view, cloning a whole module
// through its record, and building a module from one of the program's "MODULE" resources.
#include "model/modules/CInstModule.h"

#include "engine/CSynth.h"
#include "model/modules/ModulePanelGui.h"
#include "model/SchematicContainer.h"
#include "platform/MemFile.h"
#include "platform/Resources.h"
#include "registry/ComponentFactoryTable.h"
#include "registry/ComponentTypeRecord.h"
#include "registry/ComponentTypeRegistry.h"
#include "resources/ModuleResources.h"

#include <cmath>
#include <new>

namespace korvane {

namespace {

// The superseded "SSelect" is always created as "Select", which it became.
constexpr std::int16_t kSelectId = 137;
// A module's record is copied through a memory file growing in steps of this size.
constexpr std::size_t kCloneGrowBytes = 1024;
// A "MODULE" resource: u32 stream length, u16 format version, then the module record.
constexpr const char* kModuleResourceType = "MODULE";

// Holds back redraws of the engine root while it exists.
class RedrawHold {
public:
    // A null synth makes the hold do nothing. Because it is a counter and not a flag, nested holds
    // add up, and redraws stay held until the last one is gone.
    explicit RedrawHold(CSynth* synth) : m_pSynth(synth)
    {
        if (m_pSynth)
            ++m_pSynth->m_redrawHold;
    }
    ~RedrawHold()
    {
        if (m_pSynth)
            --m_pSynth->m_redrawHold;
    }
    // A copy would count down a second time for a single count up.
    RedrawHold(const RedrawHold&) = delete;
    RedrawHold& operator=(const RedrawHold&) = delete;

private:
    CSynth* m_pSynth;
};

} // namespace

CInstCustom* CInstModule::ComponentFactory(CSynth* synth, CInstModule* parent, int typeId, int x, int y)
{
    // Only the low 16 bits count, read as signed: 0x10089 creates type 137, while 0xFFFF becomes
    // -1 and is refused by the range check below.
    std::int16_t id = static_cast<std::int16_t>(typeId & 0xFFFF);
    if (id == kSupersededTypeId)
        id = kSelectId;
    if (id < 1 || id >= GetComponentTypeCount())
        return nullptr;
    ComponentTypeRecord* record = GetComponentTypeRecord(id);
    if (!record)
        return nullptr;
    const ComponentClassEntry* entry = FindComponentClass(id);
    if (!entry || !entry->create)
        return nullptr;
    // Only running out of memory becomes a null result; any other exception from the create
    // function reaches the caller.
    try {
        return entry->create(*this, synth, parent, record, x, y);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// The result is a borrowed pointer, since the module's container owns the new component. Null
// means a negative position or a type the factory refused.
CInstCustom* CInstModule::CreateComponentAt(float px, float py, int typeId, float zoom)
{
    if (px < 0.0f || py < 0.0f)
        return nullptr;
    const float scale = 1.0f / zoom;
    // Adding 0.5 before the cast rounds to the nearest grid unit, which holds only for the
    // non-negative positions let through above. With px 37 and zoom 10, 3.7 + 0.5 is cut to 4.
    const int gx = static_cast<int>(px * scale + 0.5f);
    const int gy = static_cast<int>(py * scale + 0.5f);
    CInstCustom* component = ComponentFactory(m_pSynth, this, typeId, gx, gy);
    if (component)
        m_pContainer->AddComponent(std::unique_ptr<CInstCustom>(component));
    return component;
}

CInstCustom* CInstModule::CreateComponentFromRecord(float px, float py, const ComponentTypeRecord* record, float zoom,
                                                    float a, float b)
{
    CInstCustom* component = record ? CreateComponentAt(px, py, record->GetTypeId(), zoom) : nullptr;
    if (!component)
        return nullptr;
    if (m_pSynth) {
        m_pSynth->Refresh(true, true, true);
        component->AttachToWindow(m_pSynth->m_pEditorWnd, zoom, a, b);
    }
    return component;
}

// With a target, the copy belongs to the target's container and the result is borrowed; without
// one, the caller must delete the result.
CInstCustom* CInstModule::Clone(CInstModule* target)
{
    RedrawHold hold(target ? target->GetSynth() : nullptr);
    CMemFile file(kCloneGrowBytes);
    {
        // The storing archive is closed and destroyed before the file is rewound, so loading
        // starts on a complete record.
        CArchive store(&file, CArchive::store);
        SaveBin(store);
        store.Close();
    }
    file.SeekToBegin();

    std::unique_ptr<CInstModule> owned;
    CInstModule* copy = nullptr;
    if (target) {
        auto created = std::make_unique<CInstModule>(target->GetSynth(), target, m_pType, m_x, m_y);
        copy = created.get();
        // The copy joins its container before it is loaded, so a failed load has to take it out
        // again below.
        target->GetContainer()->AddComponent(std::move(created));
    } else {
        owned = std::make_unique<CInstModule>(nullptr, nullptr, nullptr, 0, 0);
        copy = owned.get();
    }
    try {
        CArchive load(&file, CArchive::load);
        // LoadBin starts after the record's first word, so that word is consumed here;
        // LoadModuleResource does the same.
        load.ReadWord();
        copy->LoadBin(load, GetFileVersion());
    } catch (...) {
        if (target)
            target->GetContainer()->RemoveComponent(copy);
        throw;
    }
    copy->m_caption = m_caption;
    copy->Initialise();
    // Panel pointers are looked up again inside the copy, because the source's pointers refer to
    // the source's own components.
    if (m_pFrontPanelGui)
        copy->m_pFrontPanelGui = copy->FindFrontPanelGui();
    if (!m_pShownPanel)
        copy->m_pShownPanel = nullptr;
    else if (IsPropertiesShown())
        copy->m_pShownPanel = copy->FindPropertiesGui();
    else
        copy->m_pShownPanel = copy->FindFrontPanelGui();
    return owned ? owned.release() : copy;
}

std::unique_ptr<CInstModule> CInstModule::LoadModuleResource(int number, CSynth* synth)
{
    auto resource = FindResource(kModuleResourceType, number);
    if (!resource && !BuiltInModuleBytes(number).empty())
        resource = BuiltInModuleBytes(number);
    if (!resource)
        return nullptr;
    auto module = std::make_unique<CInstModule>(synth, nullptr, GetComponentTypeRecord(kModuleTypeId), 0, 0);
    CMemFile file(resource->data(), resource->size());
    CArchive ar(&file, CArchive::load);
    const std::uint32_t length = ar.ReadDword();
    const std::int16_t version = static_cast<std::int16_t>(ar.ReadWord());
    // Both header fields are already read, so a length of 100 needs a resource of at least 106
    // bytes. Extra bytes at the end are accepted.
    if (length > ar.Remaining())
        CArchive::ThrowFormatError("MODULE resource: the stream is shorter than its length");
    ar.ReadWord();
    module->LoadBin(ar, version);
    // Cleared after loading, so an id held in the record cannot survive; the sync mark needs an id
    // of at least 1.
    module->m_syncId = 0;
    module->Initialise();
    return module;
}

} // namespace korvane
