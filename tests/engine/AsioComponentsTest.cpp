// ASIO Out and ASIO In with the test driver: selecting a driver starts the host and both components follow it, the
// channel connectors follow the driver's channels (spares parked and restored), ASIO In's program and one block from
// the driver's inputs through the graph to its outputs, the input count stored with ASIO Out, stored widths that are
// no number or absurd, and a failing driver.
#include "assembler/CCode.h"
#include "drawing/MouseMessage.h"
#include "engine/AsioHost.h"
#include "engine/CInstASIOIn.h"
#include "engine/CInstASIOSoundOut.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/MemFile.h"
#include "support/Canvas.h"
#include "support/QuietMessages.h"
#include "support/StreamTestComponent.h"
#include "support/TestAsioDriver.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace korvane {
namespace {

// These numbers choose which component Create builds. The fixture casts the result to the concrete
// class without a check, so a number that does not match its class would go unnoticed by the
// compiler.
constexpr int kAsioInType = 158;
constexpr int kAsioOutType = 160;

// The members depend on their order. The setup comes before the driver installed from it, and the
// schematic before the two references into it. Destruction runs the other way, so the components
// go while the test driver is still installed.
class AsioComponentsTest : public ::testing::Test {
protected:
    AsioComponentsTest()
        : m_installed(m_setup), m_in(static_cast<CInstASIOIn&>(m_schematic.Create(kAsioInType))),
          m_out(static_cast<CInstASIOSoundOut&>(m_schematic.Create(kAsioOutType)))
    {
        // A minimum equal to the maximum makes the host take the preferred size, so each block is
        // 64 frames whatever size an earlier test left stored. Tests change m_setup later as well,
        // and the next open of the driver sees the change.
        m_setup.minimum = m_setup.maximum = m_setup.preferred = 64;
    }
    ~AsioComponentsTest() override
    {
        // This body runs before the members are destroyed, so the host stops while the driver's
        // setup and the components still exist. ActiveDriver is a global and would otherwise carry
        // over into the next test.
        m_schematic.Synth().StopAsio(false);
        ActiveDriver = SoundDriver::None;
    }
    // Joins name and type so that one comparison covers both: "Out 1/6" is a connector backed by a
    // driver channel, "*not applicable/20" one that is kept although the driver has no such
    // channel.
    std::vector<std::string> InputNames() const
    {
        std::vector<std::string> names;
        for (const auto& input : m_out.m_inputs)
            names.push_back(input->m_name + "/" + std::to_string(input->GetType()));
        return names;
    }
    // Float samples as the driver's bytes.
    static std::vector<std::uint8_t> FloatBytes(const std::vector<float>& values)
    {
        // Four bytes a sample, so a block of 64 frames gives 256 bytes for each channel.
        std::vector<std::uint8_t> bytes(values.size() * 4);
        std::memcpy(bytes.data(), values.data(), bytes.size());
        return bytes;
    }

