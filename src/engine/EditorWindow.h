#pragma once
// The schematic window of an engine as a window of the window layer: code edit windows open in it, and edits are
// announced to it.
#include "model/values/CValueEditNotify.h"

namespace korvane {

class CSynth;
class CWnd;

// Null without an engine or a schematic window.
CWnd* GetEditorWindow(const CSynth* synth);

// Sends the record with WM_NOTIFY (wParam: its identifier) to the engine's schematic window; nothing without an
// engine or a schematic window. The record's header gets code 1.
void SendEditNotify(CSynth* synth, CValueEditNotify& record);

} // namespace korvane
