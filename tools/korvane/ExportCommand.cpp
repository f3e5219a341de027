// korvane export: a schematic file exported as a VST 2 plug-in (a stripped copy of the built plug-in library with
// the schematic's package appended); korvane example: writes a bundled example schematic.
#include "Commands.h"

#include "CommandArguments.h"
#include "ExampleSchematics.h"
#include "SchematicFile.h"

#include "model/persistence/SchematicStream.h"
#include "platform/DiskFile.h"
#include "platform/Process.h"
#include "vst/PackageEntry.h"
#include "vst/PluginExport.h"
#include "vst/PluginHeader.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

using namespace korvane;

namespace {

constexpr const char* kUsage = "usage: korvane export SCHEMATIC OUT.so [--name N] [--vendor V] [--id ABCD] "
                               "[--version N] [--instrument|--effect] [--plain]\n";

// The plug-in library built beside the tool.
std::string PluginLibraryPath()
{
    const std::filesystem::path tool = std::filesystem::canonical("/proc/self/exe");
    return (tool.parent_path().parent_path() / "korvane.so").string();
}

// A stripped copy of the library, so that stripping the export later cannot cut the package off; the library
// itself when strip fails.
std::string StrippedLibrary(const std::string& library, const std::string& copy)
{
    const ProcessResult result = RunProcess({"strip", "--strip-unneeded", "-o", copy, library});
    if (result.started && result.exitCode == 0)
        return copy;
    std::fprintf(stderr, "korvane export: strip failed; the library is exported unstripped\n");
    return library;
}

int Export(const std::vector<std::string>& args)
{
    PluginExportSettings given;
    bool named = false, vendor = false, id = false, version = false, typed = false, plain = false;
    const std::vector<std::string> files = ParseArguments(args, [&](const std::string& arg, const OptionValue& value) {
        if (arg == "--name") {
            given.name = value();
            named = true;
        } else if (arg == "--vendor") {
            given.vendor = value();
            vendor = true;
        } else if (arg == "--id") {
            given.id = value();
            id = true;
        } else if (arg == "--version") {
            given.versionText = value();
            version = true;
        } else if (arg == "--instrument" || arg == "--effect") {
            given.instrument = arg == "--instrument";
            typed = true;
        } else if (arg == "--plain") {
            plain = true;
        } else {
            return false;
        }
        return true;
    });
    if (files.size() != 2)
        throw std::invalid_argument("a schematic and the plug-in file to write are needed");

    LoadedSchematic loaded = LoadSchematicFile(files[0], GetFileVersion());
    if (!loaded.top)
        throw std::runtime_error("the schematic " + files[0] + " did not load");
    PluginExportSettings settings = ProposePluginExport(*loaded.top);
    if (named)
        settings.name = given.name;
    if (vendor)
        settings.vendor = given.vendor;
    if (id)
        settings.id = given.id;
    if (version)
        settings.versionText = given.versionText;
    if (typed)
        settings.instrument = given.instrument;

    const std::string target = files[1];
    const std::string stripped = target + ".stripped";
    const std::string library = StrippedLibrary(PluginLibraryPath(), stripped);
    const int result = ExportPlugin(library, target, *loaded.top, settings, !plain);
    std::filesystem::remove(stripped);
    if (result != kPackageSuccess) {
        std::fprintf(stderr, "korvane export: writing %s failed (%d)\n", target.c_str(), result);
        return 1;
    }
    PluginHeader header;
    header.id = settings.id;
    std::printf("Exported \"%s\" to %s: %s, vendor \"%s\", id \"%s\" (0x%08X), version %d, %s schematic\n",
                settings.name.c_str(), target.c_str(), settings.instrument ? "instrument" : "effect",
                settings.vendor.c_str(), settings.id.c_str(),
                header.HasUniqueId() ? static_cast<unsigned>(header.UniqueId()) : 0u,
                ParseVersionText(settings.versionText), plain ? "plain" : "compressed");
    return 0;
}

} // namespace

int RunExportCommand(const std::vector<std::string>& args)
{
    try {
        return Export(args);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "korvane export: %s\n%s", e.what(), kUsage);
        return 2;
    }
}

int RunExampleCommand(const std::vector<std::string>& args)
{
    if (args.size() != 2 || args[0] != "poly-saw") {
        std::fprintf(stderr, "usage: korvane example poly-saw OUT.kvs\n");
        return 2;
    }
    CSynth synth;
    CInstModule& module = examples::BuildPolySaw(synth);
    CDiskFile file(args[1], CDiskFile::Mode::Write);
    CArchive ar(&file, CArchive::store);
    SaveSchematicStream(synth, module, ar);
    ar.Close();
    std::printf("Wrote the example \"%s\" to %s\n", module.GetCaption().c_str(), args[1].c_str());
    return 0;
}
