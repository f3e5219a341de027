// Exporting a module through the export dialogs as the design environment does, with the dialogs answered by the
// headless dialog service: the file is the template, the entry and a 27-byte directory (compression on and off),
// Cancel in the dialog or in the progress window writes nothing, a folder that does not exist reverts, the
// settings are written on OK, names that cannot be file names and a copy that cannot be made are told to the user.
#include "components/data/CInstString.h"
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "model/persistence/SchematicArchive.h"
#include "platform/CLocaleText.h"
#include "platform/DiskFile.h"
#include "platform/EditorSettings.h"
#include "platform/FolderFunctions.h"
#include "platform/window/DialogControls.h"
#include "platform/window/HeadlessDialogService.h"
#include "support/ArchiveBytes.h"
#include "support/PresetPlugin.h"
#include "support/QuietMessages.h"
#include "support/TempFolder.h"
#include "vst/ExportDialogs.h"
#include "vst/ModuleExport.h"
#include "vst/PackageEntry.h"
#include "vst/PluginExport.h"
#include "vst/PluginHeader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace korvane;
using namespace korvane::test;

namespace {

const Bytes kPluginTemplate = {'T', 'E', 'M', 'P', 'L', 'A', 'T', 'E', '.', 's', 'o', 0, 1, 2};
const Bytes kApplicationTemplate = {'E', 'X', 'E', 0, 0x7F, 'E', 'L', 'F'};

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The plain stream of an entry, unscrambled and unzipped when it is compressed.
Bytes PlainEntry(const Bytes& entry)
{
    CMemFile source(entry.data(), entry.size());
    if (!SchematicArchive::IsZip(&source, true))
        return entry;
    SchematicArchive archive(&source, true, true);
    Bytes stream(static_cast<std::size_t>(archive.GetArchive().Remaining()));
    archive.GetArchive().Read(stream.data(), stream.size());
    archive.Close();
    return stream;
}

class ModuleExportTest : public ::testing::Test {
protected:
    ModuleExportTest() : m_saved(GetEditorSettings())
    {
        std::filesystem::create_directories(m_folder / "install");
        CDiskFile::WriteAll(m_folder / "install/vst.so", kPluginTemplate);
        CDiskFile::WriteAll(m_folder / "install/exe", kApplicationTemplate);
        SetFallbackInstallFolder(m_folder / "install");
        EditorSettings& settings = GetEditorSettings();
        settings.m_pluginsFolder = m_folder / "plugins";
        settings.m_exeFolder = m_folder / "apps";
        settings.m_lastPluginName.clear();
        settings.m_lastExeName.clear();
        settings.m_lastPluginsId.clear();
        settings.m_lastVendorName = "Korvane";
        settings.m_lastPluginVersion = 1;
        settings.m_lastExeVersion = 1;
        settings.m_fileCompression = true;
        settings.m_saveSseWithPlugin = true;
        auto service = std::make_unique<HeadlessDialogService>();
        m_dialogs = service.get();
        SetDialogService(std::move(service));
    }
    ~ModuleExportTest() override
    {
        SetDialogService(nullptr);
        SetFallbackInstallFolder({});
        GetEditorSettings() = m_saved;
    }

