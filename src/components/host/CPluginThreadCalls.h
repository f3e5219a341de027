#pragma once
// CPluginThreadCalls: what a hosted plug-in asks of its host outside its process call (display updates and MIDI
// events), from threads of its own or from inside a call into it on the window thread, recorded in the order it came,
// and delivered by a thread of this object's own as pushes of the owner's engine (CComponentPush). The plug-in's call
// returns at once: a plug-in that holds a mutex of its own while it calls the host, and takes the same mutex in its
// process call, never waits for the engine lock (which what a call reaches may take) while the audio thread holds
// that lock and waits for the mutex in the process call.
//
// Each delivery begins under the engine lock, which a design holds while it is loaded or taken down: what was
// recorded reaches the owner only once its design is whole, and never while a failed load takes it down.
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
    // MIDI events that come while this many calls wait for delivery are dropped, as a full MIDI queue drops what
    // comes. Display updates never fill the queue: one that comes while another waits merges into it.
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

    // Records the call for delivery and returns at once; the first starts the delivering thread. False when the call
    // is dropped (the queue is full, or delivery has ended). A display update that comes while another waits is
    // merged into the waiting one, which is delivered once: output 0 fires once for all the updates it merged.
    bool Record(const Call& call);

private:
    struct State;
    static void Run(const std::shared_ptr<State>& state);

    // Shared with the delivering thread, which may outlive this object by the end of one delivery.
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace korvane
