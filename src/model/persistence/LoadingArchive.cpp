/*
 * Looks at the stream's first bytes to choose between unpacking it into m_zip and reading it
 * directly through m_plain, so a constructed object holds exactly one of them.
 */
#include "model/persistence/LoadingArchive.h"

#include "model/persistence/UnreadText.h"

namespace korvane {

LoadingArchive::LoadingArchive(CMemFile* stream, Unread unread)
{
    stream->SeekToBegin();
    if (!SchematicArchive::IsZip(stream, true)) {
        m_plain.emplace(stream, CArchive::load);
        return;
    }
    m_zip.emplace(stream, true, true);
    if (const std::string text = ArchiveUnreadText(m_zip->Unread()); unread == Unread::Refused && !text.empty())
        CArchive::ThrowFormatError(text);
}

} // namespace korvane
