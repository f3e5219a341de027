// The appended package: the writer against directory bytes written out by hand, the reader on hand-made files
// (which ".vst" entry it keeps, where it seeks), and refused directories that never make it read outside the file.
#include "platform/DiskFile.h"
#include "platform/MemFile.h"
#include "support/ArchiveBytes.h"
#include "support/QuietMessages.h"
#include "support/TempFolder.h"
#include "vst/CPackageWriter.h"
#include "vst/CPluginApp.h"

#include <gtest/gtest.h>

#include <thread>

using namespace korvane;
using namespace korvane::test;

namespace {

// Takes its length from the string, so the literal's terminating zero never reaches the file and
// an embedded zero would be kept.
Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// One directory record as the format lays it out: offset, size, name, name length.
Bytes Record(std::uint32_t offset, std::uint32_t size, const std::string& name)
{
    // The name length stands behind the name, so a reader that starts at the end of the file meets
    // the length first and knows how far back the name begins. A record takes 12 bytes plus the
    // name: 19 for "mod.vst".
    return Concat({Le32(offset), Le32(size), Text(name), Le32(static_cast<std::uint32_t>(name.size()))});
}

// The last 8 bytes of a package. The count is written as given and not checked against the
// records, which lets the damaged cases below claim more entries than they hold.
Bytes Trailer(std::uint32_t count)
{
    return Concat({Le32(count), Text("VMKV")});
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    // The looping tests reuse one path, so each write has to replace the former contents
    // completely.
    CDiskFile::WriteAll(path, bytes);
}

Bytes StreamBytes(const CPluginApp& app)
{
    // Without a stream the result is empty, so a comparison with expected text fails instead of
    // dereferencing null. An empty result alone cannot tell a missing stream from one of length
    // zero.
    return app.GetSchematicStream() ? app.GetSchematicStream()->Bytes() : Bytes{};
}

// A template of 10 bytes followed by the entries written back to back and their directory.
Bytes HandMadePackage(const std::vector<std::pair<std::string, Bytes>>& entries)
{
    Bytes file = Text("TEMPLATE..");
    Bytes directory;
    for (const auto& [name, bytes] : entries) {
        // The record has to be built before the entry's bytes are appended, because the current
        // file size is the entry's offset. With "info" and "FIRST" as the first two entries the
        // offsets are 10 and 14.
        directory = Concat({directory, Record(static_cast<std::uint32_t>(file.size()),
                                              static_cast<std::uint32_t>(bytes.size()), name)});
        file = Concat({file, bytes});
    }
    return Concat({file, directory, Trailer(static_cast<std::uint32_t>(entries.size()))});
}

} // namespace

TEST(PackageWriterTest, OneEntryAppendsItsBytesAndATwentySevenByteDirectory)
{
    TempFolder folder;
    const Bytes templateBytes = Text("0123456789ABCDEF");
    WriteFile(folder / "template.so", templateBytes);
    CMemFile entry;
    const Bytes schematic = {1, 2, 3, 4, 5};
    entry.Write(schematic.data(), schematic.size());

    CPackageWriter writer;
    ASSERT_TRUE(writer.AddPackageEntry(&entry, "mod.vst"));
    EXPECT_EQ(writer.WriteToCopy(folder / "template.so", folder / "out.so"), kPackageSuccess);

    // The entry starts where the 16 template bytes end and is 5 bytes long. The directory is 4 + 4
    // + 7 + 4 for the record and 4 + 4 for count and magic, which makes 27.
    const Bytes expected = Concat({templateBytes, schematic, Le32(16), Le32(5), Text("mod.vst"), Le32(7), Le32(1),
                                   Text("VMKV")});
    EXPECT_EQ(CDiskFile::ReadAll(folder / "out.so"), expected);
    EXPECT_EQ(expected.size(), templateBytes.size() + schematic.size() + 27);
    // The template itself is untouched.
    EXPECT_EQ(CDiskFile::ReadAll(folder / "template.so"), templateBytes);
}

