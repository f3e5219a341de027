#pragma once
// Writing a regular file in place (see ReplacingFile.h) while its old bytes can still be put back.
#include <string>

namespace korvane::save {

// Writes the bytes `from` holds over those of the regular file `to` (open for reading and writing), on the disk, and
// cuts it to their length; raises CFileException naming `path` where it cannot, after putting the old bytes back
// where it can, and the message says whether it did. The old bytes kept for that are only those the new ones cover,
// held as HeldBytes holds them (for a file in `folder`), and they are all kept before the first of them is written
// over: where they cannot be, the file is refused as it was. The end of a longer old file stays where it is until the
// new bytes are synced and is cut off only then, so what this takes is bounded by what is written, whatever the old
// file's size. A failure puts back only the bytes the new ones reached: those past them never changed, and so also
// an old file with holes, which a failure to find room for the new bytes leaves as it was, is told so.
void WriteOver(int from, int to, const std::string& path, const std::string& folder);

} // namespace korvane::save
