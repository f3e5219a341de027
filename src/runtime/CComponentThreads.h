#pragma once
// The worker threads that a component starts. The component's end tells them to stop and joins them; a component
// whose threads still run when it leaves the engine is freed, its threads joined, where waiting is allowed: once
// the deleting thread lets the engine lock go, or on the engine's reaper (see SchematicContainer::Destroy), so that
// joining never waits under the lock and never on the worker itself.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace korvane {

class CEnginePushes;

class CComponentThreads {
public:
    CComponentThreads() = default;
    ~CComponentThreads();
    CComponentThreads(const CComponentThreads&) = delete;
    CComponentThreads& operator=(const CComponentThreads&) = delete;

    // Starts a worker that runs the body, unless the workers have been told to stop; answers whether it started.
    bool Start(std::function<void()> body);
    // On a worker: makes the push into the engine (see CComponentPush) unless the workers have been told to stop;
    // answers whether it did.
    bool Push(CEnginePushes& pushes, const std::function<void()>& push);
    // Waits for the time on a worker; answers false, at once, when the workers are told to stop.
    bool WaitFor(std::chrono::milliseconds time);
    // Tells every worker to stop (their waits end at once); none starts until Resume.
    void Stop();
    void Resume();
    // The workers have been told to stop, and not resumed since.
    bool Stopping();
    // Joins every worker: never while the calling thread holds the engine lock.
    void Join();
    // Joins the workers whose bodies have returned; answers how many still run.
    int Reap();

private:
    struct Worker {
        std::thread thread;
        bool finished = false;
    };
    static void JoinAll(std::list<Worker>& workers);

    std::mutex m_guard;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::list<Worker> m_workers;
};

} // namespace korvane