    // The plug-in dialog answered with a name, id, vendor and version, then the buttons.
    void AnswerPlugin(const std::string& name, std::vector<int> buttons = {IDOK},
                      std::vector<std::pair<int, std::string>> more = {})
    {
        DialogAnswer answer;
        answer.texts = {{CExportDlg::kName, name}, {CVSTDlg::kId, "abcd"}, {CExportDlg::kVendor, "Velmora"},
                        {CExportDlg::kVersion, "7b"}};
        answer.texts.insert(answer.texts.end(), more.begin(), more.end());
        answer.buttons = std::move(buttons);
        m_dialogs->QueueDialogAnswer(CVSTDlg::kTemplate, answer);
    }
    std::vector<std::string> FilesIn(const std::string& folder)
    {
        std::vector<std::string> names;
        if (std::filesystem::exists(folder))
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                names.push_back(entry.path().filename());
        return names;
    }
    // The file split into the template, the entry and the directory, checked against the bytes written out by
    // hand: offset (the template's length), size, the name, its length, the count 1 and "VMKV".
    Bytes EntryOf(const std::string& path, const Bytes& templateBytes, const std::string& entryName)
    {
        const Bytes file = CDiskFile::ReadAll(path);
        EXPECT_GT(file.size(), templateBytes.size() + 27);
        if (file.size() <= templateBytes.size() + 27)
            return {};
        const std::size_t entrySize = file.size() - templateBytes.size() - 27;
        EXPECT_EQ(Bytes(file.begin(), file.begin() + static_cast<long>(templateBytes.size())), templateBytes);
        const Bytes directory(file.end() - 27, file.end());
        EXPECT_EQ(directory, Concat({Le32(static_cast<std::uint32_t>(templateBytes.size())),
                                     Le32(static_cast<std::uint32_t>(entrySize)), Text(entryName), Le32(7), Le32(1),
                                     Text("VMKV")}));
        return Bytes(file.begin() + static_cast<long>(templateBytes.size()), file.end() - 27);
    }

    QuietMessages m_quiet;
    TempFolder m_folder;
    EditorSettings m_saved;
    HeadlessDialogService* m_dialogs = nullptr;
    PresetPlugin m_schematic;
};

} // namespace

TEST_F(ModuleExportTest, APluginIsTheTemplateTheEntryAndA27ByteDirectory)
{
    // A long text that zips well: the compressed entry is smaller than the plain one, so the zip is kept.
    auto& text = dynamic_cast<CInstString&>(m_schematic.Source().Create(88, 1, 60, &m_schematic.Module()));
    text.SetValue(std::string(4000, 'a'));
    for (const bool compressed : {false, true}) {
        GetEditorSettings().m_fileCompression = compressed;
        AnswerPlugin("Synth A");
        EXPECT_EQ(ExportAsPlugin(m_schematic.Module()), kPackageSuccess);
        const Bytes entry = EntryOf(m_folder / "plugins/Synth A.so", kPluginTemplate, "mod.vst");
        CMemFile stream(entry.data(), entry.size());
        EXPECT_EQ(SchematicArchive::IsZip(&stream, true), compressed);
        const PluginExportSettings chosen{"Synth A", "Velmora", "abcd", "7b", m_folder / "plugins", false, true};
        EXPECT_EQ(PlainEntry(entry), BuildPluginEntry(m_schematic.Module(), chosen, false)) << compressed;
        // Without compression the entry starts with the header's two counts: 3 programs, 2 parameters.
        if (!compressed) {
            EXPECT_EQ(Bytes(entry.begin(), entry.begin() + 4), Concat({Le16(3), Le16(2)}));
        }
    }
    EXPECT_TRUE(TakeMessageTexts().empty());
    const std::vector<std::string> kinds = [&] {
        std::vector<std::string> dialogs;
        for (const auto& request : m_dialogs->Requests())
            dialogs.push_back(request.kind + " " + std::to_string(request.dialog));
        return dialogs;
    }();
    EXPECT_EQ(kinds, (std::vector<std::string>{"dialog 109", "dialog 181", "dialog 109", "dialog 181"}));
    // The next proposal for the module is the name it was exported under.
    m_schematic.Module().SetCaption("Renamed");
    EXPECT_EQ(ProposePluginExport(m_schematic.Module()).name, "Synth A");
}

