/*
 * Tests a Bus Create and a Bus Extract as a pair: how channel texts become connectors, and how
 * values, triggers, kinds and stream code cross the bus by channel name. A pull enters at an
 * extract output and comes out at the create input of the same name; a push goes the opposite way.
 * Input 0 of both blocks takes the channel text, so create's channels start at input 1 while
 * extract's outputs start at 0. After a text changes, a trigger at input 0 is needed before the
 * new names apply.
 */
#include "components/data/CInstBusCreate.h"
#include "components/data/CInstBusExtract.h"
#include "engine/CCompileTarget.h"
#include "registry/ConnectionKind.h"
#include "support/ArchiveBytes.h"
#include "support/BlockDrawing.h"
#include "support/DataSchematic.h"
#include "support/StreamSource.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace korvane;
using namespace korvane::test;

namespace {

// Keeps order, empty names and duplicates, so a test can compare the whole list at once.
std::vector<std::string> Names(const BusChannels& channels)
{
    std::vector<std::string> names;
    for (int k = 0; k < channels.GetCount(); ++k)
        names.push_back(channels.GetAt(k));
    return names;
}

// A Bus Create and a Bus Extract joined by a bus link, each with its channel text from a String source.
struct Rig {
    // The texts are set before the links are made, because tests read the channels straight after
    // construction without sending a trigger. Extract takes its names at input 0 and the bus at
    // input 1.
    Rig(const std::string& createText, const std::string& extractText)
        : create(s.Make<CInstBusCreate>(134)), extract(s.Make<CInstBusExtract>(200))
    {
        createNames = &s.Add({}, {kKindString});
        createNames->m_strings[0] = createText;
        extractNames = &s.Add({}, {kKindString});
        extractNames->m_strings[0] = extractText;
        s.Connect(*createNames, 0, create, 0);
        s.Connect(create, 0, extract, 1);
        s.Connect(*extractNames, 0, extract, 0);
    }
    // A source of the kind on Bus Create's channel input.
    TestComponent& Channel(int input, int kind)
    {
        // Input counts from 1 for channels, as 0 is the text. Links are stored in call order, not
        // by input number: links[1] belongs to the second call.
        TestComponent& source = s.Add({}, {kind});
        links.push_back(s.Connect(source, 0, create, input));
        return source;
    }

    // Declared first because create and extract are made from it in the initialiser list.
    DataSchematic s;
    CInstBusCreate& create;
    CInstBusExtract& extract;
    TestComponent* createNames = nullptr;
    TestComponent* extractNames = nullptr;
    std::vector<CLink*> links;
};

} // namespace

