// The component record and copies made through it.
#include "model/CInstCustom.h"

#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "model/persistence/ProgressCounter.h"
#include "model/SchematicContainer.h"
#include "platform/MemFile.h"
#include "registry/ComponentTypeRecord.h"

namespace korvane {

namespace {
// The memory file a copy is written to grows in steps of this size.
constexpr std::size_t kCloneGrowBytes = 100000;
} // namespace

// The cancel test comes before the step, so a cancelled run is not counted further. Without an
// engine root or a progress counter the work simply goes on.
bool CInstCustom::ProgressCancelled()
{
    CSynth* synth = GetSynth();
    if (!synth || !synth->m_pProgress)
        return false;
    if (synth->m_pProgress->IsCancelled())
        return true;
    synth->m_pProgress->Step();
    return false;
}

// The record is type id, position, caption, then the class's own data. LoadBin starts at the
// position, because its caller has already read the id to choose the class.
void CInstCustom::SaveBin(CArchive& ar)
{
    if (ProgressCancelled())
        return;
    if (m_pType)
        ar << m_pType->GetTypeId();
    ar << m_x << m_y << m_caption;
    SaveData(ar);
}

void CInstCustom::LoadBin(CArchive& ar, int version)
{
    if (ProgressCancelled())
        return;
    ar >> m_x >> m_y >> m_caption;
    LoadData(ar, version);
}

void CInstCustom::SaveData(CArchive& /*ar*/) {}

void CInstCustom::LoadData(CArchive& /*ar*/, int /*version*/) {}

CInstCustom* CInstCustom::Clone(CInstModule* target)
{
    CMemFile file(kCloneGrowBytes);
    {
        CArchive store(&file, CArchive::store);
        SaveBin(store);
        // The archive is closed before the file is rewound, so that buffered bytes reach the file
        // first.
        store.Close();
    }
    file.SeekToBegin();
    if (!target || !m_pType)
        return nullptr;

    CArchive load(&file, CArchive::load);
    const std::int16_t typeId = static_cast<std::int16_t>(load.ReadWord());
    CInstCustom* copy = target->ComponentFactory(target->GetSynth(), target, typeId, m_x, m_y);
    if (!copy)
        return nullptr;
    SchematicContainer* container = target->GetContainer();
    // The count before adding is the new component's slot: with three components present the copy
    // gets index 3.
    copy->m_index = static_cast<std::int16_t>(container->GetComponentCount());
    // The container owns the copy from here on; the raw pointer is only borrowed.
    container->AddComponent(std::unique_ptr<CInstCustom>(copy));
    copy->LoadBin(load, GetFileVersion());
    copy->m_caption = m_caption;
    return copy;
}

} // namespace korvane
