#pragma once
// A schematic file: the bitmap store and the top module's record, plain or as a schematic archive. The design
// environment and the command-line tool read and write schematics through these.
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "model/persistence/LoadingArchive.h"
#include "model/persistence/SchematicArchive.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korvane {

// A schematic read from a file, with the form it was stored in.
struct LoadedSchematic {
    std::unique_ptr<CSynth> synth;
    CInstModule* top = nullptr;
    bool compressed = false;
    // Bytes after the top module that the load did not read, and what a compressed stream's archive left unread.
    std::uint64_t unreadBytes = 0;
    ArchiveUnread archiveUnread;
};

// Loads the file into the engine (a new one when none is given) with the format version. Raises CFileException
// when the file cannot be read or holds more than the program can hold (also once unpacked), naming the file and
// the size, and CArchiveException when it is not a schematic ("not a schematic: ...", see
// CheckSchematicStream) or its contents are damaged; the engine then holds no top module of it and stays with the
// caller (synth still owns it), so that a caller that loads under the engine lock can stop the engine's devices and
// let it go once the lock is free. Only a load that succeeds takes it over. A compressed stream whose archive leaves
// bytes unread is refused as damaged, unless the caller tells of them itself (see LoadingArchive).
LoadedSchematic LoadSchematicFile(const std::string& path, int version,
                                  std::unique_ptr<CSynth>&& synth = std::make_unique<CSynth>(),
                                  LoadingArchive::Unread unread = LoadingArchive::Unread::Refused);
// A design opened as the design environment opens it (the editor, the front-panel window, the player): the file
// loaded as by LoadSchematicFile, then the post-load pass (InitialiseLoadedDesign), so that what reaches its
// receivers through wireless links (a properties panel's controls, for one) is there from the start.
LoadedSchematic LoadDesignFile(const std::string& path, int version,
                               std::unique_ptr<CSynth>&& synth = std::make_unique<CSynth>());

// The stream of the engine's bitmap store and the module, plain or as a schematic archive.
std::vector<std::uint8_t> SaveSchematicBytes(CSynth& synth, CInstModule& module, bool compressed);
// Writes SaveSchematicBytes to the file; the file is opened only once the bytes are complete. Raises
// CFileException when it cannot be written.
void SaveSchematicFile(const std::string& path, CSynth& synth, CInstModule& module, bool compressed);

} // namespace korvane
