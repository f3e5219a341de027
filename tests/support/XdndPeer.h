#pragma once
// A second X client that speaks XDND, for tests. On a thread of its own, over a connection of its own, it keeps a
// top-level window that says it takes drops (XdndAware 5) and accepts those offering one of its types, reading the
// text at the drop; and it drags text of its own over another client's window. Xlib stays out of this header.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace korvane::test {

class XdndPeer {
public:
    // What the peer's window saw of the last drag over it.
    struct Received {
        std::vector<std::string> offeredTypes;
        int positions = 0;
        // The action the last position asked for.
        std::string askedAction;
        bool left = false;
        bool dropped = false;
        // Read from the source's selection at the drop, as the first of the peer's types on offer.
        std::string text;
    };
    // What the peer's own drag got back.
    struct Sent {
        bool done = false;
        // Whether each answer to a position accepted, and the action of the last one.
        std::vector<bool> accepts;
        std::string acceptedAction;
        bool dropped = false;
        bool finished = false;
        bool finishedAccepted = false;
        std::string finishedAction;
        // Requests for its text it answered.
        int requests = 0;
    };

    // The window at (x, y) on the root, width by height, accepting drops that offer one of the types.
    XdndPeer(const std::string& display, int x, int y, int width, int height, std::vector<std::string> acceptedTypes);
    ~XdndPeer();
    XdndPeer(const XdndPeer&) = delete;
    XdndPeer& operator=(const XdndPeer&) = delete;

    bool IsOpen() const;
    std::uintptr_t Window() const;
    Received GetReceived() const;

    // Drags the text, offered as the types, over the target window (another client's XdndAware window) to each
    // root point in turn, one position per answer; then drops it, or leaves when the last answer refused (drops
    // anyway when dropRefused). The action is the name of an XDND action atom.
    void StartDrag(std::uintptr_t target, std::vector<std::pair<int, int>> points, const std::string& text,
                   std::vector<std::string> types, const std::string& action = "XdndActionCopy",
                   bool dropRefused = false);
    Sent GetSent() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace korvane::test