    test::QuietMessages m_quiet;
    test::TestAsioSetup m_setup;
    test::InstalledTestDriver m_installed;
    test::SchematicBuilder m_schematic;
    // Both refer to components held by m_schematic and must not be used after it is gone.
    CInstASIOIn& m_in;
    CInstASIOSoundOut& m_out;
};

// The driver is already listed by name here, but no channels are known until it is selected, so
// both components start with empty connector lists.
TEST_F(AsioComponentsTest, WithoutADriverThereAreNoChannelConnectors)
{
    EXPECT_EQ(m_out.GetInputCount(), 0);
    EXPECT_EQ(m_in.GetOutputCount(), 0);
    EXPECT_EQ(m_out.GetItems(), std::vector<std::string>{"Test Driver"});
    EXPECT_EQ(m_in.GetItems(), std::vector<std::string>{"Test Driver"});
    // Creating the components is enough to register them with their synth; no driver has to be
    // chosen first.
    EXPECT_EQ(m_schematic.Synth().m_pAsioOut, &m_out);
    EXPECT_EQ(m_schematic.Synth().m_pAsioIn, &m_in);
}

TEST_F(AsioComponentsTest, SelectingInAsioOutStartsTheDriverAndAsioInFollows)
{
    // Only ASIO Out is told to select. The checks on m_in below show that the selection reaches
    // the other component without a call of its own.
    m_out.Select(0);
    EXPECT_EQ(ActiveDriver, SoundDriver::Asio);
    EXPECT_EQ(ActiveAsioOut, &m_out);
    EXPECT_EQ(ActiveAsioIn, &m_in);
    EXPECT_EQ(m_in.GetFirstSelected(), 0);
    EXPECT_EQ(InputNames(), (std::vector<std::string>{"Out 1/6", "Out 2/6"}));
    // An assertion and not an expectation, because the next line indexes the second output.
    ASSERT_EQ(m_in.GetOutputCount(), 2);
    EXPECT_EQ(m_in.m_outputs[1]->m_name, "In 2");
    // The synth now runs at the driver's rate and block size. After the deselect below it is back
    // at 44100 with a block size of 0.
    EXPECT_EQ(m_schematic.Synth().GetSampleRate(), 48000.0f);
    EXPECT_EQ(m_schematic.Synth().GetAsioBufferSize(), 64);
    // Deselecting stops the driver and both components forget it.
    m_out.Deselect(0);
    EXPECT_EQ(ActiveDriver, SoundDriver::None);
    EXPECT_FALSE(AsioIsStarted());
    EXPECT_EQ(m_out.GetFirstSelected(), -1);
    EXPECT_EQ(m_in.GetFirstSelected(), -1);
    EXPECT_EQ(m_schematic.Synth().GetSampleRate(), 44100.0f);
    EXPECT_EQ(m_schematic.Synth().GetAsioBufferSize(), 0);
}

// The mirror image of the previous test: the selection travels from ASIO In to ASIO Out, which
// gets its two channel inputs from it.
TEST_F(AsioComponentsTest, SelectingInAsioInStartsTheDriverAndAsioOutFollows)
{
    m_in.Select(0);
    EXPECT_EQ(ActiveDriver, SoundDriver::Asio);
    EXPECT_EQ(m_out.GetFirstSelected(), 0);
    EXPECT_EQ(m_out.GetInputCount(), 2);
}

TEST_F(AsioComponentsTest, ADriverThatDoesNotOpenLeavesNothingPlaying)
{
    // The flag is set after the driver was installed and still takes effect, because the failure
    // happens only when Select opens the driver.
    m_setup.initFails = true;
    m_out.Select(0);
    EXPECT_EQ(ActiveDriver, SoundDriver::None);
    EXPECT_EQ(ActiveAsioOut, nullptr);
    EXPECT_FALSE(AsioIsStarted());
    EXPECT_EQ(test::TakeMessageTexts(), std::vector<std::string>{"The ASIO driver \"Test Driver\" could not be opened"});
}

// The last linked input decides how many connectors stay. With links on 0, 1 and 5 and a driver of
// two channels, six remain and the unlinked 6 and 7 are parked; the return to eight channels must
// bring back the same objects at their old places.
TEST_F(AsioComponentsTest, ChannelInputsSurviveASmallerDriverAndComeBackInOrder)
{
    m_setup.outputs = 8;
    m_out.Select(0);
    ASSERT_EQ(m_out.GetInputCount(), 8);
    // The addresses are kept only for comparison. They show that the connectors are moved and not
    // created anew, which is what lets their links survive.
    std::vector<InputConnector*> original;
    for (const auto& input : m_out.m_inputs)
        original.push_back(input.get());
    // Inputs 2, 3 and 4 stay unlinked on purpose: they must be kept all the same, since removing
    // them would shift input 5 and its link.
    for (int i : {0, 1, 5})
        m_schematic.Link(test::AddStream(m_schematic, 0, 1, "float k=0.5; movaps xmm0,k; movaps out0,xmm0;"), 0,
                         m_out, i);

    m_out.Deselect(0);
    m_setup.outputs = 2;
    m_out.Select(0);
    // Two live channels and four placeholders. Type 20 marks the inputs the driver cannot feed,
    // including number 5, which keeps its link.
    EXPECT_EQ(InputNames(), (std::vector<std::string>{"Out 1/6", "Out 2/6", "*not applicable/20",
                                                      "*not applicable/20", "*not applicable/20",
                                                      "*not applicable/20"}));
    EXPECT_EQ(m_out.m_inputs[5]->GetLinkCount(), 1);
    // Eight connectors less the six kept leaves two spares. The size is asserted first because the
    // next line reads element 0, which must be the former input 6.
    ASSERT_EQ(m_out.GetSparePool().size(), 2u);
    EXPECT_EQ(m_out.GetSparePool()[0].get(), original[6]);

    m_out.Deselect(0);
    m_setup.outputs = 8;
    m_out.Select(0);
    ASSERT_EQ(m_out.GetInputCount(), 8);
    // Being the same object is not enough: the index must match the position again, and the
    // placeholders must have turned back into type 6.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(m_out.m_inputs[i].get(), original[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(m_out.m_inputs[i]->m_index, i);
        EXPECT_EQ(m_out.m_inputs[i]->GetType(), 6);
    }
    EXPECT_EQ(m_out.m_inputs[7]->m_name, "Out 8");
}

