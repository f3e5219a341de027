/*
 * Creates a block of memory and lets other components pick, describe, split or scan blocks. Mem
 * Create owns its bytes and a MemBuffer record pointing at them; the others pull such records, or
 * arrays of them, from their inputs. Mem Get At and Mem to MemArray keep hold of a record between
 * pushes, so each handles OnMemReleased to let go of it, whereas GetAt keeps nothing and looks the
 * entry up on every pull. Mem to Integer and the stereo converter read the record during the push
 * and answer from stored results.
 */
#include "components/data/MemoryBuffers.h"

#include "components/data/DataPins.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace korvane {

using namespace datapins;

namespace {

const ComponentNames kCreateNames{"Mem Create", "Creates memory with a specified size"};
const ComponentNames kGetAtNames{"Mem Get At", "Extracts a memory from an array of memories"};
const ComponentNames kArrayGetAtNames{"GetAt", "Gets a memory buffer from an array of memory buffers"};
const ComponentNames kToIntegerNames{"Mem to Integer", "Converts a Mem to Address and Size"};
const ComponentNames kToMemArrayNames{"Mem to MemArray",
                                      "Splits a Memory buffer into several memory buffers of an equal specified size"};
const ComponentNames kStereoNames{"Stereo Buffer to Float Arrays", "Converts a stereo buffer to arrays of floats"};

// The entry at the index, or null without an array or outside it.
MemBuffer* EntryAt(const MemArrayValue* array, int index)
{
    if (!array || index < 0 || static_cast<std::size_t>(index) >= array->size())
        return nullptr;
    return (*array)[static_cast<std::size_t>(index)];
}

} // namespace

// ---- Mem Create ----

CInstMemCreate::CInstMemCreate(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kCreateNames)
{
}

CInstMemCreate::~CInstMemCreate()
{
    // Called while this class is still whole: a virtual call made from a base class destructor
    // would no longer reach the LeaveEngine below.
    LeaveEngineOnce();
}

void CInstMemCreate::LeaveEngine()
{
    // The readers are detached while the record still exists, and before the base class does its
    // own leaving.
    if (m_record)
        m_record->DetachDataReaders();
    CInstNamed::LeaveEngine();
}

void CInstMemCreate::Release()
{
    // The record holds a pointer to the block, so it goes first and never outlives the bytes.
    m_record.reset();
    m_block.reset();
}

bool CInstMemCreate::Allocate(std::uint32_t bytes)
{
    // The new block is obtained before the old one is released, so a failure leaves the current
    // memory in place. The trailing () fills the block with zeros, and nothrow turns a shortage
    // into null instead of an exception.
    std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[bytes]());
    if (!block)
        return false;
    Release();
    m_block = std::move(block);
    m_record = std::make_unique<MemBuffer>(m_block.get(), bytes, 0);
    return true;
}

void CInstMemCreate::L2R_TriggerId(int /*wave*/, int connector)
{
    switch (ConnectorIndex(connector)) {
    case 1: {
        const int bytes = PullInt(*this, 0);
        // Negative sizes and sizes above kMaxBlockBytes are ignored, keeping the present memory; 0
        // is accepted and gives a record of size 0.
        if (bytes < 0 || static_cast<std::uint32_t>(bytes) > kMaxBlockBytes)
            return;
        if (!Allocate(static_cast<std::uint32_t>(bytes)))
            return;
        FireNew(*this, 0);
        break;
    }
    case 2:
        Release();
        // Fires after the release, so a consumer that pulls now gets null.
        FireNew(*this, 0);
        break;
    default:
        break;
    }
}

MemBuffer* CInstMemCreate::R2L_GetMem(int /*wave*/, int /*connector*/)
{
    return m_record.get();
}

void CInstMemCreate::SaveData(CArchive& ar)
{
    // A missing record is written as size 0, and so is a record of size 0; LoadData turns both
    // into no record.
    if (!m_record) {
        ar << std::int32_t{0};
        return;
    }
    ar << static_cast<std::int32_t>(m_record->GetSize());
    ar.Write(m_block.get(), m_record->GetSize());
}

void CInstMemCreate::LoadData(CArchive& ar, int /*version*/)
{
    const std::int32_t bytes = ar.ReadInt();
    CheckStoredCount(ar, bytes, 1, "Mem Create");
    if (bytes <= 0) {
        Release();
        return;
    }
    if (!Allocate(static_cast<std::uint32_t>(bytes)))
        CArchive::ThrowFormatError("Mem Create: no memory for the stored block");
    ar.Read(m_block.get(), static_cast<std::size_t>(bytes));
}

// ---- Mem Get At ----

CInstMemGetAt::CInstMemGetAt(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kGetAtNames)
{
}

CInstMemGetAt::~CInstMemGetAt()
{
    LeaveEngineOnce();
}

void CInstMemGetAt::LeaveEngine()
{
    m_picked.Drop();
    CInstNamed::LeaveEngine();
}

void CInstMemGetAt::L2R_TriggerId(int /*wave*/, int connector)
{
    if (ConnectorIndex(connector) != 2)
        return;
    const MemArrayValue* array = m_inputs[0]->R2L_GetMemArray(NewUniqueId());
    const int index = PullInt(*this, 1);
    // An index outside the array hands null to Hold, and both outputs fire all the same.
    m_picked.Hold(EntryAt(array, index));
    FireNew(*this, 0);
    FireNew(*this, 1);
}

MemBuffer* CInstMemGetAt::R2L_GetMem(int /*wave*/, int /*connector*/)
{
    return m_picked.Get();
}

void CInstMemGetAt::OnMemReleased(MemBuffer* buffer)
{
    if (buffer == m_picked.Get())
        m_picked.Forget();
}

