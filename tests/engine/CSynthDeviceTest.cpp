// The engine's sound-card side: the compile handed to the output component of the playing driver, and the
// DirectSound and ASIO block callbacks with their silence paths and the CPU meter.
#include "platform/EditorSettings.h"
#include "engine/CSoundCardOutput.h"
#include "engine/CSoundProcess.h"
#include "engine/CSynth.h"
#include "runtime/EngineLock.h"
#include "support/TestComponent.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace korvane {
namespace {

// What a test output component saw: its compiles and the blocks it rendered, in one log shared with the others.
struct DeviceLog {
    // One vector for the outputs and the input, so a test can check the order of calls across
    // components, not just within one.
    std::vector<std::string> calls;
    std::vector<int> compileIds;
};

// The state both test outputs share: a device selection, an own sound process and the compile record.
template <typename Interface>
class TestOutput : public Interface {
public:
    // The process belongs to this output rather than to the engine's main compile, which lets
    // tests tell whose data block a compile used. The log is held by reference and must outlive
    // the output.
    TestOutput(CSynth& synth, DeviceLog& log) : m_process(new CSoundProcess(&synth)), m_log(log) {}
    ~TestOutput() override { m_process->Detach(nullptr); }

    bool HasDeviceSelected() const override { return selected; }
    // Index 0 stands for a selected device and -1 for none, in step with HasDeviceSelected.
    int GetSelectedDevice() const override { return selected ? 0 : -1; }
    void StopOutput() override { selected = false; }
    // Records the call first and then runs the hook, so the hook executes inside the engine's
    // compile, on the same thread and under whatever lock the caller holds.
    void Compile(int id) override
    {
        m_log.calls.push_back("Compile");
        m_log.compileIds.push_back(id);
        if (onCompile)
            onCompile();
    }
    CSoundProcess* GetSoundProcess() const override { return m_process; }

    bool selected = true;
    // A plain function pointer, so only a lambda without captures fits; a test that needs state in
    // it must use statics.
    void (*onCompile)() = nullptr;

protected:
    CSoundProcess* m_process;
    DeviceLog& m_log;
};

class TestDirectSoundOut : public TestOutput<CDirectSoundOutput> {
public:
    using TestOutput::TestOutput;
    // Writes a ramp that starts at 1, not 0, so that no rendered sample of a short block can be
    // mistaken for silence: a count of 4 gives 1, 2, 3, 4.
    void FillOutputBlock(int count, std::int16_t* out) override
    {
        m_log.calls.push_back("FillOutputBlock " + std::to_string(count));
        for (int i = 0; i < count; ++i)
            out[i] = static_cast<std::int16_t>(i + 1);
    }
};

class TestAsioOut : public TestOutput<CAsioOutput> {
public:
    TestAsioOut(CSynth& synth, DeviceLog& log) : TestOutput(synth, log), m_synth(synth) {}
    CSynth* GetOutputSynth() const override { return &m_synth; }
    void StartOutput(int) override { selected = true; }
    // Writes a single sample, so the caller must pass at least one output channel with at least
    // one frame.
    void FillAsioBuffers(float** inputs, float** outputs, int inputCount, int outputCount, int frames,
                         int samplePosition) override
    {
        m_log.calls.push_back("FillAsioBuffers " + std::to_string(inputCount) + " " + std::to_string(outputCount) +
                              " " + std::to_string(frames) + " " + std::to_string(samplePosition));
        // Keeps the pointer array itself, not the samples, so a test can check that the callback
        // passes the driver's array through.
        receivedInputs = inputs;
        outputs[0][0] = 0.5f;
    }
    float** receivedInputs = nullptr;

private:
    // The base class hands the engine on to its sound process without keeping it, so it is held
    // here for GetOutputSynth.
    CSynth& m_synth;
};

class TestAsioIn : public CAsioInput {
public:
    explicit TestAsioIn(DeviceLog& log) : m_log(log) {}
    bool HasDeviceSelected() const override { return true; }
    int GetSelectedDevice() const override { return 0; }
    void StopOutput() override {}
    void StartInput(int) override {}
    // Reads the first sample of the first channel without a check, so it must not be reached with
    // null inputs or an input count of 0.
    void CopyInputBlock(float** inputs, float**, int inputCount, int, int frames, int) override
    {
        m_log.calls.push_back("CopyInputBlock " + std::to_string(inputCount) + " " + std::to_string(frames));
        firstInput = inputs[0][0];
    }
    float firstInput = 0.0f;

private:
    DeviceLog& m_log;
};

// Records the voice-source, Poly to Mono and hosted plug-in hooks.
class EngineHooks : public test::TestComponent {
public:
    using TestComponent::TestComponent;
    void ResetVoices() override { calls.push_back("ResetVoices"); }
    void vCompile(int wave, std::uint8_t* dataBlock) override
    {
        calls.push_back("vCompile");
        this->wave = wave;
        block = dataBlock;
    }
    // Records the offset as it stands on entry and leaves it unchanged, so the test sees the start
    // value the engine supplies.
    void AllocateVoiceOffsets(int wave, int* offset) override
    {
        calls.push_back("AllocateVoiceOffsets " + std::to_string(*offset));
        this->wave = wave;
    }
    void ProcessHostedBlock(int frames) override { calls.push_back("ProcessHostedBlock " + std::to_string(frames)); }
    int HostedFramesToBoundary() override { return boundary; }
    void EditIdle() override { calls.push_back("EditIdle"); }

