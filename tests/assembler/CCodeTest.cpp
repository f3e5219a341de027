/*
 * Checks how a CCode object binds variables to data offsets, prints itself, clones itself and goes
 * through an archive. Many tests build the object with AssembleCode, while the archive tests work
 * from a record written byte by byte in HandRecord. That record is a shared fixture: tests damage
 * or shorten it at fixed indexes, so a change to its layout moves those indexes too. Saved and
 * Load wrap the two archive directions, and a zero result from Load proves that the loader
 * consumed the whole record.
 */
#include "AssemblerTestHelpers.h"

#include "runtime/SharedTables.h"
#include "platform/MessageBox.h"
#include "support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace korvane {
namespace {

using test::StageBytes;
using Bytes = std::vector<std::uint8_t>;

// Operands sit unaligned behind their opcodes, so the four bytes are copied out instead of being
// read through a cast pointer. The range is not checked: offset + 4 must lie within the stage.
std::uint32_t DwordAt(const CCode& code, int stage, int offset)
{
    std::uint32_t value = 0;
    std::memcpy(&value, code.GetStageCode(stage) + offset, 4);
    return value;
}

// Keeps the low 32 bits of the address and gives them lowest byte first, as the operand of mov eax
// holds them: 0x12345678 becomes 78 56 34 12.
Bytes AddressBytes(const void* table)
{
    const auto address = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(table));
    return Bytes{static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8),
                 static_cast<std::uint8_t>(address >> 16), static_cast<std::uint8_t>(address >> 24)};
}

Bytes Saved(const CCode& code)
{
    return test::StoredBytes([&](CArchive& ar) { code.SaveBin(ar); });
}

// Loads and answers the bytes left unread.
std::uint64_t Load(CCode& code, const Bytes& record, int version = 86)
{
    return test::ReadBytes(record, [&](CArchive& ar) { code.LoadBin(ar, version); });
}

// The record of "polyin in0; streamout out0; fld in0[1]; mov eax,sine; fstp out0[0];", written out by hand, with the
// table address in stage 1 given by the caller.
Bytes HandRecord(const Bytes& address)
{
    // Indexes that other tests rely on: the first variable has its kind byte at 15, its reference
    // offset at 30 to 33 and its stage at 34; the second has its kind byte at 36 and its reference
    // offset at 52 to 55. The stage 0 length starts at 58, the stage 1 length at 62 and the stage
    // 1 code at 66. The fixup section is the last four bytes, 91 to 94.
    Bytes record{0x01, 0x05, 0x03, 'i', 'n', '0',              // one input: Poly "in0"
                 0x01, 0x27, 0x04, 'o', 'u', 't', '0',         // one output: Stream "out0"
                 0x02, 0x00,                                   // two variables
                 0x01, 0x03, 'i', 'n', '0', 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x02, 0, 0, 0, 0x01, 0x01,
                 0x01, 0x04, 'o', 'u', 't', '0', 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x0D, 0, 0, 0, 0x01, 0x00,
                 0x00, 0x00, 0x00, 0x00,                       // stage 0: empty
                 0x11, 0x00, 0x00, 0x00,                       // stage 1: 17 bytes
                 0xD9, 0x85, 0, 0, 0, 0, 0xB8};
    // The address lands at offset 7 of stage 1, behind the six bytes of fld and the opcode B8. The
    // fstp operand then starts at 7 + 4 + 2 = 13, the 0x0D in the reference of out0.
    record.insert(record.end(), address.begin(), address.end());
    const Bytes rest{0xD9, 0x9D, 0, 0, 0, 0,
                     0x00, 0x00, 0x00, 0x00,                   // stage 2
                     0x00, 0x00, 0x00, 0x00,                   // stage 3
                     0x01, 0x01, 0x07, 0x00};                  // one fixup: sine at 7
    record.insert(record.end(), rest.begin(), rest.end());
    return record;
}

const char* const kHandText = "polyin in0; streamout out0; fld in0[1]; mov eax,sine; fstp out0[0];";

// The message echo is a setting outside the fixture, so each test switches it off and back on
// again.
class CCodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessageEcho(false);
        // Drops messages left by earlier code, because tests below expect none at all or look at
        // the first one.
        TakeShownMessages();
    }
    void TearDown() override { SetMessageEcho(true); }
};

