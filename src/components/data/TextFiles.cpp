/*
 * Loads and saves text files when a trigger arrives, pulling the file name and the content from
 * the inputs at that moment. Both components pass the name through ResolveDesignPath and then
 * ToNativePath before touching the disk. Text Load keeps its result in m_text, so pulls do not
 * read the file again. A CFileException is caught here and shows only as outputs that do not fire.
 */
#include "components/data/TextFiles.h"

#include "components/data/DataPins.h"
#include "engine/CSynth.h"
#include "platform/PathSplitter.h"
#include "platform/DiskFile.h"
#include "platform/File.h"
#include "platform/NativePath.h"

#include <filesystem>

namespace korvane {

namespace {
const ComponentNames kLoadNames{"Text Load", "Loads a text file from the specified path"};
const ComponentNames kSaveNames{"Text Save", "Saves a text file with specified path and content"};
} // namespace

std::string ResolveDesignPath(CInstCustom& component, const std::string& text)
{
    CPathSplitter path(text);
    CSynth* synth = component.GetSynth();
    // The base folder is asked for only when needed: finding it may report a missing install folder.
    if (synth && path.IsRelative())
        path.Parse(path.MakeAbsolute(synth->GetBaseFolder()));
    // This check follows the relative case because the path may have gained a folder there.
    if (synth && path.GetFolder().empty())
        path.Parse(synth->GetBaseFolder() + "\\" + path.GetFileName());
    return path.GetPath();
}

bool ReadTextLines(const std::string& nativePath, std::string& text)
{
    std::error_code error;
    // The error_code form does not throw; a failed query counts as "not a directory" and leaves
    // the verdict to ReadAll.
    if (std::filesystem::is_directory(nativePath, error))
        return false;
    std::vector<std::uint8_t> bytes;
    try {
        bytes = CDiskFile::ReadAll(nativePath);
    } catch (const CFileException&) {
        return false;
    }
    // Cleared only after a successful read, so a failure leaves the caller's text as it was.
    text.clear();
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = start;
        while (end < bytes.size() && bytes[end] != '\n')
            ++end;
        std::size_t lineEnd = end;
        // "a\r\nb" becomes "a\r\nb\r\n". A carriage return is dropped only when a line feed
        // follows it, and lineEnd > start keeps the index inside the line.
        if (end < bytes.size() && lineEnd > start && bytes[lineEnd - 1] == '\r')
            --lineEnd;
        text.append(reinterpret_cast<const char*>(bytes.data()) + start, lineEnd - start);
        text += "\r\n";
        start = end + 1;
    }
    return true;
}

CInstTextLoad::CInstTextLoad(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kLoadNames)
{
}

void CInstTextLoad::L2R_TriggerId(int, int connector)
{
    if (ConnectorIndex(connector) != 1)
        return;
    const std::string path = ResolveDesignPath(*this, datapins::PullString(*this, 0));
    if (!ReadTextLines(ToNativePath(path), m_text))
        return;
    datapins::FireNew(*this, 0);
    datapins::FireNew(*this, 1);
}

std::string CInstTextLoad::R2L_GetString(int, int, void*)
{
    return m_text;
}

CInstTextSave::CInstTextSave(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kSaveNames)
{
}

void CInstTextSave::L2R_TriggerId(int, int connector)
{
    if (ConnectorIndex(connector) != 2)
        return;
    const std::string text = datapins::PullString(*this, 0);
    const std::string path = ResolveDesignPath(*this, datapins::PullString(*this, 1));
    try {
        // The size is passed along, so the length does not depend on a terminating zero.
        CDiskFile::WriteAll(ToNativePath(path), text.data(), text.size());
    } catch (const CFileException&) {
        return;
    }
    datapins::FireNew(*this, 0);
}

} // namespace korvane
