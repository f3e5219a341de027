/*
 * Moves whole schematics between disk files and an engine. Loading reads the file into memory,
 * lets LoadingArchive pick the stored form, checks the stream and then loads from it;
 * LoadDesignFile adds the post-load pass. Saving builds all bytes in memory before the file is
 * touched, so a failure while building leaves an existing file as it was.
 */
#include "model/persistence/SchematicFile.h"

#include "model/persistence/LoadingArchive.h"
#include "model/persistence/SchematicArchive.h"
#include "model/persistence/SchematicStream.h"
#include "model/persistence/SchematicStreamCheck.h"
#include "platform/DiskFile.h"
#include "platform/MemFile.h"

namespace korvane {

LoadedSchematic LoadSchematicFile(const std::string& path, int version, std::unique_ptr<CSynth>&& synth,
                                  LoadingArchive::Unread unread)
try {
    LoadedSchematic loaded;
    CMemFile file;
    file.Attach(ReadSchematicFile(path));
    LoadingArchive archive(&file, unread);
    CheckSchematicStream(archive);
    loaded.compressed = archive.IsCompressed();
    loaded.archiveUnread = archive.UnreadOfArchive();
    CArchive& ar = archive.GetArchive();
    // A cancelled load gives null here without an exception, and the engine is still handed over
    // below; hence the test of top in LoadDesignFile.
    loaded.top = LoadSchematicStream(*synth, ar, version);
    loaded.unreadBytes = ar.Remaining();
    loaded.synth = std::move(synth);
    return loaded;
} catch (const CArchiveException& e) {
    if (e.m_cause != CArchiveException::tooLarge)
        throw;
    throw CFileException("cannot read \"" + path + "\": " + e.what());
}

LoadedSchematic LoadDesignFile(const std::string& path, int version, std::unique_ptr<CSynth>&& synth)
{
    LoadedSchematic loaded = LoadSchematicFile(path, version, std::move(synth));
    if (loaded.top)
        InitialiseLoadedDesign(*loaded.synth, *loaded.top);
    return loaded;
}

std::vector<std::uint8_t> SaveSchematicBytes(CSynth& synth, CInstModule& module, bool compressed)
{
    CMemFile result;
    if (compressed) {
        SchematicArchive archive(&result, false, true);
        SaveSchematicStream(synth, module, archive.GetArchive());
        // The result is empty until this call, which zips the stream into it.
        archive.Close();
    } else {
        CArchive ar(&result, CArchive::store);
        SaveSchematicStream(synth, module, ar);
        ar.Close();
    }
    return result.Bytes();
}

void SaveSchematicFile(const std::string& path, CSynth& synth, CInstModule& module, bool compressed)
{
    CDiskFile::WriteAll(path, SaveSchematicBytes(synth, module, compressed));
}

} // namespace korvane
