#pragma once
// How deeply pushes through links nest on one thread. A loop of links whose components send on with a new id each
// time round (an Events component whose output is linked back to its own input, say) passes every feedback guard
// and would nest until its thread's stack runs out. The bound is the stack itself: a push is dropped when less than
// kStackReserve of its thread's stack is left below it. That is thousands of pushes deep on a program's main
// thread, and still hundreds on the smallest stack a thread gets (512 KB: a JACK process thread, or what a host
// may give the thread that calls a plug-in), far more than any design nests without a loop. The first drop in the
// process is reported, once, when the outermost push of its thread has ended and the stack is free again, and the
// thread holds the engine lock no more.
#include <cstddef>

namespace korvane {

class CPushNesting {
public:
    // The stack held back below the deepest push: the work of one push that sends nothing on (an event script,
    // drawing text, a message box), with the larger frames of a sanitizer build.
#if defined(__SANITIZE_ADDRESS__)
    static constexpr std::size_t kStackReserve = 256 * 1024;
#else
    static constexpr std::size_t kStackReserve = 128 * 1024;
#endif

    // Enters a push of the calling thread unless too little stack is left for it.
    CPushNesting();
    ~CPushNesting();
    CPushNesting(const CPushNesting&) = delete;
    CPushNesting& operator=(const CPushNesting&) = delete;

    // False when the push is to be dropped.
    bool Entered() const { return m_entered; }

private:
    bool m_entered;
};

} // namespace korvane
