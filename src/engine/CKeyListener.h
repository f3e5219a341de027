#pragma once
// CKeyListener: what the engine root calls for every key message of the window that shows it, before its own
// keyboard handling. The Key Down and Key Up components register themselves through CSynth::AddKeyDown and
// CSynth::AddKeyUp.
namespace korvane {

class CKeyListener {
public:
    virtual ~CKeyListener() = default;
    // The window's key message: virtual-key code, repeat count, flags word (scan code and state bits).
    virtual void OnKey(int key, int repeat, int flags) = 0;
};

} // namespace korvane