TEST_F(CCodeTest, SetVarOffsetPatchesEveryReferenceWithItsLane)
{
    std::unique_ptr<CCode> code = AssembleCode("fld v[2]; stage 0; movaps xmm0,v; stage 3; fst v[1];");
    code->SetVarOffset("v", 4160);
    // Code before any stage statement goes to stage 1. The operand is the data offset plus four
    // bytes per lane: 4160 + 2 * 4 = 4168. It starts at 2 behind the fld opcode, but at 3 behind
    // the longer movaps opcode.
    EXPECT_EQ(4168u, DwordAt(*code, 1, 2));
    EXPECT_EQ(4160u, DwordAt(*code, 0, 3));
    EXPECT_EQ(4164u, DwordAt(*code, 3, 2));
    EXPECT_EQ(4160, code->FindVar("v")->GetDataOffset());
    code->SetVarOffset("v", 32); // bound again at the next compilation
    // The operand is computed afresh as 32 + 2 * 4. Adding to the bytes already in the code would
    // give 4200.
    EXPECT_EQ(40u, DwordAt(*code, 1, 2));
    // A name the code does not use is ignored without a message.
    code->SetVarOffset("nothing", 16);
    EXPECT_TRUE(TakeShownMessages().empty());
}

TEST_F(CCodeTest, TheFirstOfTwoVariablesOfOneNameIsUsed)
{
    std::unique_ptr<CCode> code = AssembleCode("float x=1; float x=2; fld x[0];");
    // A repeated declaration still adds a second variable, but lookup by name stops at the first,
    // so the second one keeps data offset 0. Lookup also respects case, hence no match for "X".
    EXPECT_EQ(code->GetVar(0), code->FindVar("x"));
    code->SetVarOffset("x", 48);
    EXPECT_EQ(48, code->GetVar(0)->GetDataOffset());
    EXPECT_EQ(0, code->GetVar(1)->GetDataOffset());
    EXPECT_EQ(nullptr, code->FindVar("X"));
}

TEST_F(CCodeTest, ListingOfAnEmptyCodeObject)
{
    EXPECT_EQ("----- inputs -----\r\n----- outputs -----\r\n----- vars -----\r\n----- stageInit -----\r\nsize=0"
              "\r\n----- stage1 -----\r\nsize=0\r\n----- stage2 -----\r\nsize2=0\r\n----- stage3 -----\r\nsize3=0",
              CCode(nullptr, 0, 0, 0, 0).GetListing());
}

TEST_F(CCodeTest, ListingShowsTenBytesALine)
{
    // Six two-byte fld1 make 12 bytes, so the second row holds two and is labelled with its
    // decimal offset, 010. The line "2.2," under h means stage 2, code offset 2; the lane is not
    // printed, and the operand stays zero until an offset is bound. The connectors a and b get no
    // variable because no instruction uses them.
    std::unique_ptr<CCode> code = AssembleCode("monoin a; polyout b; float h=0.5; stage 0; fld1; fld1; fld1; fld1; "
                                               "fld1; fld1; stage 2; fld h[1];");
    EXPECT_EQ("----- inputs -----\r\ntype=6 name=a\r\n----- outputs -----\r\ntype=5 name=b\r\n----- vars -----\r\n"
              "h=0.500000\r\n  2.2,\r\n----- stageInit -----\r\nsize=12\r\n000--D9 E8 D9 E8 D9 E8 D9 E8 D9 E8 "
              "\r\n010--D9 E8 \r\n----- stage1 -----\r\nsize=0\r\n----- stage2 -----\r\nsize2=6\r\n000--D9 85 00 00 "
              "00 00 \r\n----- stage3 -----\r\nsize3=0",
              code->GetListing());
}

TEST_F(CCodeTest, ClonesCopyConnectorsVariablesAndStagesButNoFixups)
{
    std::unique_ptr<CCode> code =
        AssembleCode("polyin in0; monoout out0; float a[3]=rand(1,2); stage 2; fld in0[0]; mov eax,sine; stage 3; "
                     "movaps out0,xmm1; stage 0; fld1;");
    // Binding before the clone shows that both the data offset and the already patched operand are
    // copied.
    code->SetVarOffset("in0", 4160);
    std::unique_ptr<CCode> copy = code->Clone(nullptr);
    EXPECT_EQ(code->GetListing(), copy->GetListing());
    for (int stage = 0; stage < 4; ++stage) {
        EXPECT_EQ(StageBytes(*code, stage), StageBytes(*copy, stage));
        // The clone's buffers are exactly as large as the code in them, with no spare room.
        EXPECT_EQ(code->GetStageLength(stage), copy->GetStageCapacity(stage));
    }
    EXPECT_EQ(4160, copy->FindVar("in0")->GetDataOffset());
    EXPECT_EQ(1, code->GetWaveFixupKinds().GetSize());
    EXPECT_EQ(0, copy->GetWaveFixupKinds().GetSize());
    // Patching the clone must not reach the original, so the two cannot share stage buffers.
    copy->SetVarOffset("out0", 64);
    EXPECT_EQ(64u, DwordAt(*copy, 3, 3));
    EXPECT_EQ(0u, DwordAt(*code, 3, 3));
}

