#pragma once
// Whether a stream can be a schematic at all, judged from its first bytes before anything is loaded: a schematic
// stream begins with the bitmap store (an i32 picture count, then per picture an i32 length and that many bytes),
// followed by the top module's record, which begins with the module's i16 type id 1. Every stream a schematic is
// saved as begins so, whatever its pictures and components hold; a text or another file fails at once, and is said
// to be no schematic instead of failing somewhere inside the load.
#include "model/persistence/LoadingArchive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {

// Why the stream, read from its current position, cannot begin a schematic; empty when it can. The position is
// kept.
std::string SchematicStreamFault(CFile& stream);

// Raises the archive's format error "not a schematic: ..." when the archive's stream cannot begin a schematic (for
// a compressed archive, the stream it holds). The archive reads on from where it was.
void CheckSchematicStream(LoadingArchive& archive);

// The bytes a stream's head is judged by before the rest of its file is read: a picture count and the record type
// after it.
constexpr std::size_t kSchematicHeadBytes = 6;

// The whole file named (see CDiskFile::ReadAll), refused as "not a schematic: ..." as soon as its first bytes show
// that they cannot begin a schematic in either form, so that an endless device is never read on.
std::vector<std::uint8_t> ReadSchematicFile(const std::string& path);

} // namespace korvane
