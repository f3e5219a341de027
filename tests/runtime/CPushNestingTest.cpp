// The report of pushes dropped for want of stack: shown once the outermost push has ended and, where that push ran
// under the engine lock, once the lock is let go, so that a modal box never holds the lock (and the audio) while it
// is up.
#include "runtime/CPushNesting.h"
#include "runtime/EngineLock.h"
#include "support/QuietMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace korvane {
namespace {

// Nests pushes until one is dropped.
void NestUntilDropped()
{
    const CPushNesting push;
    if (push.Entered())
        NestUntilDropped();
}

int NestingReports()
{
    const std::vector<std::string> texts = test::TakeMessageTexts();
    return static_cast<int>(std::count_if(texts.begin(), texts.end(), [](const std::string& text) {
        return text.find("pushes nested too deeply") != std::string::npos;
    }));
}

TEST(CPushNestingTest, TheDropIsReportedOnceTheEngineLockIsLetGo)
{
    test::QuietMessages quiet;
    {
        CEngineLock lock;
        {
            CEngineLock again;
            NestUntilDropped();
        }
        EXPECT_EQ(NestingReports(), 0) << "shown while the engine lock was held";
    }
    EXPECT_EQ(NestingReports(), 1);
}

} // namespace
} // namespace korvane
