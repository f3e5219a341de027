#pragma once
// A fresh temporary folder for one test, removed with everything in it afterwards.
#include <filesystem>
#include <string>

namespace korvane::test {

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }
    // The text of the file of that name in the folder; empty when there is none.
    std::string Text(const std::string& name) const;

private:
    std::filesystem::path m_path;
};

// Points the settings store at a fresh folder for the lifetime of the object.
class ScopedSettingsFolder {
public:
    ScopedSettingsFolder();
    ~ScopedSettingsFolder();

    const TempFolder& Folder() const { return m_folder; }

private:
    TempFolder m_folder;
    std::string m_previous;
};

} // namespace korvane::test
