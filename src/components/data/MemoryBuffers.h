#pragma once
// Memory buffer components: Mem Create (344) owns a zero-filled block; Mem Get At (346) and GetAt (361) pick one
// buffer of an array; Mem to Integer (341) exposes a buffer's address and size; Mem to MemArray (362) splits a
// buffer into parts that alias it; Stereo Buffer to Float Arrays (347) reduces a stereo buffer to min/max arrays.
#include "model/values/ArrayValues.h"
#include "components/data/CInstMemArrayBuilder.h"
#include "components/data/CInstNamed.h"
#include "model/values/MemBuffer.h"

#include <cstdint>
#include <memory>

namespace korvane {

// Inputs: 0 Size in bytes, 1 Create, 2 Delete. Output 0 Mem.
class CInstMemCreate : public CInstNamed {
public:
    CInstMemCreate(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstMemCreate() override;
    // The readers of its buffer drop it.
    void LeaveEngine() override;

    // Create makes a new zero-filled block of the size (a negative size, one beyond the limit or a failed
    // allocation changes nothing); Delete lets the block go. Either fires output 0.
    void L2R_TriggerId(int wave, int connector) override;
    MemBuffer* R2L_GetMem(int wave, int connector) override;
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;

private:
    // The record goes first, telling its readers.
    void Release();
    // Gives the component a new block of bytes zero-filled bytes; false when the memory is not there.
    bool Allocate(std::uint32_t bytes);

    // Declared before the record: the record is deleted first.
    std::unique_ptr<std::uint8_t[]> m_block;
    std::unique_ptr<MemBuffer> m_record;
};

// Inputs: 0 MemArray, 1 Index, 2 Get. Outputs: 0 Mem, 1 Done. Keeps the picked buffer as one of its readers.
class CInstMemGetAt : public CInstNamed, public CMemBufferReader {
public:
    CInstMemGetAt(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstMemGetAt() override;
    // Leaves the picked buffer's readers.
    void LeaveEngine() override;

    void L2R_TriggerId(int wave, int connector) override;
    MemBuffer* R2L_GetMem(int wave, int connector) override;
    void OnMemReleased(MemBuffer* buffer) override;

private:
    HeldMemBuffer m_picked{this};
};

// Inputs: 0 MemArray, 1 index. Output 0 Mem, looked up on every pull.
class CInstMemArrayGetAt : public CInstNamed {
public:
    CInstMemArrayGetAt(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
    MemBuffer* R2L_GetMem(int wave, int connector) override;
};

// Input 0 Mem. Outputs: 0 the block's address as a 32-bit integer, 1 its size in bytes.
class CInstMemToInteger : public CInstNamed {
public:
    CInstMemToInteger(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;

private:
    int m_address = 0;
    int m_size = 0;
};

// Inputs: 0 Mem, 1 size (floats per part). Output 0 MemArray: records of 4 × size bytes each over the source's
// block, as many as fit whole.
class CInstMemToMemArray : public CInstMemArrayBuilder {
public:
    CInstMemToMemArray(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    // The source goes: its parts go with it.
    void OnMemReleased(MemBuffer* buffer) override;

protected:
    void Build(int wave) override;
};

// Inputs: 0 MemStereo, 1 Step. Outputs 0-3 left minima, left maxima, right minima, right maxima; 4 their count.
class CInstStereoBufferToFloatArrays : public CInstNamed {
public:
    CInstStereoBufferToFloatArrays(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
    FloatArrayValue* R2L_GetFloatArray(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;

private:
    // Left minima, left maxima, right minima, right maxima.
    FloatArrayValue m_arrays[4];
    int m_count = 0;
};

} // namespace korvane
