#pragma once
// The routines that every compile root with code buffers of its own shares: the engine's plug-in compile, the
// sound-card outputs and the Signal Analyser. A compile writes two routines into two buffers: the per-sample routine
// (stages 1, 2 and 3 of everything upstream, in that order) and the initialisation routine (stage 0), each framed by
// "push ebp;" "mov ebp,edi;" and "pop ebp;" "ret;". The routines are called with edi = data block and ecx = sample
// counter.
#include "model/connectors/ConnectorArray.h"

#include <cstdint>
#include <functional>

namespace korvane {

class CCompileTarget;
class CSoundProcess;

class CComp {
public:
    // Bytes of each routine from which the sound-card and analyser compiles report their code as too long.
    static constexpr int kReportedCodeSize = 40000;

    // Emits the code of one stage of everything the compile root gathers.
    using StageEmitter = std::function<void(CCompileTarget& target, int stage, std::uint8_t* buffer, int* position)>;

    // Which routine did not fit its buffer; the lengths of the routines written.
    struct Routines {
        int overflowed = -1; // 0 the per-sample routine, 1 the initialisation routine, -1 none
        int sampleLength = 0;
        int initLength = 0;
    };

    // Writes both routines for a data block into buffers of capacity bytes. Both start with a return instruction
    // until both are complete; a routine that does not fit stops the writing, and both keep their return.
    static Routines WriteRoutines(std::uint8_t* dataBlock, std::uint8_t* sampleBuffer, std::uint8_t* initBuffer,
                                  int capacity, const StageEmitter& emit);

    // Every input connector's compile of one stage, in connector order.
    static void GatherStageCode(int id, InputConnectorArray& inputs, CCompileTarget& target, int stage,
                                std::uint8_t* buffer, int* position);

    // Both routines of whatever feeds the inputs, for the data block of the process, into buffers of the engine's
    // code buffer size. It neither lays out nor runs anything: the caller does.
    static void CompileAll(int id, InputConnectorArray& inputs, std::uint8_t* initBuffer, std::uint8_t* sampleBuffer,
                           CSoundProcess* process);
};

} // namespace korvane