TEST_F(AsioComponentsTest, OneBlockRunsFromTheDriversInputsThroughTheGraphToItsOutputs)
{
    m_out.Select(0);
    // Left goes through a component that doubles it, right goes straight from ASIO In to ASIO Out,
    // so both a processed and a direct path are covered.
    auto& doubler = test::AddStream(m_schematic, 1, 1, "float g=2.0; movaps xmm0,in0; mulps xmm0,g; movaps out0,xmm0;");
    m_schematic.Link(m_in, 0, doubler, 0);
    m_schematic.Link(doubler, 0, m_out, 0);
    m_schematic.Link(m_in, 1, m_out, 1);
    // Compiled once the last link is made, so that the driver's blocks run the whole graph.
    m_schematic.Synth().Recompile(true);
    std::vector<float> left(64), right(64);
    for (int i = 0; i < 64; ++i) {
        // The two ramps share no values, 0 to 0.63 on the left and -0.5 to -0.437 on the right, so
        // swapped channels or a shift by one frame would show.
        left[static_cast<std::size_t>(i)] = 0.01f * static_cast<float>(i);
        right[static_cast<std::size_t>(i)] = -0.5f + 0.001f * static_cast<float>(i);
    }
    test::TestAsioDriver& driver = *m_setup.current;
    for (int block = 0; block < 2; ++block) {
        // Tick returns the half of the double buffer that this block used, and the outputs have to
        // be read from that same half.
        const int half = driver.Tick(true, {FloatBytes(left), FloatBytes(right)});
        std::vector<float> outLeft(64), outRight(64);
        // The driver's records list the inputs first: 0 and 1 are the inputs, 2 and 3 the outputs.
        // 256 bytes are 64 floats.
        std::memcpy(outLeft.data(), driver.RecordBytes(2, half).data(), 256);
        std::memcpy(outRight.data(), driver.RecordBytes(3, half).data(), 256);
        for (int i = 0; i < 64; ++i) {
            // Exact comparison is right here, since doubling a float loses nothing and the right
            // channel is only copied.
            EXPECT_EQ(outLeft[static_cast<std::size_t>(i)], 2.0f * left[static_cast<std::size_t>(i)]) << i;
            EXPECT_EQ(outRight[static_cast<std::size_t>(i)], right[static_cast<std::size_t>(i)]) << i;
        }
    }
    // The program advances the read position once a frame and sets it to 0 when it reaches the
    // block length. After 64 frames of a 64-frame block it is therefore back at the start, ready
    // for the next block.
    EXPECT_EQ(m_in.GetReadPosition(), 0);
    EXPECT_EQ(m_in.GetBlockFrames(), 64);
}

