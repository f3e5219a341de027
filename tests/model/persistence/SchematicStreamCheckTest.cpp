// The check that a stream can begin a schematic, on bytes written out by hand: the bitmap store (an i32 picture
// count, then per picture an i32 length and that many bytes, whatever they hold) and then the module's i16 type id 1.
// It passes every stream that begins so, names what is wrong with any other, and keeps the stream's position.
#include "model/persistence/SchematicStreamCheck.h"
#include "support/ArchiveBytes.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

struct StreamCase {
    const char* name;
    Bytes bytes;
    std::string fault;
};

TEST(SchematicStreamCheckTest, AStreamPassesWhenItBeginsWithABitmapStoreAndAModuleRecord)
{
    const Bytes module = Concat({Le16(1), Le32(0x41000000)});
    const std::vector<StreamCase> cases{
        {"no pictures", Concat({Le32(0), module}), ""},
        // The loader keeps an entry whose bytes are no picture, so the check does not look into them.
        {"two pictures, one empty, one of three bytes", Concat({Le32(2), Le32(0), Le32(3), {1, 2, 3}, module}), ""},
        {"the type id alone after the store", Concat({Le32(0), Le16(1)}), ""},
        {"a text", {'n', 'o', 't', 'e', 's', ':', ' ', 'h', 'i', '\n'},
         "its first four bytes give a picture count of 1702129518, which its 10 bytes cannot hold"},
        {"too short", {0, 0, 0, 0, 1}, "it holds 5 bytes, too few for a bitmap store and a module's record"},
        {"a negative count", Concat({Le32(0xFFFFFFFF), module}),
         "its first four bytes give a picture count of -1, which its 10 bytes cannot hold"},
        {"a picture longer than the stream", Concat({Le32(1), Le32(9), {1, 2}}),
         "picture 0 of its bitmap store has a length of 9, which the bytes after it cannot hold"},
        {"a negative picture length", Concat({Le32(1), Le32(0xFFFFFFFE), module}),
         "picture 0 of its bitmap store has a length of -2, which the bytes after it cannot hold"},
        {"the stream ends inside the store", Concat({Le32(2), Le32(2), {7, 7}, {9, 9}}),
         "it ends inside its bitmap store of 2 pictures"},
        {"nothing after the store", Concat({Le32(1), Le32(2), {7, 7}}),
         "it ends after its bitmap store, where a module's record begins"},
        {"another record after the store", Concat({Le32(0), Le16(11), Le32(0)}),
         "the record after its bitmap store has type id 11, not a module's 1"},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Two bytes before the stream: the check reads from the position and leaves it there.
        const Bytes file = Concat({{0xAA, 0xBB}, c.bytes});
        CMemFile stream(file.data(), file.size());
        stream.Seek(2);
        EXPECT_EQ(SchematicStreamFault(stream), c.fault);
        EXPECT_EQ(stream.GetPosition(), 2u);
    }
}

TEST(SchematicStreamCheckTest, ALoadingArchiveThatHoldsNoSchematicRaisesNotASchematic)
{
    const Bytes text{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    CMemFile file(text.data(), text.size());
    LoadingArchive archive(&file);
    try {
        CheckSchematicStream(archive);
        FAIL() << "a text passed";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badFormat);
        EXPECT_EQ(std::string(e.what()),
                  "not a schematic: neither a schematic archive nor a schematic stream (its first four bytes give a "
                  "picture count of 1819043176, which its 11 bytes cannot hold)");
    }
    const Bytes stream = Concat({Le32(0), Le16(1)});
    CMemFile good(stream.data(), stream.size());
    LoadingArchive loading(&good);
    CheckSchematicStream(loading);
    EXPECT_EQ(loading.GetArchive().Remaining(), stream.size());
}

} // namespace