TEST(PackageWriterTest, EntriesFollowEachOtherInTableOrderWithTheirDirectoryAtTheEnd)
{
    CMemFile first;
    CMemFile second;
    first.Write("abc", 3);
    second.Write("defgh", 5);
    CMemFile target;
    // The target already holds two bytes, so the stored offsets must count from the start of the
    // target and not from the first entry: "abc" lies at 2 and "defgh" at 2 + 3 = 5.
    target.Write("XY", 2);
    CPackageWriter writer;
    writer.AddPackageEntry(&first, "a.inf");
    writer.AddPackageEntry(&second, "mod.kve");
    ASSERT_EQ(writer.WritePackage(target), kPackageSuccess);
    EXPECT_EQ(target.Bytes(), Concat({Text("XYabcdefgh"), Record(2, 3, "a.inf"), Record(5, 5, "mod.kve"),
                                      Trailer(2)}));
}

TEST(PackageWriterTest, RefusalsAndFailures)
{
    TempFolder folder;
    CPackageWriter writer;
    // An empty table is reported before the missing template is noticed: the same paths give
    // kPackageCopyFailed further down, once there are entries.
    EXPECT_EQ(writer.WriteToCopy(folder / "missing.so", folder / "out.so"), kPackageEmpty);
    EXPECT_FALSE(writer.AddPackageEntry(nullptr, "mod.vst"));
    CMemFile entry;
    entry.Write("x", 1);
    // The same stream may be added repeatedly. The names differ, but the limit under test is the
    // number of entries: 256 fit and the next is refused without changing the count.
    for (int i = 0; i < CPackageWriter::kMaxEntries; ++i)
        ASSERT_TRUE(writer.AddPackageEntry(&entry, "e" + std::to_string(i)));
    EXPECT_FALSE(writer.AddPackageEntry(&entry, "one too many"));
    EXPECT_EQ(writer.GetCount(), 256);
    EXPECT_EQ(writer.WriteToCopy(folder / "missing.so", folder / "out.so"), kPackageCopyFailed);
    EXPECT_EQ(writer.GetFailure(), "cannot open \"" + (folder / "missing.so") + "\": No such file or directory");
    writer.Reset();
    EXPECT_EQ(writer.GetCount(), 0);
    // After a reset the first slot can still be asked for and holds no stream pointer, so nothing
    // refers to the caller's stream any more.
    EXPECT_EQ(writer.GetEntry(0).m_pStream, nullptr);

    // An entry whose stream is shorter than its recorded size is a write failure, not a short package.
    writer.AddPackageEntry(&entry, "mod.vst");
    // The size was recorded as 1 when the entry was added. Emptying the stream afterwards makes
    // the two disagree at the time of writing.
    entry.SetLength(0);
    CMemFile target;
    EXPECT_EQ(writer.WritePackage(target), kPackageWriteFailed);
    EXPECT_EQ(writer.GetFailure(), "the entry \"mod.vst\" holds fewer bytes than its size says");
}

TEST(PluginAppTest, KeepsTheLowestIndexVstEntryAndDropsTheOthers)
{
    TempFolder folder;
    const std::string path = folder / "plugin.so";
    WriteFile(path, HandMadePackage({{"info.inf", Text("info")},
                                     {"first.vst", Text("FIRST")},
                                     {"mod.kve", Text("app")},
                                     {"mod.vst", Text("SECOND")},
                                     {"MOD.VST", Text("upper")}}));
    CPluginApp app;
    app.SetOwnFilePath(path);
    ASSERT_EQ(app.ReadDirectory(path), kPackageSuccess);
    ASSERT_EQ(app.GetCount(), 5);
    EXPECT_EQ(app.GetEntry(3).m_name, "mod.vst");
    // The template's 10 bytes, then "info", "FIRST" and "app" come before this entry, so it starts
    // at 22.
    EXPECT_EQ(app.GetEntry(3).m_offset, 10u + 4 + 5 + 3);
    EXPECT_EQ(app.GetEntry(3).m_size, 6u);
    // 8 for count and magic, 12 plus the name per entry.
    EXPECT_EQ(app.GetTrailerLength(), 8u + 5 * 12 + 8 + 9 + 7 + 7 + 7);
    // Index 1 and index 3 both end in ".vst". The position in the directory decides, not the name
    // "mod.vst", so "FIRST" is kept.
    ASSERT_EQ(app.ExtractAll(), kPackageSuccess);
    EXPECT_EQ(StreamBytes(app), Text("FIRST"));
    // The stream is handed over rewound, so whoever loads the schematic can read from the first
    // byte without seeking.
    EXPECT_EQ(app.GetSchematicStream()->GetPosition(), 0u);
}