TEST_F(AsioComponentsTest, AsioInProgramReadsItsBuffersAtTheReadPosition)
{
    m_out.Select(0);
    const std::string text = m_in.GetProgramText();
    // The program text holds addresses as signed 32-bit decimal numbers, so the expected text has
    // to be formed by the same conversion.
    const std::string read = std::to_string(static_cast<std::int32_t>(
        reinterpret_cast<std::uintptr_t>(m_in.GetChannelBuffer(0))));
    EXPECT_EQ(text.find("mov eax,"), 0u);
    // eax holds the read position as a byte offset. It is saved around each channel because adding
    // the buffer's address overwrites it, and the next channel needs the offset again.
    EXPECT_NE(text.find("push eax;\r\nadd eax," + read + ";\r\nfld [eax];\r\nfstp out0[0];\r\npop eax;\r\n"),
              std::string::npos);
    // While the position is below the block length the jump skips the reset. The label stands
    // before pop ebx, so ebx is restored on both paths.
    EXPECT_NE(text.find("cmp eax,ebx;\r\njl end;mov eax,"), std::string::npos);
    EXPECT_NE(text.find("mov [eax],0;\r\nend:pop ebx;\r\n"), std::string::npos);
    CCode* code = m_in.GetCode();
    ASSERT_NE(code, nullptr);
    // All of ASIO In's work belongs to stage 1; the other stages checked here must stay empty.
    EXPECT_EQ(code->GetStageLength(0), 0);
    EXPECT_EQ(code->GetStageLength(2), 0);
    EXPECT_EQ(code->GetStageLength(3), 0);
    // The bytes, written out by hand: the read position's and the block length's addresses as the text has them,
    // the outputs' cells not laid out yet (offset 0).
    std::vector<std::int32_t> moves;
    // Collects the addresses loaded as plain numbers. A bracket after "mov eax," means a read from
    // memory and is skipped; the 8 is the length of that search text, and stoi stops at the
    // semicolon.
    for (std::size_t at = text.find("mov eax,"); at != std::string::npos; at = text.find("mov eax,", at + 1)) {
        if (text[at + 8] != '[')
            moves.push_back(std::stoi(text.substr(at + 8)));
    }
    // Five loads are expected, and the code below indexes moves[0] to moves[4].
    ASSERT_EQ(moves.size(), 5u);
    std::vector<std::uint8_t> expected;
    auto bytes = [&](std::initializer_list<int> values) {
        for (int v : values)
            expected.push_back(static_cast<std::uint8_t>(v));
    };
    // Appends the lowest byte first: 0x12345678 becomes 78 56 34 12. The shift works on the
    // unsigned value, so an address that reads as negative gives the right bytes too.
    auto imm32 = [&](std::int32_t v) {
        for (int b = 0; b < 4; ++b)
            expected.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * b)));
    };
    bytes({0xB8});
    imm32(moves[0]);
    bytes({0x8B, 0x00, 0xC1, 0xE0, 0x02});
    // One group for each of the two driver channels, in channel order, differing only in the
    // buffer address.
    for (int i = 0; i < 2; ++i) {
        bytes({0x50, 0x05});
        imm32(static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(m_in.GetChannelBuffer(i))));
        bytes({0xD9, 0x00, 0xD9, 0x9D, 0, 0, 0, 0, 0x58});
    }
    bytes({0xB8});
    imm32(moves[1]);
    bytes({0xFF, 0x00, 0xB8});
    imm32(moves[2]);
    bytes({0x53, 0x8B, 0x18, 0xB8});
    imm32(moves[3]);
    bytes({0x8B, 0x00, 0x3B, 0xC3, 0x0F, 0x8C, 0x0B, 0x00, 0x00, 0x00, 0xB8});
    imm32(moves[4]);
    bytes({0xC7, 0x00, 0, 0, 0, 0, 0x5B});
    const std::uint8_t* stage1 = code->GetStageCode(1);
    EXPECT_EQ(std::vector<std::uint8_t>(stage1, stage1 + code->GetStageLength(1)), expected);
    // The position that is read and the one that is advanced must be the same cell, while the
    // block length it is compared with lives elsewhere.
    EXPECT_EQ(moves[0], moves[1]);
    EXPECT_NE(moves[2], moves[0]);
}

TEST_F(AsioComponentsTest, AsioOutStoresItsInputCountAndALoadWithoutDriverRestoresIt)
{
    m_setup.outputs = 8;
    m_out.Select(0);
    CMemFile file;
    {
        // The count is saved while the driver is selected, so eight inputs go into the file. The
        // archive is closed before the file is rewound for reading.
        CArchive store(&file, CArchive::store);
        m_out.SaveData(store);
        store.Close();
    }
    m_out.Deselect(0);
    file.Seek(0);
    // From here no driver can be created, so the eight inputs expected below can come only from
    // the file. A component without a driver would otherwise have none.
    m_setup.createFails = true;
    test::SchematicBuilder other;
    auto& loaded = static_cast<CInstASIOSoundOut&>(other.Create(kAsioOutType));
    CArchive load(&file, CArchive::load);
    loaded.LoadData(load, GetFileVersion());
    EXPECT_EQ(loaded.GetInputCount(), 8);
    EXPECT_EQ(loaded.m_inputs[7]->GetType(), 6);
    test::TakeMessageTexts();
}

