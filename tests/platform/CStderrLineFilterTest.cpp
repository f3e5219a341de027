// The standard-error filter: what is written to descriptor 2 while it lives comes out afterwards, in order, except
// the lines that equal the dropped line exactly.
#include "platform/StderrLineFilter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace korvane {
namespace {

constexpr const char* kDropped = "BDB1539 Build signature doesn't match environment";

// Descriptor 2 goes into a file for the object's lifetime.
class CapturedStderr {
public:
    // Keeps a duplicate of the current descriptor 2 before the file takes its place. The flush
    // first sends text already buffered in stderr to the old target, not into the file.
    explicit CapturedStderr(const std::string& path)
    {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, STDERR_FILENO);
        // Descriptor 2 now refers to the open file by itself, so the extra descriptor can go.
        close(file);
    }
    ~CapturedStderr()
    {
        // Text still buffered belongs to the capture, so it is flushed before descriptor 2 is
        // switched back.
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
    }

private:
    int m_saved = -1;
};

void Write(const std::string& text)
{
    ASSERT_EQ(write(STDERR_FILENO, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(CStderrLineFilterTest, OnlyLinesEqualToTheDroppedLineAreDropped)
{
    test::TempFolder folder;
    const std::string captured = folder / "err";
    {
        CapturedStderr capture(captured);
        Write("before\n");
        {
            CStderrLineFilter filter(kDropped);
            Write("one\n");
            Write(std::string(kDropped) + "\n");
            std::fprintf(stderr, "x%s\n", kDropped);
            Write(std::string(kDropped) + " and more\n");
            // The dropped line arrives in two writes, with its line end only in the next one, so
            // the filter has to compare whole lines and not single writes.
            Write(kDropped);
            Write("\n" + std::string(kDropped) + "\n");
            // This has no line end when the filter is destroyed, yet must come out then, ahead of
            // the "\nafter\n" that is written once the filter is gone.
            Write("last, without a line end");
        }
        Write("\nafter\n");
    }
    EXPECT_EQ(ReadText(captured), "before\none\nx" + std::string(kDropped) + "\n" + kDropped +
                                      " and more\nlast, without a line end\nafter\n");
}

} // namespace
} // namespace korvane
