#pragma once
// Sending an edit notification to the schematic window of an engine.
#include "model/values/CValueEditNotify.h"

namespace korvane {

class CSynth;

// Sends the record with WM_NOTIFY (wParam: its identifier) to the engine's schematic window; nothing without an
// engine or a schematic window. The record's header names the identifier and code 1.
void SendEditNotify(CSynth* synth, CValueEditNotify& record);

} // namespace korvane