TEST(PluginAppTest, StoredOffsetsAreFollowedAsStored)
{
    TempFolder folder;
    const std::string path = folder / "plugin.so";
    // The entry claims to start at 2, inside the template bytes.
    WriteFile(path, Concat({Text("ABCDEFGH"), Record(2, 4, "mod.vst"), Trailer(1)}));
    CPluginApp app;
    app.SetOwnFilePath(path);
    // Called without ReadDirectory before it: ExtractAll reads the directory of the own file path
    // itself. Offset 2 and size 4 select "CDEF", though a writer would never place an entry inside
    // the template.
    ASSERT_EQ(app.ExtractAll(), kPackageSuccess);
    EXPECT_EQ(StreamBytes(app), Text("CDEF"));
}

TEST(PluginAppTest, ResultCodesOfTheDirectory)
{
    TempFolder folder;
    struct Case {
        const char* what;
        Bytes bytes;
        int result;
    };
    // These files are well formed or carry no package at all, so none may be reported as damaged.
    // A package with only a ".kve" entry even succeeds, which means success does not promise a
    // schematic stream: callers still have to check for null.
    const std::vector<Case> cases{
        {"bare template", Text("just a library"), kPackageBadMagic},
        {"shorter than the magic", Text("VMK"), kPackageBadMagic},
        {"no entries", Concat({Text("lib"), Trailer(0)}), kPackageEmpty},
        {"only an application entry", HandMadePackage({{"mod.kve", Text("app")}}), kPackageSuccess},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder / "case.so";
        WriteFile(path, c.bytes);
        CPluginApp app;
        app.SetOwnFilePath(path);
        EXPECT_EQ(app.ReadDirectory(path), c.result);
        EXPECT_EQ(app.ExtractAll(), c.result);
        EXPECT_EQ(app.GetSchematicStream(), nullptr);
    }
    CPluginApp app;
    EXPECT_EQ(app.ReadDirectory(folder / "missing.so"), kPackageOpenFailed);
}

