#pragma once
// The event script of the Events component: declarations of its connectors followed by handlers that run when a
// trigger or a MIDI event reaches a named input. Three readers serve it: the pre-scan splits the script into
// declarations and handler records, the declaration scan turns the declarations into the code object's connector
// lists, and the interpreter runs one handler's script. Each stops silently at the first text it does not accept;
// what came before keeps its effect. They are reached through the entry points PreScanEventSource,
// ScanDeclarationsSource and RunEventSource.
#include <string>

namespace korvane {

class CCode;

// Empties the handler list and the declarations text, then reads the code object's event-script source (skipping
// white space only): every declaration is appended to the declarations text as written, every handler becomes a
// handler record.
void PreScanEventScript(CCode& code);

// Runs one handler's script against the code object (skipping white space and comments): "name = number;" sets a
// named value, "name = expression;" is accepted and changes nothing, "name.trigger();" sends a trigger out of the
// outputs of that name, "name.midievent(noteon);" (or noteoff) sends a note event when the last MIDI event was a
// note-on, "sleep();" waits one second.
void RunEventScript(std::string script, CCode& code);

// Empties the code object's input and output declarations and fills them from a declarations text (skipping white
// space and comments): "floatin"/"floatout" give kind 2, "polyin"/"polyout" 5, "monoin"/"monoout" 6. A name that
// is declared a second time ends the scan there.
void ScanDeclarations(std::string text, CCode& code);

} // namespace korvane