TEST_F(AsioComponentsTest, ASavedInputCountAbove32IsClamped)
{
    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        // Written by hand in the order that LoadData reads: width, height, selection, channel
        // count. The selection of -1 keeps a driver out of it, and 1000 must come back as 32.
        store << 12.0f << 8.0f << std::int32_t{-1} << std::int32_t{1000};
        store.Close();
    }
    file.Seek(0);
    CArchive load(&file, CArchive::load);
    m_out.LoadData(load, GetFileVersion());
    EXPECT_EQ(m_out.GetInputCount(), 32);
}

// A list stored with a width that is no number, or wider than any block can be, loads with the width it is built
// with: its channel outputs stand at its right edge and its block is drawn as one stored with that width.
TEST_F(AsioComponentsTest, AStoredWidthThatIsNoNumberOrAbsurdLoadsAsTheDefault)
{
    constexpr float kZoom = 8.0f;
    // Width, stored height, no selection, two channels.
    const auto loaded = [&](int type, float width) -> CListSelectorBase& {
        // Each call adds another component to m_schematic, which holds it, so the returned
        // reference stays good after the lambda ends.
        auto& list = static_cast<CListSelectorBase&>(m_schematic.Create(type));
        CMemFile file;
        {
            CArchive store(&file, CArchive::store);
            store << width << 8.0f << std::int32_t{-1} << std::int32_t{2};
            store.Close();
        }
        file.Seek(0);
        CArchive load(&file, CArchive::load);
        list.LoadData(load, GetFileVersion());
        return list;
    };
    // Returns every pixel of a canvas of 320 by 96, row by row, so that two lists can be compared
    // as whole pictures.
    const auto drawn = [&](CListSelectorBase& list) {
        test::Canvas canvas(40 * static_cast<int>(kZoom), 12 * static_cast<int>(kZoom));
        list.DrawAlternate(&canvas.G(), kZoom, 2 * kZoom, kZoom);
        std::vector<graphics::ARGB> pixels;
        for (int y = 0; y < 12 * static_cast<int>(kZoom); ++y)
            for (int x = 0; x < 40 * static_cast<int>(kZoom); ++x)
                pixels.push_back(canvas.At(x, y));
        return pixels;
    };
    for (const int type : {kAsioInType, kAsioOutType}) {
        // The reference is itself loaded from a file with the default width, so both pictures come
        // from the same path and differ only in the stored number.
        const std::vector<graphics::ARGB> reference = drawn(loaded(type, CListSelectorBase::kDefaultWidth));
        // NaN compares false with everything, so it passes a check that only rejects values found
        // to be too small or too large. 256 is the first whole width past the limit; 255 is still
        // accepted below.
        for (const float width : {std::nanf(""), 1e30f, INFINITY, -INFINITY, 256.0f}) {
            SCOPED_TRACE(std::to_string(type) + " stored " + std::to_string(width) + " wide");
            CListSelectorBase& list = loaded(type, width);
            EXPECT_EQ(list.m_width, CListSelectorBase::kDefaultWidth);
            for (const auto& output : list.m_outputs)
                EXPECT_EQ(output->m_x, 12);
            EXPECT_TRUE(drawn(list) == reference);
        }
    }
    // The widest block whose outputs a connector can reach loads as it is.
    EXPECT_EQ(loaded(kAsioInType, 255.0f).m_outputs[1]->m_x, 255);
}

