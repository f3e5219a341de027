// Test entry: every test program registers the library's hooks as every program does at start, and keeps its
// settings in a fresh temporary folder, never in the user's own.
#include "vst/LibraryHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// Fontconfig loads its configuration and font cache once, when the first text is laid out, and keeps them for
// the life of the process; ZynAddSubFX's plug-in entry allocates records that its close never frees; the i386 JACK
// client's open of the host's metadata database through Berkeley DB fails on the format when the host's server made
// the database first, and Berkeley DB keeps what it allocated for it. The leak checker of the sanitizer build would
// report them at exit.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:ZynAddSubFX.so\n"
           "leak:libdb-5.3.so\n";
}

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
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(config, ignored);
    return result;
}
