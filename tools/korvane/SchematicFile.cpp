/*
 * Reads a schematic file whole, tests whether it is zipped and hands the matching archive to one
 * stream loader, so both forms fill the same result.
 */
#include "SchematicFile.h"

#include "model/persistence/SchematicArchive.h"
#include "model/persistence/SchematicStream.h"
#include "platform/DiskFile.h"
#include "platform/MemFile.h"

#include <optional>

using namespace korvane;

LoadedSchematic LoadSchematicFile(const std::string& path, int version, std::unique_ptr<CSynth> synth)
{
    LoadedSchematic loaded;
    loaded.synth = std::move(synth);
    const auto bytes = CDiskFile::ReadAll(path);
    CMemFile file(bytes.data(), bytes.size());
    loaded.compressed = SchematicArchive::IsZip(&file, true);
    // Only one of the two is built; both are declared at this scope because ar refers to it until
    // the last read.
    std::optional<SchematicArchive> archive;
    std::optional<CArchive> plain;
    if (loaded.compressed)
        archive.emplace(&file, true, true);
    else
        plain.emplace(&file, CArchive::load);
    CArchive& ar = archive ? archive->GetArchive() : *plain;
    loaded.top = LoadSchematicStream(*loaded.synth, ar, version);
    loaded.unreadBytes = ar.Remaining();
    return loaded;
}