TEST(PluginAppTest, DamagedDirectoriesAreRefusedNamingTheFile)
{
    TempFolder folder;
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    const Bytes name1001(1001, 'n');
    // Each case breaks one rule. With a count of 3 the walk back finds one 19-byte record and then
    // only the 3 bytes of "lib". Offset 0xFFFFFFFF plus size 2 would wrap to 1 in 32 bits and seem
    // to lie inside the file, so the bounds check must not overflow.
    const std::vector<Case> cases{
        {"count above 256", Concat({Text("lib"), Record(0, 1, "mod.vst"), Trailer(257)}), "257 entries"},
        {"count beyond the directory", Concat({Text("lib"), Record(0, 1, "mod.vst"), Trailer(3)}), "cut off"},
        {"name over 1000 bytes",
         Concat({Text("lib"), Le32(0), Le32(1), name1001, Le32(1001), Trailer(1)}), "1001 bytes"},
        {"name length larger than the file", Concat({Text("lib"), Le32(0xFFFFFFF0u), Trailer(1)}), "bytes"},
        {"entry past the end", Concat({Text("lib"), Record(2, 100, "mod.vst"), Trailer(1)}), "past the end"},
        {"offset near 4 GB", Concat({Text("lib"), Record(0xFFFFFFFFu, 2, "mod.vst"), Trailer(1)}), "past the end"},
        {"only the magic", Text("VMKV"), "cut off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder / "damaged.so";
        WriteFile(path, c.bytes);
        CPluginApp app;
        app.SetOwnFilePath(path);
        EXPECT_EQ(app.ReadDirectory(path), kPackageDamaged);
        // A refused directory leaves no entries behind, not even those read before the damage was
        // found.
        EXPECT_EQ(app.GetCount(), 0);
        EXPECT_NE(app.GetDamage().find(path), std::string::npos);
        EXPECT_NE(app.GetDamage().find(c.reason), std::string::npos) << app.GetDamage();
        EXPECT_EQ(app.ExtractAll(), kPackageDamaged);
        EXPECT_EQ(app.GetSchematicStream(), nullptr);
    }
}

TEST(PluginAppTest, EveryTruncationAndEveryCorruptedDirectoryByteEndsCleanly)
{
    TempFolder folder;
    const Bytes whole = HandMadePackage({{"a.inf", Text("info")}, {"mod.vst", Text("schematic bytes")}});
    const std::string path = folder / "cut.so";
    // The bound is inclusive, so the last round writes the whole file and proves that the package
    // loads when uncut. Every shorter length has lost at least the last byte of the magic and must
    // fail.
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        WriteFile(path, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
        CPluginApp app;
        app.SetOwnFilePath(path);
        const int result = app.ExtractAll();
        if (length == whole.size())
            EXPECT_EQ(StreamBytes(app), Text("schematic bytes"));
        else
            EXPECT_NE(result, kPackageSuccess) << length;
    }
    // The directory begins at 29, behind the template (10), "info" (4) and "schematic bytes" (15).
    // Entry bytes are left alone, since changing them would not make the package invalid.
    const std::size_t directory = 10 + 4 + 15;
    for (std::size_t at = directory; at < whole.size(); ++at) {
        for (std::uint8_t value : {0x00, 0x7F, 0xFF}) {
            Bytes corrupt = whole;
            corrupt[at] = value;
            WriteFile(path, corrupt);
            CPluginApp app;
            app.SetOwnFilePath(path);
            // The result is ignored on purpose: a changed byte may equal the old one or only alter
            // a name, so some of these files still load. What has to hold is that no stream is
            // longer than the file.
            app.ExtractAll();
            if (app.GetSchematicStream()) {
                EXPECT_LE(app.GetSchematicStream()->GetLength(), whole.size());
            }
        }
    }
}

TEST(PluginAppTest, LoadingFromManyThreadsLoadsOnceAndTellsOnce)
{
    QuietMessages quiet;
    TempFolder folder;
    const std::string path = folder / "bare.so";
    WriteFile(path, Text("no package here"));
    CPluginApp app;
    app.SetOwnFilePath(path);
    std::vector<std::thread> threads;
    // All threads share one object, and the file has no magic, so every load that really ran would
    // add its own message. Exactly one is expected, and the further call after the joins must not
    // add a second.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] { app.LoadPackageOnce(); });
    for (std::thread& t : threads)
        t.join();
    app.LoadPackageOnce();
    EXPECT_EQ(TakeMessageTexts(), std::vector<std::string>{"Invalid signature"});

    // A new object is needed because the first has used up its single load. The texts taken above
    // are gone from the list, so only the message for an empty package remains.
    CPluginApp empty;
    WriteFile(path, Concat({Text("lib"), Trailer(0)}));
    empty.SetOwnFilePath(path);
    empty.LoadPackageOnce();
    EXPECT_EQ(TakeMessageTexts(), std::vector<std::string>{"Nothing to do"});
}

TEST(PluginAppTest, ALoadedStreamStaysWhenTheFileChangesAfterwards)
{
    TempFolder folder;
    const std::string path = folder / "plugin.so";
    WriteFile(path, HandMadePackage({{"mod.vst", Text("once")}}));
    CPluginApp app;
    app.SetOwnFilePath(path);
    app.LoadPackageOnce();
    WriteFile(path, HandMadePackage({{"mod.vst", Text("twice")}}));
    // The second call must not read the file again: the stream still holds "once" although the
    // path now contains "twice".
    app.LoadPackageOnce();
    EXPECT_EQ(StreamBytes(app), Text("once"));
}
