#include "SchematicFile.h"

#include "model/persistence/LoadingArchive.h"
#include "model/persistence/SchematicStream.h"
#include "platform/DiskFile.h"
#include "platform/MemFile.h"

using namespace korvane;

LoadedSchematic LoadSchematicFile(const std::string& path, int version, std::unique_ptr<CSynth> synth)
{
    LoadedSchematic loaded;
    loaded.synth = std::move(synth);
    const auto bytes = CDiskFile::ReadAll(path);
    CMemFile file(bytes.data(), bytes.size());
    LoadingArchive archive(&file);
    loaded.compressed = archive.IsCompressed();
    CArchive& ar = archive.GetArchive();
    loaded.top = LoadSchematicStream(*loaded.synth, ar, version);
    loaded.unreadBytes = ar.Remaining();
    return loaded;
}
