/*
 * Drives the MIDI device classes over a loopback backend, then the ALSA backend where the machine
 * has a sequencer. With the loopback, a message sent to output n arrives at input n on another
 * thread, and a Collector stores it under a mutex until the test waits for it. An input delivers
 * only between StartRecording and StopRecording. LoopbackScope comes first in a test, so that it
 * outlives the devices opened under it.
 */
#include "platform/midi/MidiDevice.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

using namespace korvane::midi;

namespace {

// Collects the messages delivered to it and the threads they came on.
class Collector : public CMIDIReceiver {
public:
    // Called on the device's thread while the test thread may be waiting, so both lists change
    // under the one lock.
    void OnMidiShortMessage(std::uint32_t message, std::uint32_t) override
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(message);
        m_threads.push_back(std::this_thread::get_id());
        m_arrived.notify_all();
    }
    // Waits (generously: the loopback's thread may be slow to run on a loaded machine) for the count of messages.
    std::vector<std::uint32_t> Wait(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        // The predicate is checked before waiting, so messages that came early are not missed and
        // a count of 0 returns at once. After a timeout the caller gets what has arrived, and its
        // comparison fails instead of hanging.
        m_arrived.wait_for(lock, korvane::test::kThreadWait, [&] { return m_messages.size() >= count; });
        return m_messages;
    }

    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<std::uint32_t> m_messages;
    std::vector<std::thread::id> m_threads;
};

// Goes back to no loopback devices when the test ends, even if an ASSERT leaves it early, so the
// next test does not inherit them.
struct LoopbackScope {
    LoopbackScope(int inputs, int outputs) { UseLoopbackMidi(inputs, outputs); }
    ~LoopbackScope() { UseLoopbackMidi(0, 0); }
};

} // namespace

TEST(MidiDeviceTest, LoopbackOutputFeedsTheInputOfTheSameNumberOnItsOwnThread)
{
    LoopbackScope loopback(3, 2);
    EXPECT_EQ(CMIDIInDevice::GetNumDevs(), 3);
    EXPECT_EQ(CMIDIOutDevice::GetNumDevs(), 2);
    EXPECT_EQ(CMIDIOutDevice::GetDevCaps(1), "Loopback 1");
    EXPECT_THROW(CMIDIOutDevice::GetDevCaps(2), CMIDIOutException);

    Collector zero;
    Collector one;
    CMIDIInDevice in0(zero);
    CMIDIInDevice in1(one);
    in0.Open(0);
    in1.Open(1);
    in0.StartRecording();
    in1.StartRecording();
    CMIDIOutDevice out;
    out.Open(1);
    // The status byte is the lowest: 0x90 is note on for the first channel, 0x3C is note 60 and
    // 0x64 is velocity 100.
    out.SendMsg(0x00643C90);
    EXPECT_EQ(one.Wait(1), std::vector<std::uint32_t>{0x00643C90});
    EXPECT_NE(one.m_threads[0], std::this_thread::get_id());
    EXPECT_TRUE(zero.Wait(0).empty());

    in1.StopRecording();
    // Sent while input 1 is stopped, so it is dropped and not delivered after the restart. The
    // second message collected is therefore 0x00403C80.
    out.SendMsg(0x00003C80);
    in1.StartRecording();
    out.SendMsg(0x00403C80);
    EXPECT_EQ(one.Wait(2), (std::vector<std::uint32_t>{0x00643C90, 0x00403C80}));
}

TEST(MidiDeviceTest, LoopbackRefusesMissingAndDoublyOpenedDevices)
{
    LoopbackScope loopback(1, 1);
    Collector collector;
    CMIDIInDevice first(collector);
    CMIDIInDevice second(collector);
    first.Open(0);
    // Device 0 is held by the first input, and device 1 does not exist because the loopback has a
    // single input.
    EXPECT_THROW(second.Open(0), CMIDIInException);
    EXPECT_THROW(second.Open(1), CMIDIInException);
    CMIDIOutDevice out;
    EXPECT_THROW(out.SendMsg(0x90), CMIDIOutException);
    EXPECT_THROW(out.Open(5), CMIDIOutException);
}

TEST(MidiDeviceTest, AlsaSequencerListsAndOpensItsPorts)
{
    if (!std::filesystem::exists("/dev/snd/seq"))
        GTEST_SKIP() << "this machine has no ALSA sequencer (/dev/snd/seq); load snd-seq-dummy or snd-virmidi to run";
    auto backend = MakeAlsaMidiBackend();
    ASSERT_NE(backend, nullptr);
    const int outputs = backend->OutputCount();
    for (int device = 0; device < outputs; ++device)
        EXPECT_NE(backend->OutputName(device).find(':'), std::string::npos);
    // Devices count from 0, so the count itself is the first invalid number.
    EXPECT_THROW(backend->OutputName(outputs), CMIDIOutException);
    if (outputs == 0)
        GTEST_SKIP() << "the ALSA sequencer has no writable port to open";
    auto port = backend->OpenOutput(0);
    EXPECT_NO_THROW(port->Send(0x00643C90));
    // The note off for note 60, so that a real synthesizer on the port is not left sounding.
    EXPECT_NO_THROW(port->Send(0x00003C80));
}