    // Separate for each component, unlike the shared device log, so two hooks in one test can be
    // checked independently.
    std::vector<std::string> calls;
    // The answer to HostedFramesToBoundary, in frames; tests change it to move the point where a
    // piece has to end.
    int boundary = 256;
    int wave = -1;
    std::uint8_t* block = nullptr;
};

class DeviceTest : public ::testing::Test {
protected:
    // The driver and the active ASIO pointers are globals that outlive the test, and the engine
    // holds raw pointers to the fixture's outputs. All are cleared here, before the members are
    // destroyed, so nothing is left pointing at a dead output.
    void TearDown() override
    {
        ActiveDriver = SoundDriver::None;
        ActiveAsioIn = nullptr;
        ActiveAsioOut = nullptr;
        Synth().m_pDirectSoundOut = nullptr;
        Synth().m_pAsioOut = nullptr;
        Synth().m_pAsioIn = nullptr;
    }
    CSynth& Synth() { return m_schematic.Synth(); }
    // Emplaces a new component on each call, so a test must keep the returned reference; calling
    // it twice gives two separate hooks.
    EngineHooks& Hooks() { return m_schematic.Emplace<EngineHooks>(m_schematic.Record(500, {}, {}), 0, 0); }

    // The order of these members matters: the outputs take the engine and the log in their
    // initializers, so both must be constructed first. Destruction runs in reverse, so the engine
    // still exists when the outputs detach their processes.
    test::SchematicBuilder m_schematic;
    DeviceLog m_log;
    TestDirectSoundOut m_directSound{Synth(), m_log};
    TestAsioOut m_asioOut{Synth(), m_log};
    TestAsioIn m_asioIn{m_log};
};

// ---- Compilation ----

TEST_F(DeviceTest, RecompileHandsThePassIdToTheOutputOfThePlayingDriver)
{
    Synth().m_pDirectSoundOut = &m_directSound;
    Synth().m_pAsioOut = &m_asioOut;
    struct Case {
        SoundDriver driver;
        bool selected;
        bool compiles;
    };
    // Both drivers with a selected device, both without one, and no driver despite selected
    // devices. Only the first two may compile.
    for (const Case& c : {Case{SoundDriver::DirectSound, true, true}, Case{SoundDriver::Asio, true, true},
                          Case{SoundDriver::DirectSound, false, false}, Case{SoundDriver::Asio, false, false},
                          Case{SoundDriver::None, true, false}}) {
        SCOPED_TRACE(static_cast<int>(c.driver));
        m_log = {};
        ActiveDriver = c.driver;
        m_directSound.selected = m_asioOut.selected = c.selected;
        // Read before the compile because a pass uses the current value and then advances it: with
        // 7 here, the output receives 7 and the counter ends at 8.
        const int id = Synth().m_nextId;
        Synth().Recompile(true);
        if (c.compiles) {
            // Both outputs are attached and equally selected, so exactly one entry shows that the
            // driver picks one of them instead of compiling both.
            EXPECT_EQ(std::vector<std::string>{"Compile"}, m_log.calls);
            EXPECT_EQ(std::vector<int>{id}, m_log.compileIds);
            EXPECT_EQ(id + 1, Synth().m_nextId);
        } else {
            // In the design environment with no device playing there is nothing to compile.
            EXPECT_TRUE(m_log.calls.empty());
            EXPECT_EQ(id, Synth().m_nextId);
        }
    }
}

TEST_F(DeviceTest, RecompileWhileLoadingCompilesNothing)
{
    Synth().m_pDirectSoundOut = &m_directSound;
    ActiveDriver = SoundDriver::DirectSound;
    // Everything else here would let a compile through, so the empty log is down to this flag
    // alone.
    Synth().m_loading = true;
    Synth().Recompile(true);
    Synth().m_loading = false;
    EXPECT_TRUE(m_log.calls.empty());
}

TEST_F(DeviceTest, CompileForDeviceAnswersTheNewCounterAndFeedsTheVoiceSourcesTheOutputsBlock)
{
    Synth().m_pAsioOut = &m_asioOut;
    ActiveDriver = SoundDriver::Asio;
    EngineHooks& voices = Hooks();
    EngineHooks& polyToMono = Hooks();
    Synth().AddPolySource(&voices);
    Synth().AddPolyToMono(&polyToMono);
    // With ASIO active, the active process is the output's own one; the block pointer checked
    // below depends on this choice.
    EXPECT_EQ(m_asioOut.GetSoundProcess(), Synth().GetActiveSoundProcess());

    const int id = Synth().m_nextId;
    // The return value is the counter after the pass, while the hooks receive the value before it:
    // with 5 at the start, they see 5 and the call answers 6.
    EXPECT_EQ(id + 1, Synth().CompileForDevice(true));
    EXPECT_EQ(id + 1, Synth().m_nextId);
    EXPECT_EQ((std::vector<std::string>{"ResetVoices", "vCompile"}), voices.calls);
    EXPECT_EQ(id, voices.wave);
    EXPECT_EQ(m_asioOut.GetSoundProcess()->GetDataBlock(), voices.block);
    EXPECT_EQ(std::vector<std::string>{"AllocateVoiceOffsets " + std::to_string(CSoundProcess::kFirstCellOffset)},
              polyToMono.calls);
    EXPECT_EQ(id, polyToMono.wave);

    // Cleared so that the second pass stands alone: with false the voices are compiled again but
    // not reset.
    voices.calls.clear();
    Synth().CompileForDevice(false);
    EXPECT_EQ(std::vector<std::string>{"vCompile"}, voices.calls);
}

TEST_F(DeviceTest, TheOutputCompilesUnderTheEngineLock)
{
    // Statics because the compile hook cannot capture. They keep their values between runs in one
    // process, hence the explicit reset of the flag below.
    static std::atomic<bool> otherThreadGotLock;
    static std::thread other;
    otherThreadGotLock = false;
    m_directSound.onCompile = [] {
        other = std::thread([] {
            LockEngine();
            otherThreadGotLock = true;
            UnlockEngine();
        });
        // Gives the other thread time to take the lock if it were free. It must not be joined
        // here: it waits for the lock this compile holds, so the join would never return.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(otherThreadGotLock) << "the lock was free during the compile";
    };
    Synth().m_pDirectSoundOut = &m_directSound;
    ActiveDriver = SoundDriver::DirectSound;
    Synth().Recompile(false);
    // Joined only after Recompile has returned. That the thread finishes and sets the flag also
    // shows that the lock was released.
    other.join();
    EXPECT_TRUE(otherThreadGotLock);
}

// ---- DirectSound block ----

TEST_F(DeviceTest, DirectSoundBlocksAreSilentWithoutAPlayingOutputButStillMetered)
{
    struct Case {
        bool component;
        SoundDriver driver;
    };
    for (const Case& c : {Case{false, SoundDriver::DirectSound}, Case{true, SoundDriver::None},
                          Case{true, SoundDriver::Asio}}) {
        SCOPED_TRACE(c.component);
        Synth().m_pDirectSoundOut = c.component ? &m_directSound : nullptr;
        ActiveDriver = c.driver;
        // The same engine serves all three cases and its count keeps growing, so each case
        // compares with its own start value.
        const int blocks = Synth().m_cpuBlocks;
        // Two samples longer than the block of 6. The nonzero fill makes written silence visible,
        // and the last two must keep it, which proves that the count bounds the clearing.
        std::array<std::int16_t, 8> buffer;
        buffer.fill(0x1234);
        Synth().RenderDirectSoundBlock(6, buffer.data());
        EXPECT_EQ((std::array<std::int16_t, 8>{0, 0, 0, 0, 0, 0, 0x1234, 0x1234}), buffer);
        EXPECT_EQ(blocks + 1, Synth().m_cpuBlocks);
        EXPECT_TRUE(m_log.calls.empty());
    }
}

TEST_F(DeviceTest, DirectSoundBlocksGoToThePlayingOutput)
{
    Synth().m_pDirectSoundOut = &m_directSound;
    ActiveDriver = SoundDriver::DirectSound;
    std::array<std::int16_t, 4> buffer{};
    Synth().RenderDirectSoundBlock(4, buffer.data());
    EXPECT_EQ(std::vector<std::string>{"FillOutputBlock 4"}, m_log.calls);
    EXPECT_EQ((std::array<std::int16_t, 4>{1, 2, 3, 4}), buffer);
    EXPECT_EQ(1, Synth().m_cpuBlocks);
    // The measured load depends on the machine, so only its sign can be checked.
    EXPECT_GE(Synth().m_cpuAverage, 0.0f);
}

TEST_F(DeviceTest, AClosingEngineAnswersDirectSoundWithUnmeteredSilence)
{
    Synth().m_pDirectSoundOut = &m_directSound;
    ActiveDriver = SoundDriver::DirectSound;
    // Closing is answered before the meter is reached: the buffer is cleared, but the block count
    // stays at 0, unlike the silence of a missing or inactive output.
    Synth().m_closing = true;
    std::array<std::int16_t, 4> buffer{7, 7, 7, 7};
    Synth().RenderDirectSoundBlock(4, buffer.data());
    Synth().m_closing = false;
    EXPECT_EQ((std::array<std::int16_t, 4>{}), buffer);
    EXPECT_EQ(0, Synth().m_cpuBlocks);
    EXPECT_TRUE(m_log.calls.empty());
}

// The device renders run their generated code in pieces that end where a hosted plug-in must process, and the
// plug-ins process after each piece; only in the internal mode, and their editors never idle from here.
TEST_F(DeviceTest, InTheInternalModeDevicePiecesEndAtTheHostedPluginsBoundaries)
{
    EngineHooks& plugin = Hooks();
    plugin.boundary = 100;
    Synth().AddHostedPlugin(&plugin);
    // Outside the internal mode the boundary of 100 is ignored and the whole 1000 frames form one
    // piece.
    EXPECT_EQ(1000, Synth().DeviceHostedPieceLength(1000));
    Synth().ProcessHostedForDevice(6);
    EXPECT_TRUE(plugin.calls.empty());

    // These settings are shared beyond this test, so the old mode is saved and put back before the
    // last check.
    EditorSettings& settings = GetEditorSettings();
    const std::int32_t saved = settings.m_internal;
    settings.m_internal = EditorSettings::kInternalModeCode;
    // The piece is the smaller of the request and the boundary: 100 of 1000 here, and all 60 in
    // the next call.
    EXPECT_EQ(100, Synth().DeviceHostedPieceLength(1000));
    EXPECT_EQ(60, Synth().DeviceHostedPieceLength(60));
    plugin.boundary = 0;
    // A boundary of 0 is raised to 1, because a piece of no frames would keep a render loop from
    // ever advancing.
    EXPECT_EQ(1, Synth().DeviceHostedPieceLength(60));
    Synth().ProcessHostedForDevice(3);
    settings.m_internal = saved;
    // A single entry covers two things: the earlier call with 6 frames left no trace, and EditIdle
    // was not called.
    EXPECT_EQ((std::vector<std::string>{"ProcessHostedBlock 3"}), plugin.calls);
}

// ---- ASIO block ----

TEST_F(DeviceTest, AsioWithoutAnEngineIsSilentAndUnmetered)
{
    // Five samples for a block of 4, so the last one in each channel shows that the clearing stops
    // at the frame count.
    std::array<float, 5> left, right;
    left.fill(1.0f);
    right.fill(2.0f);
    float* outputs[] = {left.data(), right.data()};
    EXPECT_EQ(0, AsioBufferSwitch(nullptr, outputs, 0, 2, 4, 0));
    EXPECT_EQ((std::array<float, 5>{0, 0, 0, 0, 1.0f}), left);
    EXPECT_EQ((std::array<float, 5>{0, 0, 0, 0, 2.0f}), right);
    EXPECT_EQ(0, Synth().m_cpuBlocks);
}

TEST_F(DeviceTest, AsioBlocksReachTheInputThenTheOutputOfThePlayingEngine)
{
    // Only the global is set and the engine's own m_pAsioOut stays null, so the callback has to
    // find the output, and through it the engine, from here.
    ActiveAsioOut = &m_asioOut;
    ActiveAsioIn = &m_asioIn;
    ActiveDriver = SoundDriver::Asio;
    std::array<float, 8> in{0.25f}, out{};
    float* inputs[] = {in.data()};
    float* outputs[] = {out.data()};
    EXPECT_EQ(0, AsioBufferSwitch(inputs, outputs, 1, 1, 8, 512));
    // The input must be copied before the output renders, so that the output can work on the input
    // of the same block.
    EXPECT_EQ((std::vector<std::string>{"CopyInputBlock 1 8", "FillAsioBuffers 1 1 8 512"}), m_log.calls);
    EXPECT_EQ(0.25f, m_asioIn.firstInput);
    EXPECT_EQ(inputs, m_asioOut.receivedInputs);
    EXPECT_EQ(0.5f, out[0]);
    EXPECT_EQ(1, Synth().m_cpuBlocks);
}

TEST_F(DeviceTest, AsioBlocksAreSilentButMeteredWhileAnotherDriverIsActive)
{
    ActiveAsioOut = &m_asioOut;
    ActiveAsioIn = &m_asioIn;
    // The engine is still found through the active ASIO output, so the block is counted, whereas
    // without an engine there is no meter to update.
    ActiveDriver = SoundDriver::DirectSound;
    std::array<float, 4> out{3, 3, 3, 3};
    float* outputs[] = {out.data()};
    // Null inputs are fine here because neither component is called when the driver does not
    // match.
    AsioBufferSwitch(nullptr, outputs, 0, 1, 4, 0);
    EXPECT_EQ((std::array<float, 4>{}), out);
    EXPECT_TRUE(m_log.calls.empty());
    EXPECT_EQ(1, Synth().m_cpuBlocks);
}

} // namespace
} // namespace korvane
