#pragma once
// CStderrLineFilter: while it lives, what the process writes to standard error (file descriptor 2, whoever writes
// it: this library or a C library it calls) is held back; when it ends, everything held comes out in order except
// the lines that equal the dropped line exactly. For a known, harmless report that a library prints straight to
// the descriptor during one call. One filter works at a time in the process; another waits for it.
#include <cstdio>
#include <string>

namespace korvane {

class CStderrLineFilter {
public:
    explicit CStderrLineFilter(std::string droppedLine);
    ~CStderrLineFilter();
    CStderrLineFilter(const CStderrLineFilter&) = delete;
    CStderrLineFilter& operator=(const CStderrLineFilter&) = delete;

private:
    std::string m_droppedLine;
    std::FILE* m_held = nullptr;
    int m_savedStderr = -1;
};

} // namespace korvane
