#pragma once
// Whether a stream can be a schematic at all, judged from its first bytes before anything is loaded: a schematic
// stream begins with the bitmap store (an i32 picture count, then per picture an i32 length and that many bytes),
// followed by the top module's record, which begins with the module's i16 type id 1. Every stream a schematic is
// saved as begins so, whatever its pictures and components hold; a text or another file fails at once, and is said
// to be no schematic instead of failing somewhere inside the load.
#include "model/persistence/LoadingArchive.h"

#include <string>

namespace korvane {

// Why the stream, read from its current position, cannot begin a schematic; empty when it can. The position is
// kept.
std::string SchematicStreamFault(CFile& stream);

// Raises the archive's format error "not a schematic: ..." when the archive's stream cannot begin a schematic (for
// a compressed archive, the stream it holds). The archive reads on from where it was.
void CheckSchematicStream(LoadingArchive& archive);

} // namespace korvane
