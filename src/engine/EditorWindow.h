#pragma once
// The schematic window of an engine as a window of the window layer: code edit windows open in it, and edits are
// announced to it.
#include "model/values/CValueEditNotify.h"

#include <cstdint>
#include <string>

namespace korvane {

class CInstCustom;
class CSynth;
class CWnd;

// Null without an engine or a schematic window.
CWnd* GetEditorWindow(const CSynth* synth);

// Sends the record with WM_NOTIFY (wParam: its identifier) to the engine's schematic window; nothing without an
// engine or a schematic window. The record's header gets code 1.
void SendEditNotify(CSynth* synth, CValueEditNotify& record);

// Shows the text in the status bar of the engine's schematic window (an empty text: the idle text); nothing without
// an engine, a schematic window or a status bar.
void ShowEditorStatus(CSynth* synth, const std::string& text);

// Hands a text a component changed through a dialog to the engine's schematic window, which records and executes
// the change (SchematicWindow::RecordComponentText). False, doing nothing, without an engine or a schematic window.
bool RecordComponentText(CSynth* synth, CInstCustom* component, const std::string& oldText,
                         const std::string& newText, std::uint8_t flag);
// The same for a 32-bit value (SchematicWindow::RecordComponentState).
bool RecordComponentState(CSynth* synth, CInstCustom* component, std::uint32_t oldValue, std::uint32_t newValue,
                          std::uint8_t flag);

} // namespace korvane