TEST_F(CCodeTest, ACodeObjectWithoutBuffersClonesToEmptyStages)
{
    // A default-constructed object has no stage buffers, yet its clone must answer a usable
    // pointer for each stage, even with length 0.
    const CCode bare;
    const std::unique_ptr<CCode> copy = bare.Clone(nullptr);
    for (int stage = 0; stage < 4; ++stage) {
        EXPECT_EQ(0, copy->GetStageLength(stage));
        EXPECT_NE(nullptr, copy->GetStageCode(stage));
    }
}

TEST_F(CCodeTest, StoredRecordHasTheLayoutOfTheStream)
{
    BuildSharedTables();
    std::unique_ptr<CCode> code = AssembleCode(kHandText);
    EXPECT_EQ(HandRecord(AddressBytes(SineTable)), Saved(*code));
}

TEST_F(CCodeTest, LoadingTakesThisProcessesTableAddresses)
{
    CCode code;
    // The record carries the address 0xDEADBEEF, which stands for a table of another process. The
    // fixup makes the loader overwrite it, so the result must match code assembled here.
    EXPECT_EQ(0u, Load(code, HandRecord(Bytes{0xEF, 0xBE, 0xAD, 0xDE})));
    std::unique_ptr<CCode> assembled = AssembleCode(kHandText);
    EXPECT_EQ(assembled->GetListing(), code.GetListing());
    EXPECT_EQ(StageBytes(*assembled, 1), StageBytes(code, 1));
    EXPECT_EQ(std::vector<std::uint16_t>{1}, code.GetWaveFixupKinds().Items());
    EXPECT_EQ(std::vector<std::uint16_t>{7}, code.GetWaveFixupOffsets().Items());
    code.SetVarOffset("in0", 4160);
    // Loaded references still work for binding: in0[1] becomes 4160 + 4.
    EXPECT_EQ(4164u, DwordAt(code, 1, 2));
}

TEST_F(CCodeTest, RoundTripKeepsEverything)
{
    std::unique_ptr<CCode> code = AssembleCode(
        "polyin in0; polyboolin g; memin m; streamout out0; polyout p; float a=1.25; int n=-4; float arr[3]=rand(-1,1); "
        "float c[2]=7; lp: movaps xmm0,in0; addps xmm0,a; jnz lp; mov eax,triangle; stage 0; fld arr[2]; "
        "stage 2; mov eax,sawtooth; stage 3; fstp c[1];");
    code->SetVarOffset("a", 4176);
    CCode loaded;
    EXPECT_EQ(0u, Load(loaded, Saved(*code)));
    EXPECT_EQ(code->GetListing(), loaded.GetListing());
    // The records agree although one fixup was dropped, because it never enters either of them.
    // The listings agree too: the sawtooth address in stage 2 is stored as plain bytes and is
    // still right within the same process.
    EXPECT_EQ(Saved(*code), Saved(loaded));
    // Only the stage-1 table reference can be stored; the stage-2 one was reported when saving.
    EXPECT_EQ(std::vector<std::uint16_t>{3}, loaded.GetWaveFixupKinds().Items());
    const std::vector<ShownMessage> messages = TakeShownMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(std::string::npos, messages[0].text.find("CCode::SaveBin>"));
}

TEST_F(CCodeTest, OlderVersionsLackStageZeroFixupsOrKindBytes)
{
    BuildSharedTables();
    const Bytes current = HandRecord(Bytes{0, 0, 0, 0});
    // Before version 39 reference offsets have 16 bits (the two high bytes of each out).
    Bytes v38 = current;
    // The later bytes go first, so that the index of the earlier pair stays valid. The same order
    // is used for the kind bytes below.
    v38.erase(v38.begin() + 54, v38.begin() + 56);
    v38.erase(v38.begin() + 32, v38.begin() + 34);
    CCode narrow;
    EXPECT_EQ(0u, Load(narrow, v38, 38));
    EXPECT_EQ(13, narrow.FindVar("out0")->GetRefCodeOffset(0));
    // Version 36: no stage 0 (its four length bytes out); the loading object keeps its own stage 0.
    Bytes v36 = v38;
    // The stage 0 length has moved from 58 to 54 because four bytes before it are gone.
    v36.erase(v36.begin() + 54, v36.begin() + 58);
    std::unique_ptr<CCode> code = AssembleCode("stage 0; fsin;");
    EXPECT_EQ(0u, Load(*code, v36, 36));
    EXPECT_EQ((Bytes{0xD9, 0xFE}), StageBytes(*code, 0));
    EXPECT_EQ(AddressBytes(SineTable), Bytes(code->GetStageCode(1) + 7, code->GetStageCode(1) + 11));
    // Version 35: variables without kind bytes are float variables.
    Bytes v35 = v36;
    // The second kind byte has moved from 36 to 34, as two removed bytes lay before it.
    v35.erase(v35.begin() + 34);
    v35.erase(v35.begin() + 15);
    CCode floats;
    EXPECT_EQ(0u, Load(floats, v35, 35));
    EXPECT_EQ(CVar::kFloat, floats.FindVar("out0")->GetKind());
    EXPECT_EQ(13, floats.FindVar("out0")->GetRefCodeOffset(0));
    // Version 25: no fixup section either (nor kind bytes), so the address stays as stored.
    Bytes v25 = v35;
    v25.resize(v25.size() - 4);
    CCode old;
    EXPECT_EQ(0u, Load(old, v25, 25));
    EXPECT_EQ(0u, DwordAt(old, 1, 7));
    EXPECT_EQ(0, old.GetWaveFixupKinds().GetSize());
}

