#pragma once
// Writing a regular file in place (see ReplacingFile.h) while its old bytes can still be put back.
#include <string>

namespace korvane::save {

// Writes the bytes `from` holds over those of the regular file `to` (open for reading and writing), on the disk, and
// cuts it to their length; raises CFileException naming `path` where it cannot, after putting the old bytes back
// where it can, and the message says whether it did. The old bytes kept for that are only those the new ones cover:
// the end of a longer old file stays where it is until the new bytes are synced and is cut off only then, so the
// memory this takes is bounded by what is written, whatever the old file's size.
void WriteOver(int from, int to, const std::string& path);

} // namespace korvane::save
