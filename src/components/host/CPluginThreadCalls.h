#pragma once
// CPluginThreadCalls: what a hosted plug-in asks of its host from threads of its own (display updates and MIDI
// events), recorded in the order it came, and delivered by a thread of this object's own as pushes of the owner's
// engine (CComponentPush). The plug-in's call returns at once: a plug-in that holds a mutex of its own while it calls
// the host, and takes the same mutex in its process call, never waits for the engine lock (which what a call reaches
// may take) while the audio thread holds that lock and waits for the mutex in the process call.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace korvane {

class CEnginePushes;

class CPluginThreadCalls {
public:
    // One call: a display update, or one MIDI event's bytes.
    struct Call {
        bool display = false;
        std::uint8_t status = 0;
        std::uint8_t data1 = 0;
        std::uint8_t data2 = 0;
    };
    // Calls that come while this many wait for delivery are dropped, as a full MIDI queue drops what comes.
    static constexpr std::size_t kMaxWaiting = 4096;
    // Delivers one call; runs on the delivering thread, inside a push of the engine.
    using Deliver = std::function<void(const Call&)>;

    CPluginThreadCalls(CEnginePushes& pushes, Deliver deliver);
    // Ends the delivering thread: what it delivers now is finished, what waits is dropped. Never under the engine
    // lock (the delivery under way may wait for it). On the delivering thread itself (a delivery that took the
    // owner out) the thread is let go and ends once that delivery returns, touching nothing of this object.
    ~CPluginThreadCalls();
    CPluginThreadCalls(const CPluginThreadCalls&) = delete;
    CPluginThreadCalls& operator=(const CPluginThreadCalls&) = delete;

    // Records the call for delivery and returns at once; the first starts the delivering thread.
    void Record(const Call& call);

private:
    struct State;
    static void Run(const std::shared_ptr<State>& state);

    // Shared with the delivering thread, which may outlive this object by the end of one delivery.
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace korvane
