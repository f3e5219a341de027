// korvane archive pack|unpack: the schematic archive on files.
#include "Commands.h"

#include "model/persistence/SchematicArchive.h"
#include "model/persistence/SchematicStreamCheck.h"
#include "platform/DiskFile.h"

#include <cstdio>
#include <optional>
#include <vector>

using namespace korvane;

namespace {

// The plain stream a file's bytes hold in either form; nothing, once standard error says why, when they hold no
// schematic in either form, or a compressed stream's archive leaves some of them unread (see ArchiveUnread).
std::optional<std::vector<std::uint8_t>> PlainStream(const std::string& in, const std::vector<std::uint8_t>& bytes)
{
    try {
        CMemFile source(bytes.data(), bytes.size());
        LoadingArchive archive(&source);
        CheckSchematicStream(archive);
        std::vector<std::uint8_t> stream(static_cast<std::size_t>(archive.GetArchive().Remaining()));
        archive.GetArchive().Read(stream.data(), stream.size());
        return stream;
    } catch (const CArchiveException& e) {
        std::fprintf(stderr, "korvane archive: %s: %s\n", in.c_str(), e.what());
        return std::nullopt;
    }
}

// Writes only what unpack gives back: a file whose archive unpack would refuse is refused here, for the same
// reason, and nothing is written.
int Pack(const std::string& in, const std::string& out, bool plain)
{
    const auto stream = ReadSchematicFile(in);
    CMemFile result;
    if (plain) {
        result.Write(stream.data(), stream.size());
    } else {
        SchematicArchive archive(&result, false, true);
        archive.GetArchive().Write(stream.data(), stream.size());
        archive.Close();
    }
    const std::vector<std::uint8_t> packed = result.Bytes();
    if (!PlainStream(in, packed))
        return 1;
    CDiskFile::WriteAll(out, packed);
    return 0;
}

// Either form gives the plain stream; a file that is no schematic in either form is refused and nothing is written.
int Unpack(const std::string& in, const std::string& out)
{
    const auto stream = PlainStream(in, ReadSchematicFile(in));
    if (!stream)
        return 1;
    CDiskFile::WriteAll(out, *stream);
    return 0;
}

} // namespace

int RunArchiveCommand(const std::vector<std::string>& args)
{
    if (args.size() == 3 && args[0] == "pack")
        return Pack(args[1], args[2], false);
    if (args.size() == 4 && args[0] == "pack" && args[1] == "--plain")
        return Pack(args[2], args[3], true);
    if (args.size() == 3 && args[0] == "unpack")
        return Unpack(args[1], args[2]);
    std::fprintf(stderr, "usage: korvane archive pack [--plain] IN OUT | korvane archive unpack IN OUT\n");
    return 2;
}