TEST_F(ModuleExportTest, OkWritesTheSettingsThatTheNextExportProposes)
{
    AnswerPlugin("Synth A");
    ASSERT_EQ(ExportAsPlugin(m_schematic.Module()), kPackageSuccess);
    // Read back from the settings store by a fresh settings object.
    const EditorSettings stored;
    EXPECT_EQ(stored.m_lastPluginName, "Synth A");
    EXPECT_EQ(stored.m_lastPluginsId, "abcd");
    EXPECT_EQ(stored.m_lastVendorName, "Velmora");
    EXPECT_EQ(stored.m_lastPluginVersion, 7);
    EXPECT_EQ(stored.m_pluginsFolder, m_folder / "plugins");
    EXPECT_TRUE(stored.m_saveSseWithPlugin);

    // The next export of the module proposes the name it had; the id and vendor come from the settings.
    DialogAnswer keep;
    keep.buttons = {IDOK};
    m_dialogs->QueueDialogAnswer(CVSTDlg::kTemplate, keep);
    m_schematic.Module().SetCaption("Renamed");
    ASSERT_EQ(ExportAsPlugin(m_schematic.Module()), kPackageSuccess);
    PluginHeader header;
    const Bytes entry = PlainEntry(EntryOf(m_folder / "plugins/Synth A.so", kPluginTemplate, "mod.vst"));
    ReadBytes(entry, [&](CArchive& ar) { header.Read(ar); });
    EXPECT_EQ(header.name, "Synth A");
    EXPECT_EQ(header.id, "abcd");
    EXPECT_EQ(header.vendor, "Velmora");
    EXPECT_EQ(header.version, 7);
}

TEST_F(ModuleExportTest, CancelInTheDialogOrTheProgressWindowWritesNothing)
{
    AnswerPlugin("Synth A", {IDCANCEL});
    EXPECT_EQ(ExportAsPlugin(m_schematic.Module()), kExportCancelled);
    EXPECT_EQ(GetEditorSettings().m_lastPluginName, "");

    AnswerPlugin("Synth A");
    DialogAnswer cancel;
    cancel.buttons = {IDCANCEL};
    m_dialogs->QueueDialogAnswer(181, cancel);
    EXPECT_EQ(ExportAsPlugin(m_schematic.Module()), kExportCancelled);
    EXPECT_TRUE(FilesIn(m_folder / "plugins").empty());
    EXPECT_EQ(m_schematic.Module().GetSynth()->m_pProgress, nullptr);
    EXPECT_TRUE(TakeMessageTexts().empty());
}

TEST_F(ModuleExportTest, AFolderThatDoesNotExistRevertsAndTheChooserReplacesIt)
{
    std::filesystem::create_directories(m_folder / "first");
    std::filesystem::create_directories(m_folder / "chosen");
    GetEditorSettings().m_pluginsFolder = m_folder / "first";
    AnswerPlugin("Synth A", {IDOK}, {{CExportDlg::kFolder, m_folder / "missing"}});
    ASSERT_EQ(ExportAsPlugin(m_schematic.Module()), kPackageSuccess);
    EXPECT_TRUE(std::filesystem::exists(m_folder / "first/Synth A.so"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "missing"));
    EXPECT_EQ(GetEditorSettings().m_pluginsFolder, m_folder / "first");

    // Browse: the folder chooser's answer replaces the field.
    m_dialogs->QueueAnswer(m_folder / "chosen");
    AnswerPlugin("Synth B", {CExportDlg::kBrowse, IDOK});
    ASSERT_EQ(ExportAsPlugin(m_schematic.Module()), kPackageSuccess);
    EXPECT_TRUE(std::filesystem::exists(m_folder / "chosen/Synth B.so"));
    bool asked = false;
    for (const auto& request : m_dialogs->Requests())
        if (request.kind == "folder")
            asked = request.file.title == "Please select a folder and press 'OK'.";
    EXPECT_TRUE(asked);
}

TEST_F(ModuleExportTest, PluginIdsForAFixedClockAndTheCodesTheyAvoid)
{
    // Worked out by hand from the generator's arithmetic.
    EXPECT_EQ(GeneratePluginId({12, 34, 567}), "#,'A");
    EXPECT_EQ(GeneratePluginId({0, 0, 0}), "5\\9A");
    EXPECT_EQ(GeneratePluginId({59, 59, 999}), "y:eP");
    for (int seed = 0; seed < 20000; ++seed) {
        const std::string id = GeneratePluginId({seed / 1000 % 60, seed % 60, seed % 1000});
        ASSERT_EQ(id.size(), 4u);
        for (char c : id) {
            ASSERT_GE(c, 32) << id;
            ASSERT_LE(c, 124) << id;
            ASSERT_EQ(std::string(" !\"%&<>").find(c), std::string::npos) << id;
        }
    }
    // Button 1039 replaces the id in the dialog.
    AnswerPlugin("Synth A", {CVSTDlg::kNewId, IDOK});
    ASSERT_EQ(ExportAsPlugin(m_schematic.Module()), kPackageSuccess);
    EXPECT_NE(GetEditorSettings().m_lastPluginsId, "abcd");
    EXPECT_EQ(GetEditorSettings().m_lastPluginsId.size(), 4u);
}

