#pragma once
// The dragging side of XDND for X11WindowSystem: a drag of ours over other clients' windows. The text is offered as
// the XdndSelection of our selection window, which speaks for the drag; the window under the pointer that says it
// takes drops (XdndAware, outermost first) is entered and told each position, one at a time: a position that comes
// while the last one is unanswered waits for the answer, and only the latest one is sent.
#include "platform/window/ForeignDrag.h"
#include "platform/window/XdndProtocol.h"

#include <string>
#include <utility>

union _XEvent;

namespace korvane {

class X11WindowSystem;

class XdndSource : public ForeignDrag {
public:
    XdndSource(X11WindowSystem& system, const std::string& text);
    ~XdndSource() override;
    XdndSource(const XdndSource&) = delete;
    XdndSource& operator=(const XdndSource&) = delete;

    std::uint32_t MoveTo(POINT screen, std::uint32_t effect) override;
    void Leave() override;
    std::uint32_t Drop() override;
    // Takes the answers of the window the drag is over; false for any other event.
    bool Handle(const _XEvent& event);

private:
    // The window at the screen point that takes XDND drops, with the version to speak with it; 0 for none.
    std::pair<std::uintptr_t, long> FindTarget(POINT screen) const;
    void SendPosition();
    bool AwaitAnswer(bool (XdndSource::*answered)() const);
    bool StatusAnswered() const { return !m_awaitingStatus && !m_positionPending; }
    bool Finished() const { return m_finished; }

    X11WindowSystem& m_system;
    xdnd::Atoms m_atoms;
    std::uintptr_t m_window;
    // The window the drag is over and its version; the last position and action; whether its answer is awaited
    // and a newer position waits to be sent; its last answer; its word on the drop.
    std::uintptr_t m_target = 0;
    long m_version = 0;
    POINT m_point;
    std::uintptr_t m_action = 0;
    bool m_awaitingStatus = false;
    bool m_positionPending = false;
    bool m_accepted = false;
    std::uintptr_t m_acceptedAction = 0;
    bool m_finished = false;
    std::uint32_t m_finishedEffect = 0;
};

} // namespace korvane
