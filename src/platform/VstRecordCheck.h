#pragma once
// What a host checks in the record a plug-in's entry hands back before it drives the plug-in: the magic number, a
// dispatcher, a process call when there are outputs to fill, and pin, parameter and program counts that a host can
// walk and allocate for. Both of our hosts (the VST plugin component's and the command-line tool's) use it.
#include "platform/VstInterface.h"

#include <cstdint>
#include <string>

namespace korvane::vst {

// The largest counts a host takes from a record.
constexpr std::int32_t kMaxRecordPins = 64;
constexpr std::int32_t kMaxRecordParameters = 65536;
constexpr std::int32_t kMaxRecordPrograms = 65536;

// Why a host cannot drive the record, in words ("its record has no dispatcher"), or empty when it can.
std::string RecordFault(const AEffect* effect);

// The call that processes a block: processReplacing when the record says it replaces and gives that call, else
// process; null when the record gives neither.
AEffectProcessProc ProcessCall(const AEffect& effect);

} // namespace korvane::vst
