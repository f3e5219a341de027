// The loopback MIDI backend: output device k feeds input device k. Each open input has its own delivery thread, so
// that messages arrive on a thread other than the sender's, as they do from a device.
#include "platform/midi/MidiDevice.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace korvane::midi {

namespace {

class LoopbackInput;

// Shared by the backend and its open ports, so that ports outlive a backend that was replaced.
struct LoopbackCables {
    // Guards the entries of inputs. Entry k is the open input of device k, or null; the length
    // stays as the backend's constructor set it.
    std::mutex mutex;
    std::vector<LoopbackInput*> inputs;
};

// One open input with its queue and delivery thread. Send holds the cables' mutex when it takes
// m_mutex through Receive, so code here must not take the two in the opposite order.
class LoopbackInput : public MidiPort {
public:
    LoopbackInput(std::shared_ptr<LoopbackCables> cables, int device, CMIDIReceiver& receiver)
        : m_cables(std::move(cables)), m_device(device), m_receiver(receiver)
    {
        std::lock_guard lock(m_cables->mutex);
        // Each device can be open once. Throwing here skips the destructor, so the entry of the
        // input that holds the device is left alone.
        if (m_cables->inputs[static_cast<std::size_t>(device)])
            throw CMIDIInException("MIDI input device already open");
        m_cables->inputs[static_cast<std::size_t>(device)] = this;
        m_thread = std::thread([this] { Deliver(); });
    }

    ~LoopbackInput() override
    {
        {
            // The entry is cleared first. Send works under the same mutex, so after this block no
            // sender can still reach this object.
            std::lock_guard lock(m_cables->mutex);
            m_cables->inputs[static_cast<std::size_t>(m_device)] = nullptr;
        }
        {
            std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_wake.notify_all();
        // Deliver must have returned before the members go. The receiver must therefore not
        // destroy the input from within its own callback, as the thread would wait for itself.
        m_thread.join();
    }

    void Start() override
    {
        std::lock_guard lock(m_mutex);
        m_recording = true;
    }

    void Stop() override
    {
        std::lock_guard lock(m_mutex);
        m_recording = false;
        // Messages still queued are dropped, so they do not turn up after a later Start.
        m_queue.clear();
    }

    void Receive(std::uint32_t message)
    {
        {
            std::lock_guard lock(m_mutex);
            // Messages sent while the input is stopped are lost, not kept.
            if (!m_recording)
                return;
            m_queue.push_back(message);
        }
        m_wake.notify_all();
    }

private:
    void Deliver()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            // The predicate covers wake-ups without cause and messages queued before the wait
            // began. Closing wins over a filled queue, so the rest is discarded.
            m_wake.wait(lock, [this] { return m_closing || !m_queue.empty(); });
            if (m_closing)
                return;
            const std::uint32_t message = m_queue.front();
            m_queue.pop_front();
            // The callback runs without the lock, so the receiver may call Start, Stop or send to
            // this same device without blocking on m_mutex. The single thread keeps messages in
            // the order they were queued.
            lock.unlock();
            m_receiver.OnMidiShortMessage(message, 0);
            lock.lock();
        }
    }

    std::shared_ptr<LoopbackCables> m_cables;
    int m_device;
    CMIDIReceiver& m_receiver;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::uint32_t> m_queue;
    bool m_recording = false;
    bool m_closing = false;
    std::thread m_thread;
};

class LoopbackOutput : public MidiPort {
public:
    LoopbackOutput(std::shared_ptr<LoopbackCables> cables, int device) : m_cables(std::move(cables)), m_device(device)
    {
    }

    void Send(std::uint32_t message) override
    {
        // Holding the mutex through Receive keeps the input alive for the call. The wait is short,
        // since Receive only queues the message.
        std::lock_guard lock(m_cables->mutex);
        // There can be more outputs than inputs: with 1 input and 2 outputs, messages to output 1
        // go nowhere, without an error. The same holds for an input that is not open.
        if (m_device < static_cast<int>(m_cables->inputs.size()))
            if (LoopbackInput* input = m_cables->inputs[static_cast<std::size_t>(m_device)])
                input->Receive(message);
    }

private:
    std::shared_ptr<LoopbackCables> m_cables;
    int m_device;
};

class LoopbackBackend : public MidiBackend {
public:
    LoopbackBackend(int inputs, int outputs) : m_cables(std::make_shared<LoopbackCables>()), m_outputs(outputs)
    {
        m_cables->inputs.resize(static_cast<std::size_t>(inputs), nullptr);
    }

    int InputCount() override { return static_cast<int>(m_cables->inputs.size()); }
    int OutputCount() override { return m_outputs; }

    std::string InputName(int device) override
    {
        if (device < 0 || device >= InputCount())
            throw CMIDIInException("no such MIDI input device");
        return "Loopback " + std::to_string(device);
    }

    std::string OutputName(int device) override
    {
        if (device < 0 || device >= OutputCount())
            throw CMIDIOutException("no such MIDI output device");
        return "Loopback " + std::to_string(device);
    }

    std::unique_ptr<MidiPort> OpenInput(int device, CMIDIReceiver& receiver) override
    {
        // Called for its range check; the name is discarded. LoopbackInput indexes the vector
        // without a check of its own.
        InputName(device);
        return std::make_unique<LoopbackInput>(m_cables, device, receiver);
    }

    std::unique_ptr<MidiPort> OpenOutput(int device) override
    {
        // Again just the range check, which also keeps negative numbers away from the index in
        // Send.
        OutputName(device);
        return std::make_unique<LoopbackOutput>(m_cables, device);
    }

private:
    std::shared_ptr<LoopbackCables> m_cables;
    int m_outputs;
};

} // namespace

std::unique_ptr<MidiBackend> MakeLoopbackMidiBackend(int inputs, int outputs)
{
    return std::make_unique<LoopbackBackend>(inputs, outputs);
}

} // namespace korvane::midi
