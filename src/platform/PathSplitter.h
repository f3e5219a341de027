#pragma once
// Takes a file path, a folder path or a command line apart (drive, directory and its parts, name, extension,
// arguments split into options) and puts paths together again. Works on Windows-style texts: backslashes and
// slashes both separate, a drive letter may lead.
#include "platform/Array.h"

#include <string>

namespace korvane {

// One option of a command line: a switch character ('/' or '-'), a name and a value.
class CCommandOption {
public:
    CCommandOption() = default;
    CCommandOption(char switchChar, std::string name, std::string value)
        : m_switch(switchChar), m_name(std::move(name)), m_value(std::move(value)) {}

    // Takes the name from a token: slashes, dashes and blanks are removed; a removed slash or dash sets the switch.
    void SetSwitchText(const std::string& text);
    // " /name value", the value in double quotes when it holds a blank.
    std::string ToText() const;

    char m_switch = '/';
    std::string m_name;
    std::string m_value;
};

using CCommandOptionArray = CArray<CCommandOption>;

// A copy of the text with a backslash (or a slash when forward is set) appended, unless it is empty or already
// ends in a separator.
std::string AddTrailingSeparator(const std::string& text, bool forward = false);

class CPathSplitter {
public:
    static constexpr std::size_t kMaxPath = 260; // the working buffer, terminating zero included
    static constexpr std::size_t kMaxPart = 256; // directory, name and extension each

    CPathSplitter(const std::string& text, bool lastPartIsFolder = false, bool hasArguments = false);

    // Replaces everything held by the split of the new text. A text that does not fit the working buffer is
    // refused: every part stays empty.
    void Parse(const std::string& text, bool lastPartIsFolder = false, bool hasArguments = false);

    bool IsRelative() const { return m_relative; }
    // Index below 0: the directory; otherwise that folder name of the directory, or empty.
    std::string GetFolderPart(int index) const;
    std::string GetFolder() const { return m_drive + m_directory; }
    std::string GetDottedExtension() const { return m_extension.empty() ? std::string() : "." + m_extension; }
    std::string GetFileName() const { return m_name + GetDottedExtension(); }
    std::string GetPath(bool withArguments = false, bool source = false) const;
    // Index below 0: the whole argument text; otherwise the name or the value of that option, or empty.
    std::string GetArgument(int index, bool nameWanted = false) const;
    // The canonical absolute path of a relative path against the base folder; empty otherwise.
    std::string MakeAbsolute(const std::string& baseFolder) const;

    const std::string& GetDrive() const { return m_drive; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetExtension() const { return m_extension; }

private:
    CPathSplitter() = default;
    void BuildDirectoryParts() const;
    void BuildOptions() const;

    std::string m_source;
    std::string m_drive;
    mutable CStringArray m_directoryParts;
    std::string m_directory;
    std::string m_name;
    std::string m_extension;
    mutable std::string m_arguments;
    mutable CCommandOptionArray m_options;
    bool m_relative = false;
};

} // namespace korvane
