#pragma once
// CInstMemArrayBuilder: the base of the components that answer a memory-buffer array built from a source buffer
// (Mem to MemArray, the wave-table mipmap builder). Each build makes a new generation of records; the generation
// before stays alive until the build's push has gone out, so consumers of the old array can let go of it first.
// While a source is held the component is on its reader list.
#include "model/values/ArrayValues.h"
#include "components/data/CInstNamed.h"
#include "model/values/MemBuffer.h"

#include <memory>
#include <string>
#include <vector>

namespace korvane {

class CInstMemArrayBuilder : public CInstNamed, public CMemBufferReader {
public:
    CInstMemArrayBuilder(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                         const ComponentNames& names);
    ~CInstMemArrayBuilder() override;
    void LeaveEngine() override;

    // Any input: build with the wave, fire output 0 with it, then release the generation before.
    void L2R_TriggerId(int wave, int connector) override;
    // The same with a new wave.
    void Initialise() override;
    // Leaving the schematic lets go of the source and the records; coming back rebuilds.
    void DetachLinks() override;
    void AttachLinks() override;
    // The records when there is at least one, else null.
    MemArrayValue* R2L_GetMemArray(int wave, int connector) override;
    // "n waves=%d", then a line per record with its index and byte size.
    std::string R2L_GetString(int wave, int connector, void* context) override;
    // The source goes: forget it (the records stay).
    void OnMemReleased(MemBuffer* buffer) override;

    MemBuffer* GetSource() const { return m_source.Get(); }

protected:
    // Builds the current generation from the inputs pulled with the wave; holds the source it read through
    // m_source when it got one.
    virtual void Build(int wave) = 0;

    // Appends a record over count bytes at data to the current generation.
    void AddRecord(void* data, std::uint32_t bytes);
    // Lets the current records go (their readers are told); the generation's block goes with them.
    void ReleaseCurrent();

    struct Generation {
        // Deleted before the block they point into.
        std::unique_ptr<float[]> block;
        std::vector<std::unique_ptr<MemBuffer>> records;
    };

    HeldMemBuffer m_source{this};
    Generation m_current;

private:
    void Rebuild(int wave);

    Generation m_previous;
    MemArrayValue m_array;
};

} // namespace korvane