TEST_F(CCodeTest, CorruptRecordsAreRefusedAndChangeNothing)
{
    const Bytes good = HandRecord(Bytes{0, 0, 0, 0});
    struct Corruption {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    };
    // Each entry changes one byte of a good record. Stage 1 has 17 bytes, so a four-byte operand
    // may start at 13 at the latest; 0x0E would end at 18. Index 86 is the highest length byte of
    // stage 2, and 0x80 at index 94 makes the 16-bit fixup offset negative. Stage 2 is empty, so
    // no reference fits there.
    const Corruption corruptions[] = {
        {"stage 1 longer than the record", 62, 0x40},
        {"stage 2 longer than the record", 86, 0x01},
        {"fixup beyond stage 1", 93, 0x0E},
        {"fixup at a negative offset", 94, 0x80},
        {"reference beyond its stage", 30, 0x0E},
        {"reference in a stage beyond its end", 34, 0x02},
        {"unknown variable kind", 15, 0x04},
    };
    for (const Corruption& corruption : corruptions) {
        SCOPED_TRACE(corruption.what);
        Bytes record = good;
        record[corruption.at] = corruption.value;
        // The target already has content, so a loader that changed it before finding the damage
        // would alter the listing.
        std::unique_ptr<CCode> code = AssembleCode("monoin x; float k=3; stage 0; fsin;");
        const std::string before = code->GetListing();
        EXPECT_THROW(Load(*code, record), CArchiveException);
        EXPECT_EQ(before, code->GetListing());
    }
    // Every truncation of the record is refused as well.
    for (std::size_t length = 0; length < good.size(); ++length) {
        CCode code;
        EXPECT_THROW(Load(code, Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length))),
                     CArchiveException)
            << length;
    }
    // References with a stage beyond 3 are kept as read and never patched.
    Bytes stageFive = good;
    stageFive[34] = 0x05;
    CCode code;
    EXPECT_EQ(0u, Load(code, stageFive));
    code.SetVarOffset("in0", 4160);
    EXPECT_EQ(0u, DwordAt(code, 1, 2));
}

TEST_F(CCodeTest, ConnectorVariablesAreExactlyTheConnectorNames)
{
    // A connector name is "in" or "out" followed directly by a number below the matching count:
    // in12 needs 13 inputs. A missing number, a leading zero or a sign rules the name out.
    const struct {
        const char* name;
        int inputs;
        int outputs;
        bool connector;
    } cases[] = {{"in0", 1, 0, true},    {"in1", 1, 0, false},     {"index", 2, 2, false}, {"inc", 2, 2, false},
                 {"output2", 3, 3, false}, {"out2", 3, 3, true},   {"in01", 5, 0, false},  {"in", 1, 1, false},
                 {"out0", 0, 1, true},   {"in0", 0, 0, false},     {"out", 1, 1, false},   {"in12", 13, 0, true},
                 {"outer", 1, 1, false}, {"in-1", 1, 1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.connector, CCode::IsConnectorVarName(c.name, c.inputs, c.outputs)) << c.name;
}

TEST_F(CCodeTest, WaveFixupKindsFollowTheTableName)
{
    CCode code;
    // The match is exact and respects case. A name that matches no table is still recorded, with
    // kind 0.
    for (const char* name : {"sine", "sawtooth", "triangle", "Sine", "saw"})
        code.AddWaveFixup(name, 1);
    EXPECT_EQ((std::vector<std::uint16_t>{1, 2, 3, 0, 0}), code.GetWaveFixupKinds().Items());
}

} // namespace
} // namespace korvane