TEST_F(AsioComponentsTest, BlocksAndChannelCountsBeyondTheBuffersStayInsideThem)
{
    // ASIO In: more channels than it buffers and a block longer than its buffers.
    constexpr int kFrames = CInstASIOIn::kBufferFrames + 100;
    // 40 channels exceed the 32 that are buffered, and each is 100 frames longer than a channel
    // buffer.
    std::vector<std::vector<float>> channels(40, std::vector<float>(kFrames, 0.25f));
    std::vector<float*> inputs;
    for (auto& channel : channels)
        inputs.push_back(channel.data());
    m_in.CopyInputBlock(inputs.data(), nullptr, 40, 0, kFrames, 0);
    // The block length is cut to the buffer's length. The next line reads the last frame of the
    // last buffered channel, number 31, to show that the copy still fills the buffers to their
    // end.
    EXPECT_EQ(m_in.GetBlockFrames(), CInstASIOIn::kBufferFrames);
    EXPECT_EQ(m_in.GetChannelBuffer(31)[CInstASIOIn::kBufferFrames - 1], 0.25f);

    // ASIO Out: a block longer than its channel buffers renders every frame, in pieces; channels beyond its 32 get
    // silence.
    m_out.Select(0);
    // Each frame outputs its own sample number, so a frame that is skipped, repeated or rendered
    // out of order gives a wrong value.
    auto& counter = test::AddStream(m_schematic, 0, 1, "mov eax,ecx; mov t[0],eax; fild t[0]; fstp out0[0];");
    m_schematic.Link(counter, 0, m_out, 0);
    m_schematic.Synth().Recompile(true);
    constexpr int kLong = CInstASIOSoundOut::kBufferFrames + 1000;
    // Filled with 9 beforehand, so that frames left unwritten can be told from silence.
    std::vector<std::vector<float>> outputs(34, std::vector<float>(kLong, 9.0f));
    std::vector<float*> pointers;
    for (auto& output : outputs)
        pointers.push_back(output.data());
    // The counter need not be 0 at this point, so the expected values are taken relative to it.
    const std::int32_t start = m_out.GetSampleCounter();
    m_out.FillAsioBuffers(nullptr, pointers.data(), 0, 34, kLong, 0);
    // The last frame shows that the whole block was rendered. Frame kBufferFrames, checked next,
    // is the first of the second piece and shows that the count runs on across the join.
    EXPECT_EQ(outputs[0][kLong - 1], static_cast<float>(start + kLong - 1));
    EXPECT_EQ(outputs[0][CInstASIOSoundOut::kBufferFrames], static_cast<float>(start + CInstASIOSoundOut::kBufferFrames));
    EXPECT_EQ(outputs[33][kLong - 1], 0.0f);
    EXPECT_EQ(m_out.GetSampleCounter(), start + kLong);
}

TEST_F(AsioComponentsTest, TheFocusedSchematicsEngineTakesOverTheDriver)
{
    test::SchematicBuilder second;
    auto& secondOut = static_cast<CInstASIOSoundOut&>(second.Create(kAsioOutType));
    second.Create(kAsioInType);
    // The selection is set in the field directly and not through Select, so that
    // SetActiveAsioSynth is what starts the driver.
    m_out.m_selected = 0;
    secondOut.m_selected = 0;
    SetActiveAsioSynth(&m_schematic.Synth());
    EXPECT_EQ(ActiveAsioOut, &m_out);
    EXPECT_EQ(GetActiveAsioSynth(), &m_schematic.Synth());
    // There is one host for both schematics, so handing it to the second engine replaces the first
    // one's output while the driver stays started.
    SetActiveAsioSynth(&second.Synth());
    EXPECT_EQ(ActiveAsioOut, &secondOut);
    EXPECT_TRUE(AsioIsStarted());
    // The engine that goes away stops the driver it plays through.
    ClearActiveAsioSynth(&second.Synth());
    EXPECT_FALSE(AsioIsStarted());
    EXPECT_EQ(GetActiveAsioSynth(), nullptr);
    // The fixture's destructor stops only its own schematic's synth, so the second one is stopped
    // here before it goes out of scope.
    second.Synth().StopAsio(false);
}

// The panel button at zoom 20 is a 32-pixel square; u = 4 pixels. In its own pixels: the fill at (10, 10), clear of
// every stroke; the rim at the top middle; the line from (12, 20) to (20, 12) through (15, 16); the first arc (circle
// about (9.6, 22.4), from 185 degrees over 240) covers its top (9, 18) but not its bottom (9, 26); the second (about
// (22.4, 9.6), from 15 degrees over 240) its bottom (22, 13) but not its top (22, 5).
struct ButtonPixel {
    // Printed when the pixel differs, since the coordinates alone would not tell which part of the
    // drawing is wrong.
    const char* what;
    int x, y;
    bool stroke;
};
// Each arc has one point on it and one in its gap, so an arc drawn as a full circle or turned the
// wrong way fails.
constexpr ButtonPixel kButtonPixels[] = {
    {"fill", 10, 10, false},         {"rim", 16, 0, true},
    {"line", 15, 16, true},          {"first arc", 9, 18, true},
    {"first arc's gap", 9, 26, false}, {"second arc", 22, 13, true},
    {"second arc's gap", 22, 5, false},
};

