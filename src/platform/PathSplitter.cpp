/*
 * Splits a command line or path into drive, directory, name, extension and arguments, and puts
 * such parts together again. Parse resets the object and fills the path parts at once, while the
 * directory's parts and the options are worked out when a getter first asks for them and then
 * kept. Those lists are filled from const methods, so even reading one object from several threads
 * needs a lock. Separators in the stored directory are backslashes whatever the text used, and the
 * code that searches it relies on that.
 */
#include "platform/PathSplitter.h"

#include "platform/NativePath.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace korvane {

namespace {

bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string TrimLeft(const std::string& s)
{
    const auto first = std::find_if_not(s.begin(), s.end(), IsBlank);
    return std::string(first, s.end());
}

std::string Trim(const std::string& s)
{
    std::string out = TrimLeft(s);
    while (!out.empty() && IsBlank(out.back()))
        out.pop_back();
    return out;
}

// The answer tells SetSwitchText which switch character the text held.
bool RemoveAll(std::string& s, char c)
{
    const auto before = s.size();
    s.erase(std::remove(s.begin(), s.end(), c), s.end());
    return s.size() != before;
}

// Position of the first blank outside double quotes: where a command's arguments begin.
std::size_t ArgumentsStart(const std::string& text)
{
    // In "C:\My Files\a.exe" /x with its quotes, the blank in the folder name is skipped and the
    // one after the closing quote is found.
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == ' ' && !quoted)
            return i;
    }
    return std::string::npos;
}

bool HasDrive(const std::string& path)
{
    return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

// Resolves "." and ".." parts; answers false when the result does not fit a path buffer.
bool Canonicalize(const std::string& path, std::string& result)
{
    std::string prefix;
    std::size_t pos = 0;
    if (HasDrive(path)) {
        prefix = path.substr(0, 2);
        pos = 2;
    }
    // The prefix takes at most one separator after a drive, as in C:\, or two without a drive, as
    // for a network path. Separators beyond that only produce empty parts, which flush drops.
    while (pos < path.size() && IsPathSeparator(path[pos]) && prefix.size() < (HasDrive(path) ? 3u : 2u)) {
        prefix += '\\';
        ++pos;
    }
    std::vector<std::string> parts;
    std::string part;
    const auto flush = [&] {
        // A ".." with nothing left to remove is ignored, so C:\a\..\..\b becomes C:\b.
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
    };
    for (; pos < path.size(); ++pos) {
        if (IsPathSeparator(path[pos]))
            flush();
        else
            part += path[pos];
    }
    const bool trailing = !path.empty() && IsPathSeparator(path.back());
    // The last part has no separator behind it to flush it.
    flush();
    result = prefix;
    for (std::size_t i = 0; i < parts.size(); ++i)
        result += (i ? "\\" : "") + parts[i];
    if (trailing && !parts.empty())
        result += '\\';
    return result.size() < CPathSplitter::kMaxPath;
}

} // namespace

std::string AddTrailingSeparator(const std::string& text, bool forward)
{
    if (text.empty() || IsPathSeparator(text.back()))
        return text;
    return text + (forward ? '/' : '\\');
}

void CCommandOption::SetSwitchText(const std::string& text)
{
    m_name = text;
    if (RemoveAll(m_name, '/'))
        m_switch = '/';
    if (RemoveAll(m_name, '-'))
        m_switch = '-';
    // With neither character in the text, m_switch stays as it was.
    RemoveAll(m_name, ' ');
}

std::string CCommandOption::ToText() const
{
    std::string text;
    if (!m_name.empty())
        text += std::string(" ") + m_switch + m_name;
    if (!m_value.empty())
        text += " " + (m_value.find(' ') != std::string::npos ? "\"" + m_value + "\"" : m_value);
    return text;
}

CPathSplitter::CPathSplitter(const std::string& text, bool lastPartIsFolder, bool hasArguments)
{
    Parse(text, lastPartIsFolder, hasArguments);
}

