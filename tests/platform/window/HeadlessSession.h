#pragma once
// A fresh headless window system (or one of a test's own kind), installed as the process's window system while the
// session lives.
#include "platform/window/HeadlessWindowSystem.h"

#include <memory>

namespace korvane::test {

class HeadlessSession {
public:
    explicit HeadlessSession(std::unique_ptr<HeadlessWindowSystem> system = std::make_unique<HeadlessWindowSystem>())
        : m_system(system.get())
    {
        WindowSystem::Install(std::move(system));
    }
    ~HeadlessSession() { WindowSystem::Install(nullptr); }
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    HeadlessWindowSystem& System() { return *m_system; }

private:
    HeadlessWindowSystem* m_system;
};

} // namespace korvane::test
