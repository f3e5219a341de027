/*
 * Gives a test its own folder on disk and, for a scope, its own settings location through an
 * environment variable, which the whole process shares.
 */
#include "support/TempFolder.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace korvane::test {

TempFolder::TempFolder()
{
    static std::atomic<int> counter{0};
    // The process id keeps test programs running side by side apart; the counter does so for
    // folders within one process.
    m_path = std::filesystem::temp_directory_path() /
             ("korvane-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a folder left by an earlier run could otherwise bring its files
    // along.
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder()
{
    // With an error code the removal reports failure instead of throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempFolder::Text(const std::string& name) const
{
    std::ifstream in(m_path / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

ScopedSettingsFolder::ScopedSettingsFolder()
{
    if (const char* dir = std::getenv("KORVANE_CONFIG_DIR"))
        m_previous = dir;
    ::setenv("KORVANE_CONFIG_DIR", m_folder.Path().c_str(), 1);
}

ScopedSettingsFolder::~ScopedSettingsFolder()
{
    if (m_previous.empty())
        ::unsetenv("KORVANE_CONFIG_DIR");
    else
        ::setenv("KORVANE_CONFIG_DIR", m_previous.c_str(), 1);
}

} // namespace korvane::test