void CPathSplitter::Parse(const std::string& text, bool lastPartIsFolder, bool hasArguments)
{
    *this = CPathSplitter();
    // Kept even when the text is refused below, so GetPath can still give the source back.
    m_source = text;
    if (text.size() >= kMaxPath)
        return;

    std::string buffer = text;
    if (hasArguments) {
        const auto start = ArgumentsStart(buffer);
        if (start != std::string::npos) {
            // The blank that separates path and arguments belongs to neither.
            m_arguments = buffer.substr(start + 1);
            buffer.erase(start);
        }
    }
    // Stripped only after the arguments are cut off, since until then the closing quote need not
    // be the last character.
    if (buffer.size() >= 2 && buffer.front() == '"' && buffer.back() == '"')
        buffer = buffer.substr(1, buffer.size() - 2);
    if (buffer.empty())
        return;

    std::size_t pos = 0;
    std::string drive;
    if (HasDrive(buffer)) {
        drive = buffer.substr(0, 2);
        pos = 2;
    }
    const auto lastSeparator = buffer.find_last_of("\\/");
    std::string directory;
    if (lastSeparator != std::string::npos && lastSeparator >= pos) {
        directory = buffer.substr(pos, lastSeparator + 1 - pos);
        pos = lastSeparator + 1;
    }
    const std::string last = buffer.substr(pos);
    const auto dot = last.find_last_of('.');
    const std::string fileName = last.substr(0, dot);
    // The extension keeps its dot for now, so that a folder such as v1.2 can be put together again
    // below; a file's loses it at the end.
    const std::string extension = dot == std::string::npos ? std::string() : last.substr(dot);
    // Checked before the path fields are set, so a part that is too long leaves them all empty,
    // not half filled.
    if (directory.size() >= kMaxPart || fileName.size() >= kMaxPart || extension.size() >= kMaxPart)
        return;

    m_drive = drive;
    std::replace(directory.begin(), directory.end(), '/', '\\');
    m_directory = directory;
    // A directory after a drive but without a leading backslash, as in C:data\x.wav, is relative
    // as well; a text without a directory is not.
    m_relative = !m_directory.empty() && m_directory[0] != '\\';
    if (lastPartIsFolder) {
        // For C:\data\v1.2 the directory becomes \data\v1.2 with a closing separator, and the name
        // and extension stay empty.
        m_directory = AddTrailingSeparator(AddTrailingSeparator(m_directory) + fileName + extension);
        return;
    }
    m_name = fileName;
    if (m_name.empty())
        return;
    m_extension = extension;
    RemoveAll(m_extension, '.');
}

void CPathSplitter::BuildDirectoryParts() const
{
    // The parts are built once; a filled list is not built again.
    if (m_directory.empty() || !m_directoryParts.IsEmpty())
        return;
    // Behind the drive's root, at the start of a relative path, or behind the two backslashes of a network path;
    // a rooted path without a drive starts behind its one backslash.
    std::size_t scan = 1;
    if (m_relative)
        scan = 0;
    else if (m_drive.empty() && m_directory.rfind("\\\\", 0) == 0)
        scan = 2;
    for (;;) {
        const auto next = m_directory.find('\\', scan);
        if (next == std::string::npos)
            break;
        m_directoryParts.Add(m_directory.substr(scan, next - scan));
        scan = next + 1;
    }
}

std::string CPathSplitter::GetFolderPart(int index) const
{
    if (index < 0)
        return m_directory;
    BuildDirectoryParts();
    return index < m_directoryParts.GetSize() ? m_directoryParts[index] : std::string();
}

std::string CPathSplitter::GetPath(bool withArguments, bool source) const
{
    std::string path = source ? m_source : GetFolder() + GetFileName();
    if (withArguments)
        path += GetArgument(-1);
    return path;
}

void CPathSplitter::BuildOptions() const
{
    if (m_arguments.empty() || !m_options.IsEmpty())
        return;
    // The added blank ends the last token, so the loop handles it like the others.
    std::string rest = Trim(m_arguments) + " ";
    CCommandOption working;
    const auto add = [&] {
        // Until here m_name holds the raw token with its switch character.
        working.SetSwitchText(working.m_name);
        m_options.Add(working);
        working.m_name.clear();
        working.m_value.clear();
    };
    // A switch waits in working for the value that follows it. The arguments /o "my file" x give
    // the option o with the value my file, then one without a name whose value is x.
    for (;;) {
        std::size_t p = rest.find_first_of(" \"");
        if (p == std::string::npos)
            break;
        if (rest[p] == '"') {
            if (p + 1 == rest.size())
                break;
            const auto close = rest.find('"', p + 1);
            // An unclosed quote ends the parse; a switch still waiting is added after the loop.
            if (close == std::string::npos)
                break;
            working.m_value = rest.substr(p + 1, close - p - 1);
            p = close;
        } else {
            const std::string token = rest.substr(0, p);
            if (!rest.empty() && (rest[0] == '/' || rest[0] == '-')) {
                // The waiting switch had no value, so it becomes an option of its own before the
                // new one takes its place.
                if (!working.m_name.empty())
                    add();
                working.m_name = token;
            } else {
                working.m_value = token;
            }
        }
        if (!working.m_value.empty())
            add();
        rest = TrimLeft(rest.substr(p + 1));
    }
    if (!working.m_name.empty())
        add();
}

std::string CPathSplitter::GetArgument(int index, bool nameWanted) const
{
    if (index < 0) {
        // Without argument text it is rebuilt from the options and kept. TrimLeft removes the
        // blank that ToText puts before the first one.
        if (m_arguments.empty()) {
            std::string rebuilt;
            for (const CCommandOption& option : m_options)
                rebuilt += option.ToText();
            m_arguments = TrimLeft(rebuilt);
        }
        return m_arguments;
    }
    BuildOptions();
    // An index past the last option gives an empty text, as an option without a value does.
    if (index >= m_options.GetSize())
        return {};
    return nameWanted ? m_options[index].m_name : m_options[index].m_value;
}

std::string CPathSplitter::MakeAbsolute(const std::string& baseFolder) const
{
    if (!m_relative || baseFolder.empty())
        return {};
    std::string result;
    // Empty also when the resolved path would not fit in kMaxPath, so a caller cannot tell that
    // from a path that was not relative.
    return Canonicalize(AddTrailingSeparator(baseFolder) + GetPath(), result) ? result : std::string();
}

} // namespace korvane