TEST_F(AsioComponentsTest, ThePanelButtonIsDrawnAfterTheListInTheColoursOfItsDriverState)
{
    constexpr float kZoom = 20.0f;
    // The round without a driver has to come first, because the selection made in the second round
    // stays. It reaches ASIO In as well, so both buttons change state together.
    for (bool driver : {false, true}) {
        if (driver)
            m_out.Select(0);
        // ASIO Out's button stands 2.1 grid units in from the list's right edge, ASIO In's (its items start at the
        // left edge) at 0.5; both 2 rows above the bottom.
        const std::pair<CListSelectorBase*, float> lists[] = {{&m_out, m_out.m_width - 2.1f}, {&m_in, 0.5f}};
        for (const auto& [list, buttonLeft] : lists) {
            SCOPED_TRACE(std::string(list == &m_out ? "ASIO Out" : "ASIO In") +
                         (driver ? " with a driver" : " without a driver"));
            // The block is drawn one grid unit in and two down, which leaves a margin of one unit
            // on the right and at the bottom.
            test::Canvas canvas(static_cast<int>((list->m_width + 2) * kZoom),
                                static_cast<int>((list->GetHeight() + 3) * kZoom));
            // The block drawn at pixel (20, 40).
            list->DrawAlternate(&canvas.G(), kZoom, 2 * kZoom, kZoom);
            // The added 1 is the block's own offset on the canvas. For ASIO In this gives (0.5 +
            // 1) * 20 = 30.
            const int left = static_cast<int>(std::lround((buttonLeft + 1) * kZoom));
            // The block starts two units down and the button stands two units above its bottom
            // edge; the two cancel, which leaves the height alone.
            const int top = static_cast<int>(std::lround(static_cast<float>(list->GetHeight()) * kZoom));
            const graphics::ARGB fill = driver ? 0xFF808080 : 0xFF737373;
            const graphics::ARGB stroke = driver ? 0xFFFFFFFF : 0xFFC0C0C0;
            for (const ButtonPixel& pixel : kButtonPixels)
                EXPECT_TRUE(test::Near(canvas.At(left + pixel.x, top + pixel.y), pixel.stroke ? stroke : fill, 6))
                    << pixel.what;
        }
    }
}

TEST_F(AsioComponentsTest, ThePanelButtonIsHitAndOpensTheControlPanelOnlyWithADriver)
{
    // Moved off the origin so that the two coordinate systems differ: HitTestControl takes
    // positions within the block, OnMouse positions in the schematic, which is why press adds 10
    // and 4.
    m_out.m_x = 10;
    m_out.m_y = 4;
    // The button's side is 1.6 grid units, the 32 pixels at zoom 20. Hence 1.59 is still inside
    // and 1.6 already outside.
    const float left = m_out.m_width - 2.1f, top = static_cast<float>(m_out.GetHeight()) - 2.0f;
    // Inside the button (edges: left and top in, right and bottom out), clear of the list's items.
    const float inside[][2] = {{left, top}, {left + 0.8f, top + 0.8f}, {left + 1.59f, top + 1.59f}};
    const float outside[][2] = {{left + 1.6f, top + 0.8f}, {left + 0.8f, top + 1.6f}, {left - 0.01f, top}};
    // Returns how often the control panel has been opened since the test began, not whether this
    // press opened it, so callers compare it with a running total.
    auto press = [&](float x, float y) {
        MouseMessage message;
        message.m_type = MouseMessage::kLeftDown;
        message.m_x = x + 10;
        message.m_y = y + 4;
        m_out.OnMouse(message);
        return static_cast<int>(std::count(m_setup.calls.begin(), m_setup.calls.end(), "ControlPanel"));
    };
    for (const auto& p : inside) {
        EXPECT_FALSE(m_out.HitTestControl(p[0], p[1])) << "no driver: the list decides";
        EXPECT_EQ(press(p[0], p[1]), 0);
    }
    m_out.Select(0);
    int panels = 0;
    for (const auto& p : inside) {
        EXPECT_TRUE(m_out.HitTestControl(p[0], p[1])) << p[0] << "," << p[1];
        EXPECT_EQ(press(p[0], p[1]), ++panels);
    }
    for (const auto& p : outside) {
        EXPECT_FALSE(m_out.HitTestControl(p[0], p[1])) << p[0] << "," << p[1];
        EXPECT_EQ(press(p[0], p[1]), panels);
    }
    // Presses on the button and just beside it must leave the selected driver as it was.
    EXPECT_EQ(m_out.GetFirstSelected(), 0);
}

} // namespace
} // namespace korvane
