#pragma once
// A loading archive over a schematic stream in either of its stored forms: a scrambled schematic archive (zip) when
// the stream starts that way, else the plain stream itself. The stream is read from its start.
#include "model/persistence/SchematicArchive.h"

#include <optional>

namespace korvane {

class LoadingArchive {
public:
    // What becomes of bytes that a compressed stream's archive leaves unread (see ArchiveUnread): refused, or left
    // for the caller to tell (UnreadOfArchive), which reads what the archive holds all the same.
    enum class Unread { Refused, Told };

    // Raises CArchiveException when a compressed stream is damaged, and when its archive leaves bytes unread that
    // are refused: the archive's format error, saying what was not read (see ArchiveUnreadText).
    explicit LoadingArchive(CMemFile* stream, Unread unread = Unread::Refused);
    LoadingArchive(const LoadingArchive&) = delete;
    LoadingArchive& operator=(const LoadingArchive&) = delete;

    CArchive& GetArchive() { return m_zip ? m_zip->GetArchive() : *m_plain; }
    bool IsCompressed() const { return m_zip.has_value(); }
    // What a compressed stream's archive leaves unread, bytes before and after its zip and entries after the
    // schematic's (a plain stream leaves nothing: what follows its top module is the reader's to count).
    ArchiveUnread UnreadOfArchive() const { return m_zip ? m_zip->Unread() : ArchiveUnread{}; }

private:
    std::optional<SchematicArchive> m_zip;
    std::optional<CArchive> m_plain;
};

} // namespace korvane
