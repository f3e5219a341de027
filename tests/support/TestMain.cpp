// Test entry: every test program registers the library's hooks as every program does at start, keeps its settings
// in a fresh temporary folder, never in the user's own, and turns the window thread check on.
#include "vst/LibraryHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    korvane::RegisterLibraryHooks();
    const std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("korvane-test-config-" + std::to_string(::getpid()));
    std::filesystem::create_directories(config);
    ::setenv("KORVANE_CONFIG_DIR", config.c_str(), 1);
    // Windows of tests are headless unless a test starts its own X server.
    ::setenv("KORVANE_WINDOWS", "headless", 1);
    // A draw on a window off its window thread ends the test program, or the tool it starts, with a message.
    ::setenv("KORVANE_CHECK_WINDOW_THREAD", "1", 1);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(config, ignored);
    return result;
}
