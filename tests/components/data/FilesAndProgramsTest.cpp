/*
 * Drives the save, load, shell and file-search components by hand and checks both what they return
 * and what they leave on disk. For the component tests, FileRig puts strings on a source,
 * Trigger() pushes the component's last input, and the sinks count what fires at each output. The
 * process runner is mostly called directly through RunAndCapture, with a helper program that
 * reports the arguments and descriptors it was given. Strings must be set on the source before
 * Trigger(), because the component pulls them through its links while it runs.
 */
#include "components/data/CInstFindFiles.h"
#include "components/data/CInstShellExecute.h"
#include "components/data/TextFiles.h"
#include "engine/CSynth.h"
#include "platform/DiskFile.h"
#include "registry/ConnectionKind.h"
#include "support/TempFolder.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <set>
#include <sys/wait.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// The first argument picks the helper's mode: streams, args, fds or bytes. What it prints is how
// the tests see what reached the child.
const std::string kProbe = KORVANE_PROCESS_PROBE;

// Copies by iterator range, so CR, LF and zero bytes are compared exactly as stored.
std::string FileBytes(const std::string& path)
{
    const auto bytes = CDiskFile::ReadAll(path);
    return std::string(bytes.begin(), bytes.end());
}

// A component of the type with a string source on each input but the last (its trigger), and a sink on each output.
struct FileRig {
    // The source has two string outputs, so this fits components with at most two data inputs
    // before the trigger.
    FileRig(SchematicBuilder& s, int typeId) : component(s.Create(typeId)), source(s.Add({}, {kKindString, kKindString}))
    {
        // Stops one short of the last input, which stays unlinked because Trigger() pushes it
        // directly.
        for (int i = 0; i + 1 < component.GetInputCount(); ++i)
            s.Link(source, i, component, i);
        // One sink for each output keeps the counts apart, so Fired(1) can't be satisfied by
        // output 0.
        for (int i = 0; i < component.GetOutputCount(); ++i) {
            sinks.push_back(&s.Add({kKindString}, {}));
            s.Link(component, i, *sinks.back(), 0);
        }
    }
    // The wave id is 1 each time. These components still run on a repeated id: five calls give
    // five fires in the text test.
    void Trigger() { component.L2R_TriggerId(1, component.GetInputCount() - 1); }
    int Fired(int output) const { return sinks[output]->Count("L2R_TriggerId"); }

    CInstCustom& component;
    TestComponent& source;
    std::vector<TestComponent*> sinks;
};

} // namespace

TEST(TextFilesTest, LoadEndsEveryLineWithCrLfAndSaveWritesExactBytes)
{
    SchematicBuilder s;
    TempFolder folder;
    struct Case {
        std::string content, text;
    };
    // A line ends at LF, with or without a CR before it; a CR on its own is ordinary text. So
    // "lone\rcr\n\n" is two lines, the second one empty, and a last line without an ending gains
    // one. Empty content has no lines and gains nothing.
    const Case cases[] = {
        {"one\ntwo\nthree", "one\r\ntwo\r\nthree\r\n"},
        {"one\r\ntwo\r\n", "one\r\ntwo\r\n"},
        {"lone\rcr\n\n", "lone\rcr\r\n\r\n"},
        {"", ""},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9\r\n"},
    };
    FileRig load(s, 288);
    FileRig save(s, 287);
    for (const Case& c : cases) {
        save.source.m_strings[0] = c.content;
        save.source.m_strings[1] = folder / "text.txt";
        save.Trigger();
        EXPECT_EQ(FileBytes(folder / "text.txt"), c.content);

        load.source.m_strings[0] = folder / "text.txt";
        load.Trigger();
        EXPECT_EQ(load.component.R2L_GetString(2, 0, nullptr), c.text);
    }
    // One fire for each of the five cases, so saving or loading an empty file counts as success.
    EXPECT_EQ(save.Fired(0), 5);
    EXPECT_EQ(load.Fired(0), 5);
    EXPECT_EQ(load.Fired(1), 5);

    // Files that cannot be read or written: nothing happens, nothing fires.
    load.source.m_strings[0] = folder / "missing.txt";
    load.Trigger();
    // A folder exists but can't be read as a text file, so it must fail like the missing name.
    load.source.m_strings[0] = folder.Path().string();
    load.Trigger();
    EXPECT_EQ(load.Fired(1), 5);
    // A failed load keeps the text of the last good one, here the fifth case.
    EXPECT_EQ(load.component.R2L_GetString(3, 0, nullptr), "\xC3\xA9t\xC3\xA9\r\n");
    // Save does not create missing parent folders.
    save.source.m_strings[1] = folder / "no/such/folder/x.txt";
    save.Trigger();
    EXPECT_EQ(save.Fired(0), 5);
}

TEST(TextFilesTest, ARelativeNameIsFoundInTheSchematicsFolder)
{
    SchematicBuilder s;
    TempFolder folder;
    // Only the folder part matters: song.ksm itself is never created.
    s.Synth().m_schematicPath = folder / "song.ksm";
    // Must exist before the loop, since saving does not create folders.
    std::filesystem::create_directory(folder.Path() / "sub");
    FileRig save(s, 287);
    FileRig load(s, 288);
    for (const std::string& name : {std::string("notes.txt"), std::string("sub\\deep.txt"), std::string("sub/deeper.txt")}) {
        save.source.m_strings[0] = "x";
        save.source.m_strings[1] = name;
        save.Trigger();
        std::string relative = name;
        // "sub\deep.txt" has to land as deep.txt inside sub, not as one file with a backslash in
        // its name.
        std::replace(relative.begin(), relative.end(), '\\', '/');
        EXPECT_EQ(FileBytes(folder / relative), "x") << name;
        load.source.m_strings[0] = name;
        load.Trigger();
        EXPECT_EQ(load.component.R2L_GetString(1, 0, nullptr), "x\r\n") << name;
    }
    // Without an engine root the name stays as written.
    CInstTextSave loose(nullptr, nullptr, GetComponentTypeRecord(287), 0, 0);
    EXPECT_EQ(ResolveDesignPath(loose, "notes.txt"), "notes.txt");
}

