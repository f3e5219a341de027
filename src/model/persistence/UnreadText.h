#pragma once
// What a read of a schematic file left unread, in the words the tools and the loader say it in.
#include "model/persistence/SchematicArchive.h"

#include <cstdint>
#include <string>

namespace korvane {

// "N bytes after WHERE were not read" ("1 byte after WHERE was not read").
std::string UnreadBytesText(std::uint64_t count, const std::string& where);
// What a compressed schematic's archive left, in the same words: the bytes before it, the entries after the
// schematic in it, the bytes after it, between the schematic and its directory, or after the compressed schematic
// inside its entry; empty where it left nothing.
std::string ArchiveUnreadText(const ArchiveUnread& unread);

} // namespace korvane