TEST(BusTest, ChannelTextsSplitAtCommasAndLineEnds)
{
    // A blank after a comma is dropped but one before it belongs to the name. CR LF counts as one
    // separator, and a separator at the very end adds no empty name, unlike one at the start or in
    // the middle.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"x, y,z", {"x", "y", "z"}},
        {"a ,b", {"a ", "b"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a,", {"a"}},
        {"", {}},
        {"dup,dup", {"dup", "dup"}},
    };
    for (const auto& [text, expected] : cases) {
        Rig rig(text, text);
        EXPECT_EQ(Names(rig.create.GetChannels()), expected) << text;
        EXPECT_EQ(Names(rig.extract.GetChannels()), expected) << text;
        // One more than the channels, for the text input; extract has no such extra output.
        EXPECT_EQ(rig.create.GetInputCount(), static_cast<int>(expected.size()) + 1);
        EXPECT_EQ(rig.extract.GetOutputCount(), static_cast<int>(expected.size()));
    }
}

TEST(BusTest, ChannelsRouteByName)
{
    // The orders differ on purpose: y is create input 2 but extract output 1, and w exists on the
    // extract side alone, so routing by position would fail here.
    Rig rig("x, y,z", "z,y,w");
    TestComponent& y = rig.Channel(2, kKindFloat);
    y.m_floats[0] = 2.5f;
    TestComponent& z = rig.Channel(3, kKindString);
    z.m_strings[0] = "zed";
    EXPECT_EQ(rig.create.m_inputs[2]->m_name, "y");
    EXPECT_EQ(rig.create.m_inputs[2]->GetType(), kKindFloat);
    EXPECT_EQ(rig.extract.m_outputs[1]->m_name, "y");
    EXPECT_EQ(rig.extract.R2L_GetFloat(1, 1), 2.5f);
    EXPECT_EQ(rig.extract.R2L_GetString(1, 0, nullptr), "zed");
    EXPECT_EQ(rig.extract.R2L_GetFloat(1, 2), 0.0f) << "a channel the bus does not have";
    EXPECT_EQ(rig.extract.R2L_GetString(1, 2, nullptr), "");
    EXPECT_EQ(rig.extract.R2L_GetFloat(1, 5), 0.0f) << "an output beyond the list";

    // The pull behind a bus uses a new wave.
    std::vector<int> waves;
    y.m_onGetFloat = [&](int wave, int) {
        waves.push_back(wave);
        return 1.0f;
    };
    rig.extract.R2L_GetFloat(77, 1);
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_NE(waves[0], 77);

    CStringArray names;
    rig.create.R2L_BusGetNames(1, &names, 0);
    EXPECT_EQ(names.GetSize(), 3);

    // A push at a channel input reaches the outputs of that name.
    TestComponent& sink = rig.s.Add({kKindFloat}, {});
    // Keeps linking from firing the sink, so the list below holds nothing but wave 40.
    sink.m_triggerOnLink = false;
    rig.s.Connect(rig.extract, 1, sink, 0);
    // Unlike the pull above, a push crosses the bus with its wave unchanged.
    rig.create.L2R_TriggerId(40, 2);
    EXPECT_EQ(DataSchematic::FireWaves(sink, 0), std::vector<int>{40});
}

TEST(BusTest, ABlankBeforeACommaStaysInTheName)
{
    Rig rig("a ,b", "a");
    rig.Channel(1, kKindFloat).m_floats[0] = 1.0f;
    // The bus carries "a " and extract asks for "a"; names are compared exactly, so nothing
    // matches and the answer is 0.
    EXPECT_EQ(rig.extract.R2L_GetFloat(1, 0), 0.0f);
    rig.extractNames->m_strings[0] = "a ,x"; // the blank before a comma stays
    rig.extract.L2R_TriggerId(rig.s.Synth().NewUniqueId(), 0);
    EXPECT_EQ(rig.extract.R2L_GetFloat(2, 0), 1.0f);
}

TEST(BusTest, RenamingKeepsTheLinksOnTheSameConnectors)
{
    Rig rig("a,b,c", "c");
    TestComponent& b = rig.Channel(2, kKindFloat);
    TestComponent& c = rig.Channel(3, kKindFloat);
    b.m_floats[0] = 2.0f;
    c.m_floats[0] = 3.0f;
    // Kept to compare identity later: links hang on the connector objects, so renaming has to
    // reuse these and not build new ones.
    InputConnector* bInput = rig.create.m_inputs[2].get();
    InputConnector* cInput = rig.create.m_inputs[3].get();

    rig.createNames->m_strings[0] = "a,c";
    rig.create.L2R_TriggerId(rig.s.Synth().NewUniqueId(), 0);
    // Text input, a, c, and the former c input, which survives because it still has a link.
    ASSERT_EQ(rig.create.GetInputCount(), 4) << "the linked input beyond the list stays";
    EXPECT_EQ(rig.create.m_inputs[2].get(), bInput);
    EXPECT_EQ(bInput->m_name, "c") << "the following input is renamed";
    EXPECT_EQ(cInput->m_name, "*not applicable");
    EXPECT_EQ(cInput->GetType(), kKindTemplate);
    // Names are handed out by position, so "c" now reads the source linked to the former b input:
    // 2, not 3.
    EXPECT_EQ(rig.extract.R2L_GetFloat(1, 0), 2.0f);

    // The second Channel call, hence the link at input 3, the one beyond the list.
    auto held = rig.s.Unlink(rig.links[1]);
    EXPECT_EQ(rig.create.GetInputCount(), 3) << "unlinked, it is parked";
    ASSERT_EQ(rig.create.GetParked().size(), 1u);
    // Index 3 still finds the parked connector although the input count is now 3; there is nothing
    // behind it.
    EXPECT_EQ(rig.create.GetInputConnectorAt(3), cInput);
    EXPECT_EQ(rig.create.GetInputConnectorAt(4), nullptr);
    // The holder gives up ownership first, so the link is not deleted with it once it is back in
    // the schematic.
    held.release()->Reattach();
    EXPECT_EQ(rig.create.m_inputs[3].get(), cInput) << "undo brings the same connector back";
}

TEST(BusTest, AMonoConsumerTypesTheChannelAndUnlinkingReturnsItToStream)
{
    Rig rig("sig", "sig");
    auto& source = rig.s.Emplace<StreamSource>(rig.s.Record(900, {}, {{kKindStream}}));
    rig.s.Connect(source, 0, rig.create, 1);
    EXPECT_EQ(rig.create.m_inputs[1]->GetType(), kKindStream);
    TestComponent& consumer = rig.s.Add({kKindMono}, {});
    // The consumer's kind travels against the signal: extract's output turns mono, and through the
    // bus so does create's input of the same name.
    CLink* link = rig.s.Connect(rig.extract, 0, consumer, 0);
    EXPECT_EQ(rig.extract.m_outputs[0]->GetType(), kKindMono);
    EXPECT_EQ(rig.create.m_inputs[1]->GetType(), kKindMono);
    auto held = rig.s.Unlink(link);
    // The two ends fall back differently: create's input still has its stream source to take a
    // kind from, while extract's output has no link left and becomes a template again.
    EXPECT_EQ(rig.create.m_inputs[1]->GetType(), kKindStream);
    EXPECT_EQ(rig.extract.m_outputs[0]->GetType(), kKindTemplate);
}

TEST(BusTest, StreamCodeCopiesEachChannelIntoItsOutputSlot)
{
    // The names are crossed, so output 1 must copy from the first source; a copy by position would
    // use the second.
    Rig rig("l,r", "r,l");
    std::vector<StreamSource*> sources;
    for (int k = 1; k <= 2; ++k) {
        auto& source = rig.s.Emplace<StreamSource>(rig.s.Record(900, {}, {{kKindMono}}));
        rig.s.Connect(source, 0, rig.create, k);
        sources.push_back(&source);
    }
    int offset = 4160;
    rig.extract.R2L_AllocateOffsets(1, &offset, 0);
    rig.extract.R2L_AllocateOffsets(1, &offset, 1);
    // Output 1's slot lies 16 bytes past the starting offset, while the two calls together move
    // the offset on by 64, to 4224.
    EXPECT_EQ(rig.extract.R2L_GetOffset(1), 4176);
    EXPECT_EQ(offset, 4160 + 32 + 32);
    std::uint8_t buffer[32] = {};
    CCompileTarget target(nullptr, sizeof buffer);
    int position = 0;
    rig.extract.R2L_Compile(2, &target, 1, buffer, &position, 1); // output 1 carries "l"
    // Two runs of 7 bytes, three fixed ones and a 32-bit offset: first where the source's value
    // lies, then the output's own slot.
    ASSERT_EQ(position, 14);
    EXPECT_EQ(Bytes(buffer, buffer + 14),
              Concat({Bytes{0x0F, 0x28, 0x85}, Le32(static_cast<std::uint32_t>(sources[0]->m_offsets[0])),
                      Bytes{0x0F, 0x29, 0x85}, Le32(4176)}));
}

TEST(BusTest, PayloadsCountTheChannelConnectorsInOneByte)
{
    Rig rig("a,b,c", "a,b");
    // The text input is not counted: three channels store 3 although the block has four inputs.
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { rig.create.SaveData(ar); }), Bytes{3});
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { rig.extract.SaveData(ar); }), Bytes{2});

    auto& create = rig.s.Make<CInstBusCreate>(134);
    // Loading builds the connectors from the count alone, before there is a text or link: 4 gives
    // four template inputs behind the text input.
    EXPECT_EQ(ReadBytes(Bytes{4}, [&](CArchive& ar) { create.LoadData(ar, 86); }), 0u);
    ASSERT_EQ(create.GetInputCount(), 5);
    EXPECT_EQ(create.m_inputs[4]->m_y, 2 * 4 + 3);
    EXPECT_EQ(create.m_inputs[4]->GetType(), kKindTemplate);
    auto& extract = rig.s.Make<CInstBusExtract>(200);
    EXPECT_EQ(ReadBytes(Bytes{255}, [&](CArchive& ar) { extract.LoadData(ar, 86); }), 0u);
    ASSERT_EQ(extract.GetOutputCount(), 255);
    EXPECT_EQ(extract.m_outputs[1]->m_x, 6);

    // The comma at the end adds no empty name, so this is exactly 300 channels.
    std::string many;
    for (int k = 0; k < 300; ++k)
        many += "c" + std::to_string(k) + ",";
    Rig big(many, many);
    // The cap matches the largest count that fits the stored byte; with the text input that makes
    // 256 inputs.
    EXPECT_EQ(big.create.GetInputCount(), 256) << "at most 255 channels";
    EXPECT_EQ(big.extract.GetOutputCount(), 255);
    EXPECT_EQ(StoredBytes([&](CArchive& ar) { big.create.SaveData(ar); }), Bytes{255});
}

