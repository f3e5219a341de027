// korvane archive pack|unpack: the schematic archive on files.
#include "Commands.h"

#include "model/persistence/SchematicArchive.h"
#include "model/persistence/SchematicStreamCheck.h"
#include "platform/DiskFile.h"

#include <cstdio>

using namespace korvane;

namespace {

int Pack(const std::string& in, const std::string& out, bool plain)
{
    const auto stream = CDiskFile::ReadAll(in);
    CMemFile result;
    if (plain) {
        result.Write(stream.data(), stream.size());
    } else {
        SchematicArchive archive(&result, false, true);
        archive.GetArchive().Write(stream.data(), stream.size());
        archive.Close();
    }
    CDiskFile::WriteAll(out, result.Bytes());
    return 0;
}

// Either form gives the plain stream; a file that is no schematic in either form is refused and nothing is written.
int Unpack(const std::string& in, const std::string& out)
{
    const auto bytes = CDiskFile::ReadAll(in);
    CMemFile source(bytes.data(), bytes.size());
    LoadingArchive archive(&source);
    try {
        CheckSchematicStream(archive);
    } catch (const CArchiveException& e) {
        std::fprintf(stderr, "korvane archive: %s: %s\n", in.c_str(), e.what());
        return 1;
    }
    std::vector<std::uint8_t> stream(static_cast<std::size_t>(archive.GetArchive().Remaining()));
    archive.GetArchive().Read(stream.data(), stream.size());
    CDiskFile::WriteAll(out, stream);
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