TEST_F(ModuleExportTest, NamesThatCannotBeFileNamesAreRefusedWithAMessage)
{
    for (const std::string& name :
         std::vector<std::string>{"", "a/b", "a\\b", "..", "up..", "tab\there", std::string("nul\x01")}) {
        AnswerPlugin(name);
        EXPECT_EQ(ExportAsPlugin(m_schematic.Module()), kExportCancelled) << name;
        const std::vector<std::string> messages = TakeMessageTexts();
        ASSERT_EQ(messages.size(), 1u) << name;
        EXPECT_NE(messages[0].find("can't export under the name"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(m_folder / "plugins"));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "a"));
}

TEST_F(ModuleExportTest, ACopyThatCannotBeMadeIsTheInUseWarningAndLeavesNoFile)
{
    // The target is a folder with something in it: the finished copy cannot be renamed over it.
    std::filesystem::create_directories(m_folder / "plugins/Synth A.so/inside");
    AnswerPlugin("Synth A");
    EXPECT_EQ(ExportAsPlugin(m_schematic.Module()), kPackageCopyFailed);
    const std::string warning = "Korvane can't overwrite the Synth A plug-in file because\nit is being used by "
                                "another application.\n\nIf you have the plug-in open in your VST host then\n"
                                "either close the plug-in or exit the host application\nand try again";
    EXPECT_EQ(TakeMessageTexts(), std::vector<std::string>{warning});
    EXPECT_EQ(FilesIn(m_folder / "plugins"), std::vector<std::string>{"Synth A.so"});
    EXPECT_TRUE(std::filesystem::is_directory(m_folder / "plugins/Synth A.so/inside"));

    // No template in the install folder.
    std::filesystem::remove(m_folder / "install/vst.so");
    AnswerPlugin("Synth B");
    EXPECT_EQ(ExportAsPlugin(m_schematic.Module()), kPackageCopyFailed);
    EXPECT_EQ(TakeMessageTexts().size(), 1u);
    EXPECT_EQ(FilesIn(m_folder / "plugins"), std::vector<std::string>{"Synth A.so"});
}

TEST_F(ModuleExportTest, AnApplicationIsAnExecutableCopyWithTheKveEntry)
{
    for (const bool compressed : {false, true}) {
        GetEditorSettings().m_fileCompression = compressed;
        DialogAnswer answer;
        answer.texts = {{CExportDlg::kName, "My App"}, {CExportDlg::kVersion, "3"}};
        answer.checks = {{CEXEDlg::kLaunch, BST_UNCHECKED}};
        answer.buttons = {IDOK};
        m_dialogs->QueueDialogAnswer(CEXEDlg::kTemplate, answer);
        ASSERT_EQ(ExportAsApplication(m_schematic.Module()), kPackageSuccess);
        const std::string path = m_folder / "apps/My App";
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_TRUE(info.st_mode & S_IXUSR);
        const Bytes entry = PlainEntry(EntryOf(path, kApplicationTemplate, "mod.kve"));
        ApplicationHeader header;
        ReadBytes(entry, [&](CArchive& ar) { header.Read(ar); });
        EXPECT_EQ(header.name, "My App");
        EXPECT_EQ(header.vendor, "Korvane");
        EXPECT_EQ(header.constant, 1);
    }
    EXPECT_EQ(GetEditorSettings().m_lastExeName, "My App");
    EXPECT_EQ(GetEditorSettings().m_lastExeVersion, 3);
    EXPECT_FALSE(GetEditorSettings().m_launchExeOnCompletion);
    EXPECT_TRUE(TakeMessageTexts().empty());
}