TEST(ShellExecuteTest, CapturesBothStreamsAndPassesQuotedArgumentsWithoutAShell)
{
    struct Case {
        std::string path, args, output;
    };
    const Case cases[] = {
        {kProbe, "streams", "outerr"},
        {kProbe, "args \"two words\" plain", "[two words]\n[plain]\n"},
        {kProbe, "args a\\\"b c\\\\\"d e\"", "[a\"b]\n[c\\d e]\n"},
        {kProbe, "args ; echo injected | cat", "[;]\n[echo]\n[injected]\n[|]\n[cat]\n"},
        {kProbe, "args $(id) `id`", "[$(id)]\n[`id`]\n"},
        {"\"" + kProbe + "\"", "args x", "[x]\n"},
        {"/bin/sh", "-c \"echo hi; echo there >&2\"", "hi\nthere\n"},
        {"sh", "-c \"printf %s done\"", "done"},
        {kProbe, "", ""},
        {"/no/such/program", "x", ""},
        {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CInstShellExecute::RunAndCapture(c.path, c.args), c.output) << c.path << " " << c.args;
    // ECHILD means this process has no child left, so each run above was waited for. Clearing
    // errno first makes sure the value comes from this call, and WNOHANG keeps it from blocking if
    // a child were still running.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(ShellExecuteTest, TheCommandLineMustFit1024BytesAndTheChildGetsOnlyThreeDescriptors)
{
    // path + blank + args + terminating zero: 1,024 bytes run, 1,025 do not.
    const std::string prefix = "args ";
    // The 2 stands for the blank and the terminating zero. With a 40-byte probe path the room is
    // 1024 - 40 - 2 - 5 = 977.
    const std::size_t room = CInstShellExecute::kMaxCommandLine - kProbe.size() - 2 - prefix.size();
    EXPECT_EQ(CInstShellExecute::RunAndCapture(kProbe, prefix + std::string(room, 'a')),
              "[" + std::string(room, 'a') + "]\n");
    // One byte too many gives no output at all; the line is not cut to fit.
    EXPECT_EQ(CInstShellExecute::RunAndCapture(kProbe, prefix + std::string(room + 1, 'a')), "");
    EXPECT_EQ(CInstShellExecute::RunAndCapture(kProbe, "fds"), "0\n1\n2\nstdin eof\n");
    // The output kept is at most 1 MiB; the program is drained to its end.
    EXPECT_EQ(CInstShellExecute::RunAndCapture(kProbe, "bytes 1100000").size(), CInstShellExecute::kMaxOutput);
}

TEST(ShellExecuteTest, DoneFiresAlsoWhenTheProgramCannotStart)
{
    SchematicBuilder s;
    TempFolder folder;
    FileRig exec(s, 286);
    exec.source.m_strings[0] = "/bin/sh";
    // The double quotes make the script a single argument for -c; the single quotes inside keep
    // the path whole for the shell.
    exec.source.m_strings[1] = "-c \"echo ran > '" + (folder / "ran.txt") + "'\"";
    exec.Trigger();
    // Reading the file at once relies on Trigger() returning only after the program has ended.
    EXPECT_EQ(FileBytes(folder / "ran.txt"), "ran\n");
    exec.source.m_strings[0] = folder / "missing-program";
    exec.Trigger();
    EXPECT_EQ(exec.Fired(0), 2);
}

TEST(FindFilesTest, ListsTheMatchingNamesTheirCountAndText)
{
    SchematicBuilder s;
    TempFolder folder;
    // The temporary stream closes at the end of each statement, so the files are complete before
    // the search.
    for (const char* name : {"take1.wav", "take2.WAV", "notes.txt"})
        std::ofstream(folder / name) << "x";
    FileRig find(s, 271);
    find.source.m_strings[0] = folder / "*.wav";
    find.Trigger();
    const StringArrayValue& names = *find.component.R2L_GetStringArray(2, 0);
    // Compared as a set because the order of the names is not promised. The match ignores case, so
    // *.wav also finds take2.WAV.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{"take1.wav", "take2.WAV"}));
    EXPECT_EQ(find.component.R2L_GetInt(2, 1), 2);
    EXPECT_EQ(find.component.R2L_GetInt(2, 2), 2);
    // The text follows the order of the array, with CRLF after the last name too.
    EXPECT_EQ(find.component.R2L_GetString(2, 0, nullptr), names[0] + "\r\n" + names[1] + "\r\n");
    EXPECT_EQ(find.component.R2L_GetString(2, 1, nullptr), "");
    EXPECT_EQ(find.component.R2L_GetStringArray(2, 1), nullptr);

    find.source.m_strings[0] = folder / "*.mp3";
    find.Trigger();
    EXPECT_EQ(find.component.R2L_GetInt(3, 1), 0);
    // A search that finds nothing still fires each of the three outputs, giving two fires with the
    // first search.
    for (int output = 0; output < 3; ++output)
        EXPECT_EQ(find.Fired(output), 2) << output;
}
