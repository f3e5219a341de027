// Wave File, Wave File Array and Wavetable File loading files written by libsndfile and by hand, converting
// layouts, telling the readers of the waves they replace, and their payloads against bytes written out by hand.
#include "components/data/WaveDecoding.h"
#include "components/data/WaveFiles.h"
#include "registry/ConnectionKind.h"
#include "support/DataSchematic.h"
#include "support/TempFolder.h"
#include "support/WaveFileBytes.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstring>

namespace korvane {
namespace {

using namespace test;

// A reader that keeps a buffer and records when it is told the buffer goes.
class RecordingReader : public CMemBufferReader {
public:
    void Keep(MemBuffer* buffer)
    {
        held.Hold(buffer);
    }
    // Every notice is recorded in order, including one for a buffer other than the held one. The
    // pointers in released serve only for comparing and counting, as the buffers behind them are
    // going away.
    void OnMemReleased(MemBuffer* buffer) override
    {
        released.push_back(buffer);
        if (buffer == held.Get())
            held.Forget();
    }
    HeldMemBuffer held{this};
    std::vector<MemBuffer*> released;
};

// A missing record gives an empty vector, so a test comparing values fails with a readable
// mismatch. GetSize counts bytes, hence the division by 4: 24 bytes become 6 floats, with the
// channels still interleaved.
std::vector<float> Floats(const MemBuffer* record)
{
    if (!record)
        return {};
    return std::vector<float>(record->GetFloats(), record->GetFloats() + record->GetSize() / 4);
}

Bytes FloatBytes(const std::vector<float>& values)
{
    Bytes bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// Builds a file tagged 1 (PCM) at a fixed 44100 Hz. The data goes in as given, so the caller has
// to supply bytes that fit the channels and bits: stereo at 24 bits takes 6 bytes a frame.
std::string WriteHandWave(const TempFolder& folder, const std::string& name, std::uint16_t channels,
                          std::uint16_t bits, const Bytes& data)
{
    const std::string path = folder / name;
    WriteFile(path, RiffWave(Concat({Chunk("fmt ", FormatBlock(1, channels, 44100, bits)), Chunk("data", data)})));
    return path;
}

// file must stay declared first, because members are initialised in declaration order and the
// other two are made from it. The rig holds references only, so the schematic has to outlive it.
struct WaveFileRig {
    explicit WaveFileRig(DataSchematic& schematic)
        : file(schematic.Make<CInstWaveFile>(340)), path(schematic.Source(file, 0, kKindString)),
          sink(schematic.Sink(file))
    {
    }
    void Load(const std::string& name)
    {
        path.m_strings[0] = name;
        file.L2R_TriggerId(file.NewUniqueId(), 1);
    }
    // Output 1 is the sample rate, 2 the channels, 3 the frames and 4 the load status. Frames are
    // not samples: a stereo file of 4 samples answers 2.
    int Int(int output) { return file.R2L_GetInt(0, output); }
    MemBuffer* Record() { return file.R2L_GetMem(0, 0); }
    CInstWaveFile& file;
    TestComponent& path;
    TestComponent& sink;
};

TEST(WaveFileTest, LoadsASixteenBitMonoFile)
{
    TempFolder folder;
    std::vector<int> samples;
    // libsndfile takes int samples aligned to the top of 32 bits and keeps the upper 16 for this
    // format, so n = 2 gives -48 * 2^24, stored as -12288.
    for (int n = 0; n < 100; ++n)
        samples.push_back((n - 50) * 0x01000000);
    samples[0] = 0x7FFFFFFF;
    samples[1] = static_cast<int>(0x80000000u);
    WriteWithSndfile(folder / "m.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 32000, samples);
    DataSchematic schematic;
    WaveFileRig rig(schematic);
    rig.Load(folder / "m.wav");
    EXPECT_EQ(32000, rig.Int(1));
    EXPECT_EQ(1, rig.Int(2));
    EXPECT_EQ(100, rig.Int(3));
    EXPECT_EQ(wavedata::kLoaded, rig.Int(4));
    ASSERT_NE(nullptr, rig.Record());
    EXPECT_EQ(1, rig.Record()->GetChannels());
    const std::vector<float> values = Floats(rig.Record());
    ASSERT_EQ(100u, values.size());
    // The 16-bit scale maps 32767 to 1, which puts -32768 at about -1.0000305. That is why the
    // lower bound below is a little beyond -1 while the upper one is exactly 1.
    EXPECT_EQ(32767.0f * wavedata::kScale16, values[0]);
    EXPECT_EQ(-32768.0f * wavedata::kScale16, values[1]);
    for (float v : values) {
        EXPECT_LE(v, 1.0f);
        EXPECT_GE(v, -1.0000306f);
    }
    // Outputs 0 to 3 once, the status twice (loading, then loaded).
    for (int output = 0; output < 4; ++output)
        EXPECT_EQ(1, DataSchematic::Fires(rig.sink, output)) << output;
    EXPECT_EQ(2, DataSchematic::Fires(rig.sink, 4));
}

TEST(WaveFileTest, TwentyFourBitStereoScalesByTwoToTheMinus31)
{
    TempFolder folder;
    // Samples 0x7FFFFF, -0x800000, 1, -1.
    const std::string path = WriteHandWave(folder, "s24.wav", 2, 24,
                                           {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80, 0x01, 0x00, 0x00, 0xFF, 0xFF, 0xFF});
    DataSchematic schematic;
    WaveFileRig rig(schematic);
    rig.Load(path);
    EXPECT_EQ(2, rig.Int(2));
    EXPECT_EQ(2, rig.Int(3));
    // Each 24-bit sample is moved up 8 bits and divided by 2^31: 0x7FFFFF becomes 0x7FFFFF00 and
    // falls just short of 1, -0x800000 gives exactly -1, and 1 becomes 256 / 2^31. All four are
    // exact in a float, so they can be compared for equality.
    EXPECT_EQ((std::vector<float>{0x7FFFFF00 / 2147483648.0f, -1.0f, 256 / 2147483648.0f, -256 / 2147483648.0f}),
              Floats(rig.Record()));
}

// A failed load moves the status but leaves the record and the frame count alone. kBadFormat
// answers a well-formed file whose sample size is not supported, kBadFile one that cannot be
// opened or parsed, an empty path included.
TEST(WaveFileTest, UnreadableAndUnsupportedFilesKeepThePreviousWave)
{
    TempFolder folder;
    const std::string good = WriteHandWave(folder, "g.wav", 1, 16, Samples16({1, 2, 3}));
    DataSchematic schematic;
    WaveFileRig rig(schematic);
    rig.Load(good);
    MemBuffer* record = rig.Record();
    ASSERT_NE(nullptr, record);

    const std::string eight = WriteHandWave(folder, "8.wav", 1, 8, {1, 2, 3});
    const std::string thirtyTwo = WriteHandWave(folder, "32.wav", 1, 32, Bytes(8, 1));
    WriteFile(folder / "bad.wav", {'R', 'I', 'F', 'F', 0, 0});
    struct Case {
        std::string path;
        int status;
    };
    for (const Case& c : {Case{eight, wavedata::kBadFormat}, Case{thirtyTwo, wavedata::kBadFormat},
                          Case{folder / "bad.wav", wavedata::kBadFile}, Case{folder / "none.wav", wavedata::kBadFile},
                          Case{"", wavedata::kBadFile}}) {
        rig.Load(c.path);
        EXPECT_EQ(c.status, rig.Int(4)) << c.path;
        EXPECT_EQ(record, rig.Record()) << c.path;
        EXPECT_EQ(3, rig.Int(3)) << c.path;
    }
    // Only the good load fired the wave.
    EXPECT_EQ(1, DataSchematic::Fires(rig.sink, 0));
}

TEST(WaveFileTest, ReadersAreToldWhenTheWaveIsReplacedOrTheComponentGoes)
{
    TempFolder folder;
    const std::string path = WriteHandWave(folder, "a.wav", 1, 16, Samples16({1, 2, 3}));
    DataSchematic schematic;
    RecordingReader reader;
    {
        WaveFileRig rig(schematic);
        rig.Load(path);
        MemBuffer* first = rig.Record();
        reader.Keep(first);
        // The path is the same, yet the old record is replaced, so the reader hears of first. That
        // notice also cleared held, which is why the new record must be kept again before the
        // component goes.
        rig.Load(path);
        EXPECT_EQ((std::vector<MemBuffer*>{first}), reader.released);
        EXPECT_EQ(nullptr, reader.held.Get());
        reader.Keep(rig.Record());
        // RemoveComponent hands over ownership, so the component lives until the reset. rig.file
        // dangles from there on, and the block ends at once so that nothing can use it.
        std::unique_ptr<CInstCustom> removed = schematic.Container().RemoveComponent(&rig.file);
        removed.reset();
    }
    EXPECT_EQ(2u, reader.released.size());
    EXPECT_EQ(nullptr, reader.held.Get());
}

TEST(WaveFileTest, PayloadAgainstBytesAndRoundTrip)
{
    TempFolder folder;
    const std::string path = WriteHandWave(folder, "p.wav", 2, 16, Samples16({32767, -32767}));
    DataSchematic schematic;
    WaveFileRig rig(schematic);
    EXPECT_EQ(Concat({Le32(0), Le32(0), Le32(0)}), StoredBytes([&](CArchive& ar) { rig.file.SaveData(ar); }));
    rig.Load(path);
    // Rate, channels, then the number of floats, not of frames: one stereo frame is written as 2.
    // The values are stored already scaled, so 32767 appears as 1.0f.
    const Bytes expected = Concat({Le32(44100), Le32(2), Le32(2), FloatBytes({1.0f, -1.0f})});
    EXPECT_EQ(expected, StoredBytes([&](CArchive& ar) { rig.file.SaveData(ar); }));

    auto& loaded = schematic.Make<CInstWaveFile>(340);
    EXPECT_EQ(0u, ReadBytes(expected, [&](CArchive& ar) { loaded.LoadData(ar, 86); }));
    EXPECT_EQ(wavedata::kLoaded, loaded.R2L_GetInt(0, 4));
    EXPECT_EQ(44100, loaded.R2L_GetInt(0, 1));
    // Frames are not in the payload; they follow from 2 floats over 2 channels.
    EXPECT_EQ(1, loaded.R2L_GetInt(0, 3));
    EXPECT_EQ((std::vector<float>{1.0f, -1.0f}), Floats(loaded.R2L_GetMem(0, 0)));
    EXPECT_EQ(2, loaded.R2L_GetMem(0, 0)->GetChannels());
    // A stored count of 0 empties it; one beyond the record fails the load.
    EXPECT_EQ(0u, ReadBytes(Concat({Le32(8000), Le32(1), Le32(0)}), [&](CArchive& ar) { loaded.LoadData(ar, 86); }));
    EXPECT_EQ(wavedata::kEmpty, loaded.R2L_GetInt(0, 4));
    EXPECT_EQ(nullptr, loaded.R2L_GetMem(0, 0));
    // Only 8 bytes follow, room for 2 floats, so 3 is already too many. 0x80000000 times 4 wraps
    // to 0 in 32 bits, so a check made on a 32-bit byte size would let it through.
    for (std::uint32_t count : {3u, 0x80000000u})
        EXPECT_THROW(ReadBytes(Concat({Le32(8000), Le32(1), Le32(count), Bytes(8, 0)}),
                               [&](CArchive& ar) { loaded.LoadData(ar, 86); }),
                     CArchiveException);
}

// ---- Wave File Array ----

struct ArrayRig {
    // Inputs 0, 3 and 4 carry values that wait for a trigger on 1 (resize), 2 (delete) or 5
    // (load), while 6 is both the value and its own trigger. array comes first in the member order
    // because the sources are made from it.
    explicit ArrayRig(DataSchematic& schematic)
        : array(schematic.Make<CInstWaveFileArray>(364)), n(schematic.Source(array, 0, kKindInt)),
          index(schematic.Source(array, 3, kKindInt)), path(schematic.Source(array, 4, kKindString)),
          mono(schematic.Source(array, 6, kKindBoolean)), sink(schematic.Sink(array))
    {
    }
    void Trigger(int input) { array.L2R_TriggerId(array.NewUniqueId(), input); }
    void Resize(int count)
    {
        n.m_ints[0] = count;
        Trigger(1);
    }
    void Load(int slot, const std::string& file)
    {
        index.m_ints[0] = slot;
        path.m_strings[0] = file;
        Trigger(5);
    }
    void SetMono(bool on)
    {
        mono.m_booleans[0] = on;
        Trigger(6);
    }
    // Null stands for three cases: no array yet, an index past the end, and an empty slot. Tests
    // that must tell them apart check the array's size as well. i is expected to be 0 or more.
    MemBuffer* Slot(int i)
    {
        MemArrayValue* slots = array.R2L_GetMemArray(0, 0);
        return slots && i < static_cast<int>(slots->size()) ? (*slots)[static_cast<std::size_t>(i)] : nullptr;
    }
    CInstWaveFileArray& array;
    TestComponent& n;
    TestComponent& index;
    TestComponent& path;
    TestComponent& mono;
    TestComponent& sink;
};

TEST(WaveFileArrayTest, ResizeLoadAndDelete)
{
    TempFolder folder;
    const std::string mono = WriteHandWave(folder, "m.wav", 1, 16, Samples16({32767, 0, -32767}));
    DataSchematic schematic;
    ArrayRig rig(schematic);
    EXPECT_EQ(nullptr, rig.array.R2L_GetMemArray(0, 0));
    EXPECT_EQ("Empty wave array", rig.array.R2L_GetString(0, 0, nullptr));
    rig.Resize(3);
    EXPECT_EQ(3u, rig.array.R2L_GetMemArray(0, 0)->size());
    rig.Resize(3); // unchanged: no fire
    EXPECT_EQ(1, DataSchematic::Fires(rig.sink, 0));

    // A mono file in the stereo array: every sample doubled.
    rig.Load(1, mono);
    ASSERT_NE(nullptr, rig.Slot(1));
    EXPECT_EQ(2, rig.Slot(1)->GetChannels());
    EXPECT_EQ((std::vector<float>{1, 1, 0, 0, -1, -1}), Floats(rig.Slot(1)));
    // 24 bytes are 3 frames x 2 channels x 4 bytes, the converted size rather than that of the
    // file, which holds 6 bytes of samples. An empty slot keeps its line, with two tabs before the
    // marker.
    EXPECT_EQ("3 Waves\r\nindex\tbytes\tsamples\tchannels\r\n0\t\t<empty>\r\n1\t\t24\t3\t2\r\n2\t\t<empty>\r\n",
              rig.array.R2L_GetString(0, 0, nullptr));

    // Unusable loads change nothing and fire nothing.
    WriteWithSndfile(folder / "q.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 8000, std::vector<int>(9, 0));
    const int fires = DataSchematic::Fires(rig.sink, 0);
    // With three slots, 3 is the first index past the end and -1 the first below it. The other
    // cases aim at slot 0, which is checked every time, so a bad index must not spill into it
    // either.
    for (const auto& [slot, file] : std::vector<std::pair<int, std::string>>{
             {3, mono}, {-1, mono}, {0, folder / "q.wav"}, {0, folder / "none.wav"},
             {0, WriteHandWave(folder, "8.wav", 1, 8, {1, 2})}}) {
        rig.Load(slot, file);
        EXPECT_EQ(nullptr, rig.Slot(0)) << file;
    }
    EXPECT_EQ(fires, DataSchematic::Fires(rig.sink, 0));

    RecordingReader reader;
    reader.Keep(rig.Slot(1));
    rig.index.m_ints[0] = 1;
    // Delete empties the slot without shortening the array: slot 2 still accepts a load right
    // after, which the second notice further down depends on.
    rig.Trigger(2);
    EXPECT_EQ(nullptr, rig.Slot(1));
    EXPECT_EQ(1u, reader.released.size());
    rig.Load(2, mono);
    reader.Keep(rig.Slot(2));
    rig.Resize(2);
    EXPECT_EQ(2u, reader.released.size());
    EXPECT_EQ(2u, rig.array.R2L_GetMemArray(0, 0)->size());
}

TEST(WaveFileArrayTest, StereoTwentyFourBitFileInAMonoArrayIsMixed)
{
    TempFolder folder;
    std::vector<int> samples;
    // n * 7919 peaks at 15830081, so the remainder never wraps and the values run from -8000000 to
    // 7830081, inside 24 bits. Times 256 aligns them to the top of an int without overflow and
    // leaves the low byte zero, so nothing is lost in the file.
    for (int n = 0; n < 2000; ++n)
        samples.push_back(((n * 7919) % 16000000 - 8000000) * 256);
    WriteWithSndfile(folder / "s.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2, 44100, samples);
    const std::vector<int> reference = ReadWithSndfile(folder / "s.wav");
    DataSchematic schematic;
    ArrayRig rig(schematic);
    rig.Resize(1);
    rig.SetMono(true);
    EXPECT_EQ(1, rig.array.GetMode());
    rig.Load(0, folder / "s.wav");
    const std::vector<float> values = Floats(rig.Slot(0));
    ASSERT_EQ(1000u, values.size());
    EXPECT_EQ(1, rig.Slot(0)->GetChannels());
    // Equality is exact, so the expectation must scale each side first, then add and halve in the
    // same order. Adding the ints first could overflow: two samples near 2000000000 pass the int
    // limit.
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ((reference[2 * i] * wavedata::kScale24 + reference[2 * i + 1] * wavedata::kScale24) * 0.5f,
                  values[i]) << i;
}

TEST(WaveFileArrayTest, SwitchingBetweenMonoAndStereoRebuildsEverySlot)
{
    TempFolder folder;
    std::vector<std::int16_t> samples;
    // The ramp runs from -16000 to 15920, within 16 bits, and gives 200 frames whose left and
    // right differ by 80, so a mix that took only one side would show.
    for (int n = 0; n < 400; ++n)
        samples.push_back(static_cast<std::int16_t>(n * 80 - 16000));
    const std::string stereo = WriteHandWave(folder, "s.wav", 2, 16, Samples16(samples));
    DataSchematic schematic;
    ArrayRig rig(schematic);
    rig.Resize(2);
    rig.Load(0, stereo);
    const std::vector<float> original = Floats(rig.Slot(0));
    ASSERT_EQ(400u, original.size());
    RecordingReader reader;
    reader.Keep(rig.Slot(0));

    rig.SetMono(true);
    const std::vector<float> mono = Floats(rig.Slot(0));
    ASSERT_EQ(200u, mono.size());
    for (std::size_t i = 0; i < 200; ++i)
        ASSERT_EQ((original[2 * i] + original[2 * i + 1]) * 0.5f, mono[i]);
    EXPECT_EQ(1u, reader.released.size());
    EXPECT_EQ(nullptr, rig.Slot(1));
    rig.SetMono(true); // already mono: nothing
    EXPECT_EQ(mono, Floats(rig.Slot(0)));

    rig.SetMono(false);
    const std::vector<float> doubled = Floats(rig.Slot(0));
    ASSERT_EQ(400u, doubled.size());
    // Going back does not restore the original sides, since the mix discarded them: floats 4 and 5
    // both equal mono[2].
    for (std::size_t i = 0; i < 400; ++i)
        ASSERT_EQ(mono[i / 2], doubled[i]);
    EXPECT_EQ(2, rig.Slot(0)->GetChannels());
}

TEST(WaveFileArrayTest, PayloadAgainstBytesAndRoundTrip)
{
    TempFolder folder;
    DataSchematic schematic;
    ArrayRig rig(schematic);
    EXPECT_EQ(Concat({Le32(2), Le32(0)}), StoredBytes([&](CArchive& ar) { rig.array.SaveData(ar); }));
    rig.Resize(2);
    rig.Load(1, WriteHandWave(folder, "m.wav", 2, 16, Samples16({32767, -32767})));
    // Mode 2 (stereo), two slots, then for each slot its float count and floats. The empty slot 0
    // is a bare count of 0.
    const Bytes expected = Concat({Le32(2), Le32(2), Le32(0), Le32(2), FloatBytes({1.0f, -1.0f})});
    EXPECT_EQ(expected, StoredBytes([&](CArchive& ar) { rig.array.SaveData(ar); }));

    auto& loaded = schematic.Make<CInstWaveFileArray>(364);
    TestComponent& loadedSink = schematic.Sink(loaded);
    EXPECT_EQ(0u, ReadBytes(expected, [&](CArchive& ar) { loaded.LoadData(ar, 86); }));
    ASSERT_EQ(2u, loaded.R2L_GetMemArray(0, 0)->size());
    // Loading replaces the slots without firing; Initialise then hands the array on.
    RecordingReader reader;
    reader.Keep((*loaded.R2L_GetMemArray(0, 0))[1]);
    EXPECT_EQ(0, DataSchematic::Fires(loadedSink, 0));
    loaded.Initialise();
    EXPECT_EQ(1, DataSchematic::Fires(loadedSink, 0));
    EXPECT_EQ(nullptr, (*loaded.R2L_GetMemArray(0, 0))[0]);
    EXPECT_EQ((std::vector<float>{1.0f, -1.0f}), Floats((*loaded.R2L_GetMemArray(0, 0))[1]));
    // Version 84 and older stored no mode; the slots take the current one.
    EXPECT_EQ(0u, ReadBytes(Concat({Le32(1), Le32(1), FloatBytes({0.5f})}),
                            [&](CArchive& ar) { loaded.LoadData(ar, 84); }));
    EXPECT_EQ(1u, reader.released.size());
    EXPECT_EQ(1, DataSchematic::Fires(loadedSink, 0));
    EXPECT_EQ(2, (*loaded.R2L_GetMemArray(0, 0))[0]->GetChannels());
    EXPECT_EQ(0u, ReadBytes(Concat({Le32(1), Le32(1), Le32(1), FloatBytes({0.5f})}),
                            [&](CArchive& ar) { loaded.LoadData(ar, 85); }));
    EXPECT_EQ(1, loaded.GetMode());
    EXPECT_EQ(1, (*loaded.R2L_GetMemArray(0, 0))[0]->GetChannels());
    // In turn: a slot count of all ones, 1000 slots with no data behind them, a float count of all
    // ones, and 5 floats with none following. Each has to throw.
    for (const Bytes& bad : {Concat({Le32(2), Le32(0xFFFFFFFF)}), Concat({Le32(2), Le32(1000)}),
                             Concat({Le32(2), Le32(1), Le32(0xFFFFFFFF)}), Concat({Le32(2), Le32(1), Le32(5)})})
        EXPECT_THROW(ReadBytes(bad, [&](CArchive& ar) { loaded.LoadData(ar, 86); }), CArchiveException);
}

// ---- Wavetable File ----

Bytes VawtHeader(std::int32_t size, std::int16_t count)
{
    // Twelve bytes: tag, 32-bit wave size, 16-bit wave count and a 16-bit zero. The signed
    // parameters let tests ask for negative fields; the casts keep the bits, so -4 is written as
    // 0xFFFFFFFC.
    return Concat({{'v', 'a', 'w', 't'}, Le32(static_cast<std::uint32_t>(size)),
                   Le16(static_cast<std::uint16_t>(count)), Le16(0)});
}

TEST(WavetableFileTest, LoadsAVawtFile)
{
    TempFolder folder;
    std::vector<float> values(2048 * 256);
    // The 524288 values all differ and are exact in a float as multiples of 0.25, so the
    // comparison catches any shifted or swapped value.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>(i) * 0.25f;
    WriteFile(folder / "t.vawt", Concat({VawtHeader(2048, 256), FloatBytes(values)}));
    DataSchematic schematic;
    auto& table = schematic.Make<CInstWavetableFile>(445);
    TestComponent& path = schematic.Source(table, 0, kKindString);
    TestComponent& sink = schematic.Sink(table);
    EXPECT_EQ(kKindMemStereo, table.m_outputs[0]->GetType());
    path.m_strings[0] = folder / "t.vawt";
    table.L2R_TriggerId(table.NewUniqueId(), 1);
    EXPECT_EQ(2048, table.R2L_GetInt(0, 1));
    EXPECT_EQ(256, table.R2L_GetInt(0, 2));
    ASSERT_NE(nullptr, table.R2L_GetMem(0, 0));
    EXPECT_EQ(524288u * 4, table.R2L_GetMem(0, 0)->GetSize());
    EXPECT_EQ(0, table.R2L_GetMem(0, 0)->GetChannels());
    EXPECT_EQ(values, Floats(table.R2L_GetMem(0, 0)));
    EXPECT_EQ(kKindMemMono, table.m_outputs[0]->GetType());
    for (int output = 0; output < 3; ++output)
        EXPECT_EQ(1, DataSchematic::Fires(sink, output));
}

TEST(WavetableFileTest, BadHeadersChangeNothing)
{
    TempFolder folder;
    DataSchematic schematic;
    auto& table = schematic.Make<CInstWavetableFile>(445);
    TestComponent& path = schematic.Source(table, 0, kKindString);
    TestComponent& sink = schematic.Sink(table);
    WriteFile(folder / "good", Concat({VawtHeader(2, 1), FloatBytes({1, 2})}));
    path.m_strings[0] = folder / "good";
    table.L2R_TriggerId(table.NewUniqueId(), 1);
    MemBuffer* record = table.R2L_GetMem(0, 0);
    ASSERT_NE(nullptr, record);
    // A size of 4 with a count of 1 asks for 16 bytes where 12 follow. 0x7FFFFFFF x 0x7FFF is far
    // beyond 32 bits, so comparing it with the file length needs a wider product.
    const std::vector<Bytes> bad = {
        {},
        {'v', 'a', 'w'},
        Concat({{'v', 'a', 'w', 'x'}, Le32(1), Le16(1), Le16(0), FloatBytes({1})}),
        Concat({VawtHeader(4, 1), FloatBytes({1, 2, 3})}),              // fewer values than size x count
        Concat({VawtHeader(-4, 1), FloatBytes({1, 2, 3, 4})}),          // negative
        Concat({VawtHeader(4, -1), FloatBytes({1, 2, 3, 4})}),          // negative count
        Concat({VawtHeader(0x7FFFFFFF, 0x7FFF), FloatBytes({1, 2})}),   // beyond any file
        Concat({{'v', 'a', 'w', 't'}, Le32(1)}),                        // truncated header
    };
    for (std::size_t i = 0; i < bad.size(); ++i) {
        WriteFile(folder / "bad", bad[i]);
        path.m_strings[0] = folder / "bad";
        table.L2R_TriggerId(table.NewUniqueId(), 1);
        EXPECT_EQ(record, table.R2L_GetMem(0, 0)) << i;
        EXPECT_EQ(2, table.R2L_GetInt(0, 1)) << i;
    }
    path.m_strings[0] = folder / "missing";
    table.L2R_TriggerId(table.NewUniqueId(), 1);
    EXPECT_EQ(record, table.R2L_GetMem(0, 0));
    // There were ten triggers in all, for one good load, eight bad headers and a missing file, and
    // only the first fires.
    EXPECT_EQ(1, DataSchematic::Fires(sink, 0));
}

TEST(WavetableFileTest, PayloadAgainstBytesAndRoundTrip)
{
    TempFolder folder;
    DataSchematic schematic;
    auto& table = schematic.Make<CInstWavetableFile>(445);
    TestComponent& path = schematic.Source(table, 0, kKindString);
    // Saved before any load: wave size 0 and no values; it reloads as empty and the stream stays aligned.
    const Bytes empty = StoredBytes([&](CArchive& ar) { table.SaveData(ar); });
    EXPECT_EQ(Concat({Le32(0), Le32(0)}), empty);
    auto& reloaded = schematic.Make<CInstWavetableFile>(445);
    EXPECT_EQ(0u, ReadBytes(Concat({empty, Le32(77)}), [&](CArchive& ar) {
                  reloaded.LoadData(ar, 86);
                  EXPECT_EQ(77, ar.ReadInt());
              }));
    EXPECT_EQ(nullptr, reloaded.R2L_GetMem(0, 0));
    EXPECT_EQ(kKindMemStereo, reloaded.m_outputs[0]->GetType());

    WriteFile(folder / "t", Concat({VawtHeader(2, 2), FloatBytes({1, 2, 3, 4})}));
    path.m_strings[0] = folder / "t";
    table.L2R_TriggerId(table.NewUniqueId(), 1);
    // Wave size, then the total of floats, not the wave count: that is worked out on loading as 4
    // / 2 = 2.
    const Bytes expected = Concat({Le32(2), Le32(4), FloatBytes({1, 2, 3, 4})});
    EXPECT_EQ(expected, StoredBytes([&](CArchive& ar) { table.SaveData(ar); }));
    EXPECT_EQ(0u, ReadBytes(expected, [&](CArchive& ar) { reloaded.LoadData(ar, 86); }));
    EXPECT_EQ(2, reloaded.R2L_GetInt(0, 1));
    EXPECT_EQ(2, reloaded.R2L_GetInt(0, 2));
    EXPECT_EQ((std::vector<float>{1, 2, 3, 4}), Floats(reloaded.R2L_GetMem(0, 0)));
    EXPECT_EQ(kKindMemMono, reloaded.m_outputs[0]->GetType());
    EXPECT_THROW(ReadBytes(Concat({Le32(2), Le32(0xFFFFFFFF)}), [&](CArchive& ar) { reloaded.LoadData(ar, 86); }),
                 CArchiveException);
}

} // namespace
} // namespace korvane
