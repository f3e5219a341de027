/*
 * Builds the two machine-code routines of a compile root. CompileAll passes WriteRoutines an
 * emitter that asks each input connector for one stage at a time, and WriteRoutines frames the
 * result and keeps both buffers returning at once until both routines are whole. The write
 * position is handed along by pointer, so every emitter appends where the last one stopped.
 */
#include "engine/CComp.h"

#include "engine/CCompileTarget.h"
#include "engine/CSoundProcess.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "platform/MessageBox.h"

namespace korvane {

namespace {
constexpr std::uint8_t kReturn = 0xC3;
constexpr const char* kPrologue = "push ebp;mov ebp,edi;";
constexpr const char* kEpilogue = "pop ebp;ret;";
} // namespace

CComp::Routines CComp::WriteRoutines(std::uint8_t* dataBlock, std::uint8_t* sampleBuffer, std::uint8_t* initBuffer,
                                     int capacity, const StageEmitter& emit)
{
    Routines result;
    std::uint8_t* buffers[2] = {sampleBuffer, initBuffer};
    std::uint8_t firstBytes[2] = {kReturn, kReturn};
    // Written before any room is checked, so both buffers need at least one byte.
    sampleBuffer[0] = kReturn;
    initBuffer[0] = kReturn;
    for (int routine = 0; routine < 2; ++routine) {
        std::uint8_t* buffer = buffers[routine];
        // A fresh target for each routine, since both start at position 0 of their own buffer with
        // the full capacity.
        CCompileTarget target(dataBlock, capacity);
        int position = 0;
        if (target.AppendGeneratedText(kPrologue, buffer, &position)) {
            // The prologue's first byte is set aside and a return put in its place, so a call made
            // during the writing comes straight back.
            firstBytes[routine] = buffer[0];
            buffer[0] = kReturn;
        }
        if (routine == 0) {
            for (int stage = 1; stage <= 3; ++stage)
                emit(target, stage, buffer, &position);
        } else {
            emit(target, 0, buffer, &position);
        }
        target.AppendGeneratedText(kEpilogue, buffer, &position);
        (routine == 0 ? result.sampleLength : result.initLength) = position;
        // One check after the epilogue is enough because a refused write makes the target refuse
        // all later ones. If the second routine fails, the finished first one stays disabled too.
        if (target.HasOverflowed()) {
            result.overflowed = routine;
            sampleBuffer[0] = kReturn;
            initBuffer[0] = kReturn;
            return result;
        }
    }
    // Only here, with both routines complete, do the real first bytes go in and make them
    // callable.
    sampleBuffer[0] = firstBytes[0];
    initBuffer[0] = firstBytes[1];
    return result;
}

void CComp::GatherStageCode(int id, InputConnectorArray& inputs, CCompileTarget& target, int stage,
                            std::uint8_t* buffer, int* position)
{
    for (auto& input : inputs)
        input->R2L_Compile(id, &target, stage, buffer, position);
}

void CComp::CompileAll(int id, InputConnectorArray& inputs, std::uint8_t* initBuffer, std::uint8_t* sampleBuffer,
                       CSoundProcess* process)
{
    const Routines routines = WriteRoutines(
        process->GetDataBlock(), sampleBuffer, initBuffer, CSynth::kCodeBufferSize,
        [&](CCompileTarget& target, int stage, std::uint8_t* buffer, int* position) {
            GatherStageCode(id, inputs, target, stage, buffer, position);
        });
    // The first text names the initialisation code, but the count is the per-sample code's.
    if (routines.overflowed == 0 || routines.sampleLength > kReportedCodeSize)
        ShowMessage("CComp::CompileAll> error: codeInit>40000");
    // An overflow of the first routine leaves initLength at 0, so its length counts only when
    // nothing overflowed.
    if (routines.overflowed == 1 || (routines.overflowed < 0 && routines.initLength > kReportedCodeSize))
        ShowMessage("CInstDirectSoundOut::CompileInit> error: codeInit>40000");
}

} // namespace korvane