TEST(BusTest, BlocksLabelEveryNamedChannelConnector)
{
    Rig rig("a,,b", "x,averyveryverylongchannelname");
    // These links matter later: they keep inputs 2 and 3 in place when the list shrinks to one
    // name.
    rig.Channel(1, kKindFloat);
    rig.Channel(2, kKindFloat);
    rig.Channel(3, kKindFloat);
    rig.create.L2R_TriggerId(rig.s.Synth().NewUniqueId(), 0);
    rig.extract.L2R_TriggerId(rig.s.Synth().NewUniqueId(), 0);
    rig.create.m_x = 2;
    rig.create.m_y = 1;
    rig.extract.m_x = 20;
    rig.extract.m_y = 1;
    ASSERT_EQ(rig.create.GetInputCount(), 4);
    ASSERT_EQ(rig.extract.GetOutputCount(), 2);

    const auto created = DrawnBlock(rig.create, 10.0f);
    // Square boxes 2 x 4 + 3 units high; labels 0.7 units in and 1.7 units narrower,
    // centred on the rows 2k + 3 of their connectors.
    EXPECT_EQ(created[0], "FillRectangle(SolidBrush(0x80808080), 24, 14, 60, 110)");
    EXPECT_EQ(created[1], "FillRectangle(SolidBrush(0xFF606060), 20, 10, 60, 110)");
    // Input 1 is on row 2 x 1 + 3 = 5; with the block at y = 1 and ten pixels a unit its centre is
    // 60, which is 52 plus half of 16. Input 3 gives 100 in the same way.
    EXPECT_EQ(CountContaining(created, "DrawString(\"a\", Font(\"Arial\", 8, style=0, unit=2), 27, 52, 43, 16"), 1);
    EXPECT_EQ(CountContaining(created, "DrawString(\"b\", Font(\"Arial\", 8, style=0, unit=2), 27, 92, 43, 16"), 1);
    EXPECT_EQ(CountContaining(created, "FillPath(SolidBrush(0xFF808080)"), 2) << "the empty name has no label";

    // The linked channel beyond a shorter list keeps a label that says so.
    rig.createNames->m_strings[0] = "a";
    // Inputs 2 and 3 are now both beyond the list, so two labels are expected, one of them on the
    // connector that had an empty name before.
    rig.create.L2R_TriggerId(rig.s.Synth().NewUniqueId(), 0);
    EXPECT_EQ(CountContaining(DrawnBlock(rig.create, 10.0f), "DrawString(\"*n/a\""), 2);

    const auto extracted = DrawnBlock(rig.extract, 10.0f);
    // Output 0 is on row 3, so its label centres on (1 + 3) x 10 = 40, and the next one on 60.
    EXPECT_EQ(CountContaining(extracted, "DrawString(\"x\", Font(\"Arial\", 8, style=0, unit=2), 212, 32, 41, 16"), 1);
    EXPECT_EQ(CountContaining(extracted, "DrawString(\"averyveryverylongchannelname\""), 0);
    EXPECT_EQ(CountContaining(extracted, "...\", Font(\"Arial\", 8, style=0, unit=2), 212, 52, 41, 16"), 1)
        << "the long name is shortened to fit";
}

TEST(BusTest, BusCreateIsAtLeastFiveUnitsHighAndBusExtractSeven)
{
    Rig rig("", "");
    rig.create.m_x = 3;
    rig.create.m_y = 2;
    rig.extract.m_x = 3;
    rig.extract.m_y = 2;
    // Starts one unit left of m_x and is 8 wide: the box of 6 and one unit on either side. The
    // text input alone already gives 2 x 1 + 3 = 5 units of height.
    EXPECT_EQ(BlockScreenRect(rig.create, 1.0f), (std::array<int, 4>{2, 2, 8, 5}));
    // With no outputs the row formula would give just 3, so the minimum of 7 decides.
    EXPECT_EQ(BlockScreenRect(rig.extract, 1.0f), (std::array<int, 4>{2, 2, 8, 7}));
}

