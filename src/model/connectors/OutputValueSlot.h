#pragma once
// OutputValueSlot: the 16-byte data-block slot through which a Float, Int or Boolean output feeds compiled stream
// code. The output reserves the slot in the layout, tells the code its offset, and writes its current value into
// each sound process's copy of the slot (one float binding per process and lane), again whenever it fires a trigger,
// so the code sees new values without a recompile. Owned by its output connector, made on first use.
#include "engine/CSoundProcess.h"

#include <memory>
#include <vector>

namespace korvane {

struct OutputValueSlot {
    // One per (sound process, lane) copy of the value; owned.
    std::vector<std::unique_ptr<FloatBinding>> m_bindings;
    int m_lastAllocationWave = -1;
    // Shared by R2L_InitData and R2L_InitDataAt.
    int m_lastInitWave = -1;
    int m_lastLane = 0;
    // Byte offset of the slot in the data block.
    int m_dataOffset = 0;
};

} // namespace korvane
