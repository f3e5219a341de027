#include "components/host/CPluginThreadCalls.h"

#include "runtime/CComponentPush.h"
#include "runtime/EngineLock.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace korvane {

struct CPluginThreadCalls::State {
    State(CEnginePushes& pushes, Deliver deliver) : pushes(pushes), deliver(std::move(deliver)) {}

    CEnginePushes& pushes;
    const Deliver deliver;
    std::mutex guard;
    std::condition_variable changed;
    std::deque<Call> waiting;
    // A display update is among the waiting calls.
    bool displayWaiting = false;
    // Set under the guard; read without it between two deliveries.
    std::atomic<bool> stopping = false;
};

CPluginThreadCalls::CPluginThreadCalls(CEnginePushes& pushes, Deliver deliver)
    : m_state(std::make_shared<State>(pushes, std::move(deliver)))
{
}

CPluginThreadCalls::~CPluginThreadCalls()
{
    std::thread thread;
    {
        std::lock_guard lock(m_state->guard);
        m_state->stopping = true;
        m_state->waiting.clear();
        thread = std::move(m_thread);
    }
    m_state->changed.notify_all();
    if (!thread.joinable())
        return;
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach();
    else
        thread.join();
}

bool CPluginThreadCalls::Record(const Call& call)
{
    {
        std::lock_guard lock(m_state->guard);
        if (m_state->stopping)
            return false;
        if (call.display && m_state->displayWaiting)
            return true;
        if (m_state->waiting.size() >= kMaxWaiting)
            return false;
        m_state->waiting.push_back(call);
        m_state->displayWaiting = m_state->displayWaiting || call.display;
        if (!m_thread.joinable())
            m_thread = std::thread([state = m_state] { Run(state); });
    }
    m_state->changed.notify_all();
    return true;
}

void CPluginThreadCalls::Run(const std::shared_ptr<State>& state)
{
    std::unique_lock lock(state->guard);
    for (;;) {
        state->changed.wait(lock, [&state] { return state->stopping || !state->waiting.empty(); });
        if (state->stopping)
            return;
        std::deque<Call> calls;
        calls.swap(state->waiting);
        state->displayWaiting = false;
        lock.unlock();
        {
            // Under way before a delivery reads the owner: an owner taken out meanwhile is freed only once it ends.
            // Begun under the engine lock, once the load or take-down that holds it has ended: the owner is then
            // part of a whole design, or has left (and is read as none).
            std::optional<CComponentPush> underWay;
            {
                const CEngineLock engine;
                underWay.emplace(state->pushes);
            }
            for (const Call& call : calls) {
                if (state->stopping)
                    break;
                state->deliver(call);
            }
        }
        lock.lock();
    }
}

} // namespace korvane
