#include "runtime/CComponentPush.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace korvane {

namespace {

struct PushUnderWay {
    std::uint64_t ticket;
    std::thread::id thread;
};

std::mutex g_guard;
std::condition_variable g_ended;
std::uint64_t g_nextTicket = 0;
std::vector<PushUnderWay> g_underWay;
// The size of g_underWay, read without the guard. It grows under the guard before a push looks at anything, so a
// thread that has just changed what pushes look at (under another guard) sees every push that may have seen the
// old state.
std::atomic<int> g_count = 0;

} // namespace

CComponentPush::CComponentPush()
{
    std::lock_guard lock(g_guard);
    m_ticket = g_nextTicket++;
    g_underWay.push_back({m_ticket, std::this_thread::get_id()});
    ++g_count;
}

CComponentPush::~CComponentPush()
{
    {
        std::lock_guard lock(g_guard);
        std::erase_if(g_underWay, [this](const PushUnderWay& push) { return push.ticket == m_ticket; });
        --g_count;
    }
    g_ended.notify_all();
}

bool CComponentPush::AnyUnderWay()
{
    return g_count > 0;
}

std::uint64_t CComponentPush::Mark()
{
    std::lock_guard lock(g_guard);
    return g_nextTicket;
}

void CComponentPush::WaitForPushesBefore(std::uint64_t mark)
{
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(g_guard);
    g_ended.wait(lock, [&] {
        return std::none_of(g_underWay.begin(), g_underWay.end(), [&](const PushUnderWay& push) {
            return push.ticket < mark && push.thread != self;
        });
    });
}

} // namespace korvane
