#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace korvane::test {

// While it lives, the sanitizer build's leak check leaves out what the calling thread allocates: for a call into a
// third-party library known to keep what it allocated there for good. Elsewhere it does nothing.
class LeakCheckPause {
public:
#if defined(__SANITIZE_ADDRESS__)
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
#else
    // User-provided, so that a pause held for its scope alone is not an unused variable.
    LeakCheckPause() {}
#endif
    LeakCheckPause(const LeakCheckPause&) = delete;
    LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};

} // namespace korvane::test
