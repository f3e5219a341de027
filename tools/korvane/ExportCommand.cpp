// korvane export: a schematic file exported as a VST 2 plug-in or a stand-alone application through the export
// dialog, answered from the options (the templates are the build's unless the install folder is set); korvane
// example: writes a bundled example schematic.
#include "Commands.h"

#include "CommandArguments.h"
#include "ExampleSchematics.h"
#include "ExportOrigins.h"
#include "InputsApart.h"
#include "editor/host/ToolboxCatalogue.h"
#include "model/modules/ModuleBoundaryTypes.h"
#include "model/persistence/SchematicFile.h"
#include "model/wireless/CInstWirelessOut.h"

#include "model/persistence/LoadingArchive.h"
#include "platform/DiskFile.h"
#include "platform/EditorSettings.h"
#include "platform/FolderFunctions.h"
#include "platform/NativePath.h"
#include "platform/ReplacingFile.h"
#include "platform/window/HeadlessDialogService.h"
#include "registry/ComponentTypeRecord.h"
#include "vst/CPluginApp.h"
#include "vst/ExportDialogs.h"
#include "vst/ModuleExport.h"
#include "vst/PackageEntry.h"
#include "vst/PluginExport.h"
#include "vst/PluginHeader.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>

using namespace korvane;

namespace {

constexpr const char* kUsage =
    "usage: korvane export SCHEMATIC OUT.so [--name N] [--vendor V] [--id ABCD] [--version N] "
    "[--instrument|--effect] [--plain]\n"
    "       korvane export --app SCHEMATIC OUT [--name N] [--vendor V] [--version N] [--plain]\n";

struct ExportOptions {
    bool app = false;
    bool plain = false;
    std::optional<std::string> name, vendor, id, version;
    std::optional<bool> instrument;
    std::vector<std::string> files;
};

ExportOptions ParseOptions(const std::vector<std::string>& args)
{
    ExportOptions options;
    options.files = ParseArguments(args, [&](const std::string& arg, const OptionValue& value) {
        if (arg == "--name")
            options.name = value();
        else if (arg == "--vendor")
            options.vendor = value();
        else if (arg == "--id")
            options.id = value();
        else if (arg == "--version")
            options.version = value();
        else if (arg == "--instrument" || arg == "--effect")
            options.instrument = arg == "--instrument";
        else if (arg == "--plain")
            options.plain = true;
        else if (arg == "--app")
            options.app = true;
        else
            return false;
        return true;
    });
    if (options.files.size() != 2)
        throw std::invalid_argument("a schematic and the file to write are needed");
    if (options.app && (options.id || options.instrument))
        throw std::invalid_argument("an application has no id and no type");
    // A plug-in takes its unique id from the first four characters; a shorter text would give none.
    if (options.id && options.id->size() < 4)
        throw std::invalid_argument("the id \"" + *options.id + "\" has fewer than four characters");
    return options;
}

// A toolbox item as the toolbox shows it: its label and its group.
struct ToolboxItemWords {
    std::string label;
    std::string group;
};

ToolboxItemWords ToolboxItem(std::int16_t typeId)
{
    for (const ToolboxGroup& group : BuildToolboxCatalogue())
        for (const ToolboxEntry& entry : group.entries)
            if (entry.typeId == typeId)
                return {entry.label, group.name};
    return {"type " + std::to_string(typeId), "Other"};
}

// Which items make a plug-in's outputs (PluginAudioOutputCount, CPluginEffect::WireOutputs), in the toolbox's words:
// the top module's outputs of kind Mono or Stream. They are its Mono module outputs, which the toolbox does not offer
// but designs such as the examples hold, and the generic module outputs once they take one of those kinds from what
// is linked to them.
std::string OutputsText()
{
    constexpr std::int16_t kMonoModuleOutputId = 76;
    const ComponentTypeRecord* mono = GetComponentTypeRecord(kMonoModuleOutputId);
    const ToolboxItemWords output = ToolboxItem(kGenericModuleOutputId);
    return "its outputs are the top module's Mono and Stream outputs: each \"" +
           (mono ? mono->GetCaption() : std::string("Mono")) + "\" output it holds (as the examples do), and each \"" +
           output.label + "\" from the toolbox's " + output.group +
           " group inside it once a link from a Mono or Stream output makes it Mono or Stream; its look-alike \"" +
           ToolboxItem(kModuleWirelessOutputId).label + "\", the wireless output, never is one";
}

// Why an export that ran wrote no file, after what the export itself has said, where it gave no cause in words (a
// file that could not be copied or written gives one, naming the file).
std::string FailureText(int result)
{
    switch (result) {
    case kExportCancelled:
        return "the export was refused";
    case kPackageEmpty:
        return "the package holds no entry";
    default:
        return "error " + std::to_string(result);
    }
}

// The dialog's answer: the given fields, then OK. The folder it shows is not the export's (see Export).
DialogAnswer Answer(const ExportOptions& options)
{
    DialogAnswer answer;
    const auto text = [&answer](int id, const std::optional<std::string>& value) {
        if (value)
            answer.texts.emplace_back(id, *value);
    };
    text(CExportDlg::kName, options.name);
    text(CExportDlg::kVendor, options.vendor);
    text(CExportDlg::kVersion, options.version);
    text(CVSTDlg::kId, options.id);
    if (options.instrument) {
        answer.checks.emplace_back(CVSTDlg::kEffect, *options.instrument ? 0 : 1);
        answer.checks.emplace_back(CVSTDlg::kInstrument, *options.instrument ? 1 : 0);
    }
    answer.buttons.push_back(IDOK);
    return answer;
}

// What an export wrote into its file: whether the schematic entry is compressed, and the plug-in header's id.
struct WrittenEntry {
    bool compressed = false;
    PluginHeader header;
};

WrittenEntry ReadBack(const std::string& path, bool app)
{
    CPluginApp package;
    if (package.ReadDirectory(path) != kPackageSuccess)
        throw std::runtime_error("the package of " + path + " cannot be read back");
    const std::string name = app ? kApplicationEntryName : kPluginEntryName;
    for (int i = 0; i < package.GetCount(); ++i) {
        const PackageEntry& entry = package.GetEntry(i);
        if (entry.m_name != name)
            continue;
        std::vector<std::uint8_t> bytes(entry.m_size);
        CDiskFile file(path, CDiskFile::Mode::Read);
        file.Seek(entry.m_offset);
        if (file.Read(bytes.data(), bytes.size()) != bytes.size())
            break;
        CMemFile stream(bytes.data(), bytes.size());
        LoadingArchive archive(&stream);
        WrittenEntry written;
        written.compressed = archive.IsCompressed();
        if (!app)
            written.header.Read(archive.GetArchive());
        return written;
    }
    throw std::runtime_error(path + " holds no entry \"" + name + "\"");
}

// The finished export takes the target's place as every saved file does: through a link, the file it names; a
// file its user may not write is refused; the file gets the permissions the export gave it.
void Publish(const std::filesystem::path& staged, const std::string& target)
{
    const std::vector<std::uint8_t> bytes = CDiskFile::ReadAll(staged.string());
    CReplacingFile file(target);
    file.SetPermissions(std::filesystem::status(staged).permissions());
    file.Write(bytes.data(), bytes.size());
    file.Commit();
}

int Export(const std::vector<std::string>& args)
{
    const ExportOptions options = ParseOptions(args);
    std::error_code statusError;
    const std::filesystem::file_status existing = std::filesystem::status(options.files[1], statusError);
    if (std::filesystem::is_directory(existing)) {
        std::fprintf(stderr, "korvane export: %s is a folder; name the file to write, such as %s/NAME%s\n",
                     options.files[1].c_str(), options.files[1].c_str(), options.app ? "" : ".so");
        return 1;
    }
    // What the export writes is read back, which a pipe or a device cannot give: refused before anything is written.
    if (std::filesystem::exists(existing) && !std::filesystem::is_regular_file(existing)) {
        std::fprintf(stderr,
                     "korvane export: %s is not a regular file (such as a pipe or a device); an export writes a "
                     "file and reads it back\n",
                     options.files[1].c_str());
        return 1;
    }
    KeepOutputsApart({{"the schematic", options.files[0]},
                      {"the template", ToNativePath(GetInstallFolder()) + "/" +
                                           (options.app ? kApplicationTemplateName : kPluginTemplateName)}},
                     {{"the export", options.files[1]}});
    LoadedSchematic loaded = LoadSchematicFile(options.files[0], GetFileVersion());
    if (!loaded.top)
        throw std::runtime_error("the schematic " + options.files[0] + " did not load");
    const std::string origins = ExportOriginsLine(*loaded.top, options.app, options.name.has_value(),
                                                  options.vendor.has_value(), options.id.has_value());

    EditorSettings& settings = GetEditorSettings();
    settings.m_fileCompression = !options.plain;
    // The export writes "<folder>/<name>" in a folder of its own beside the target, then its bytes replace the
    // target (see Publish). That folder is handed to the export alone: the user's export folder in the settings stays
    // as it was, whatever other exports do meanwhile and wherever this one stops.
    const std::filesystem::path target = std::filesystem::absolute(options.files[1]);
    std::string staging = (target.parent_path() / ".korvane-export-XXXXXX").string();
    if (!::mkdtemp(staging.data()))
        throw std::runtime_error("cannot make a folder beside " + target.string() + ": " + std::strerror(errno));
    auto service = std::make_unique<HeadlessDialogService>();
    service->QueueDialogAnswer(options.app ? CEXEDlg::kTemplate : CVSTDlg::kTemplate, Answer(options));
    SetDialogService(std::move(service));

    ExportInto into{staging, target.string(), {}};
    const int result =
        options.app ? ExportAsApplicationInto(*loaded.top, into) : ExportAsPluginInto(*loaded.top, into);
    SetDialogService(nullptr);
    const std::string& name = options.app ? settings.m_lastExeName : settings.m_lastPluginName;
    std::string failure;
    if (result == kPackageSuccess) {
        try {
            Publish(std::filesystem::path(staging) / (name + (options.app ? "" : ".so")), target.string());
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    std::filesystem::remove_all(staging);
    if (result != kPackageSuccess) {
        std::fprintf(stderr, "korvane export: writing %s failed: %s\n", target.c_str(),
                     (into.failure.empty() ? FailureText(result) : into.failure).c_str());
        return 1;
    }
    if (!failure.empty()) {
        std::fprintf(stderr, "korvane export: %s\n", failure.c_str());
        return 1;
    }
    // Small schematics are stored plain even when compression is on: say what the file holds.
    const WrittenEntry written = ReadBack(target.string(), options.app);
    const char* form = written.compressed ? "compressed" : "plain";
    if (options.app) {
        std::printf("Exported \"%s\" to %s: application, vendor \"%s\", version %d, %s schematic\n", name.c_str(),
                    target.c_str(), settings.m_lastVendorName.c_str(), settings.m_lastExeVersion, form);
    } else {
        std::printf("Exported \"%s\" to %s: plug-in, vendor \"%s\", id \"%s\" (0x%08X), version %d, %s schematic\n",
                    name.c_str(), target.c_str(), settings.m_lastVendorName.c_str(), written.header.id.c_str(),
                    static_cast<unsigned>(written.header.HasUniqueId() ? written.header.UniqueId() : 0),
                    settings.m_lastPluginVersion, form);
    }
    if (!options.app && PluginAudioOutputCount(*loaded.top) == 0)
        std::printf("The plug-in has no audio outputs: a host hears nothing from it (%s)\n", OutputsText().c_str());
    std::printf("%s\n", origins.c_str());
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
    SaveSchematicFile(args[1], synth, module, false);
    std::printf("Wrote the example \"%s\" to %s\n", module.GetCaption().c_str(), args[1].c_str());
    return 0;
}