// ---- GetAt ----

CInstMemArrayGetAt::CInstMemArrayGetAt(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kArrayGetAtNames)
{
}

void CInstMemArrayGetAt::L2R_TriggerId(int wave, int /*connector*/)
{
    Fire(*this, 0, wave);
}

MemBuffer* CInstMemArrayGetAt::R2L_GetMem(int wave, int /*connector*/)
{
    const MemArrayValue* array = m_inputs[0]->R2L_GetMemArray(wave);
    if (!array)
        return nullptr;
    return EntryAt(array, m_inputs[1]->R2L_GetInt(wave));
}

// ---- Mem to Integer ----

CInstMemToInteger::CInstMemToInteger(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kToIntegerNames)
{
}

void CInstMemToInteger::L2R_TriggerId(int wave, int connector)
{
    if (ConnectorIndex(connector) != 0)
        return;
    const MemBuffer* record = m_inputs[0]->R2L_GetMem(NewUniqueId());
    // Without a record the last address and size stay, and nothing fires.
    if (!record)
        return;
    // The machine's addresses are 32 bits wide: generated code and other components take them as integers.
    m_address = static_cast<int>(reinterpret_cast<std::uintptr_t>(record->GetData()));
    m_size = static_cast<int>(record->GetSize());
    Fire(*this, 0, wave);
    Fire(*this, 1, wave);
}

int CInstMemToInteger::R2L_GetInt(int /*wave*/, int connector)
{
    switch (ConnectorIndex(connector)) {
    case 0:
        return m_address;
    case 1:
        return m_size;
    default:
        return 0;
    }
}

// ---- Mem to MemArray ----

CInstMemToMemArray::CInstMemToMemArray(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstMemArrayBuilder(synth, parent, type, x, y, kToMemArrayNames)
{
}

void CInstMemToMemArray::Build(int wave)
{
    MemBuffer* source = m_inputs[0]->R2L_GetMem(wave);
    if (!source)
        return;
    const int floats = m_inputs[1]->R2L_GetInt(wave);
    if (floats <= 0)
        return;
    // Computed in 64 bits: 2^30 floats make 2^32 bytes, which would wrap to 0 in 32 bits and then
    // divide by zero. Bytes short of a whole part are left out: 40 bytes at 3 floats a part give
    // three 12-byte parts and 4 spare bytes.
    const std::uint64_t partBytes = 4 * static_cast<std::uint64_t>(floats);
    const std::uint64_t parts = source->GetSize() / partBytes;
    auto* block = static_cast<std::uint8_t*>(source->GetData());
    for (std::uint64_t j = 0; j < parts; ++j)
        AddRecord(block + j * partBytes, static_cast<std::uint32_t>(partBytes));
    // The parts were passed on as addresses inside the source's block, with no copy made here, so
    // the source is held to learn of its release.
    m_source.Hold(source);
}

void CInstMemToMemArray::OnMemReleased(MemBuffer* buffer)
{
    if (buffer != m_source.Get())
        return;
    // The parts go before the source is forgotten, as their bytes belong to it.
    ReleaseCurrent();
    m_source.Forget();
}

// ---- Stereo Buffer to Float Arrays ----

CInstStereoBufferToFloatArrays::CInstStereoBufferToFloatArrays(CSynth* synth, CInstModule* parent,
                                                               ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kStereoNames)
{
}

void CInstStereoBufferToFloatArrays::L2R_TriggerId(int /*wave*/, int connector)
{
    if (ConnectorIndex(connector) != 0)
        return;
    const MemBuffer* record = m_inputs[0]->R2L_GetMem(NewUniqueId());
    if (!record)
        return;
    for (FloatArrayValue& array : m_arrays)
        array.clear();
    // Widened before llabs, since the absolute value of the lowest int does not fit an int. A
    // negative step acts like its positive counterpart.
    const std::int64_t step = std::llabs(static_cast<std::int64_t>(PullInt(*this, 1)));
    if (step == 0)
        return;
    const float* samples = record->GetFloats();
    const std::int64_t frames = record->GetSize() / 8;
    // Running left minimum, left maximum, right minimum, right maximum of the frames since the last entry.
    float running[4] = {};
    bool blockStart = true;
    for (std::int64_t i = 0; i < frames; ++i) {
        const float left = samples[2 * i];
        const float right = samples[2 * i + 1];
        if (blockStart) {
            running[0] = running[1] = left;
            running[2] = running[3] = right;
            blockStart = false;
        }
        running[0] = std::min(running[0], left);
        running[1] = std::max(running[1], left);
        running[2] = std::min(running[2], right);
        running[3] = std::max(running[3], right);
        // The first entry covers frame 0 alone, and each later one ends at a multiple of step.
        // With 10 frames and step 4, entries close at frames 0, 4 and 8, covering 0, 1 to 4 and 5
        // to 8; frame 9 gives none.
        if (i % step == 0) {
            for (int k = 0; k < 4; ++k)
                m_arrays[k].push_back(running[k]);
            blockStart = true;
        }
    }
    m_count = static_cast<int>(m_arrays[0].size());
    for (int output = 0; output < 5; ++output)
        FireNew(*this, output);
}

FloatArrayValue* CInstStereoBufferToFloatArrays::R2L_GetFloatArray(int /*wave*/, int connector)
{
    const int output = ConnectorIndex(connector);
    return output < 4 ? &m_arrays[output] : nullptr;
}

int CInstStereoBufferToFloatArrays::R2L_GetInt(int /*wave*/, int connector)
{
    return ConnectorIndex(connector) == 4 ? m_count : 0;
}

} // namespace korvane
