/*
 * Words the notice about what a read left over. An archive's leftovers are tested in a fixed order
 * and the first count above zero gives the whole text, so one notice names one leftover.
 */
#include "model/persistence/UnreadText.h"

#include "platform/CountText.h"

namespace korvane {

namespace {

// "N NOUNS WHERE were not read" ("1 NOUN WHERE was not read").
std::string UnreadText(std::uint64_t count, const char* singular, const char* plural, const std::string& where)
{
    return CountText(static_cast<long long>(count), singular, plural) + " " + where + " " +
           (count == 1 ? "was" : "were") + " not read";
}

} // namespace

std::string UnreadBytesText(std::uint64_t count, const std::string& where)
{
    return UnreadText(count, "byte", "bytes", "after " + where);
}

std::string ArchiveUnreadText(const ArchiveUnread& unread)
{
    // With 3 bytes before the archive and 5 after it, the answer is "3 bytes before the schematic
    // archive were not read"; the 5 go unmentioned. A caller that needs them all has to read the
    // counts in the record itself.
    if (unread.bytesBefore > 0)
        return UnreadText(unread.bytesBefore, "byte", "bytes", "before the schematic archive");
    if (unread.entriesAfter > 0)
        return UnreadText(unread.entriesAfter, "entry", "entries", "after the schematic in the schematic archive");
    if (unread.bytesInEntry > 0)
        return UnreadBytesText(unread.bytesInEntry, "the compressed schematic in the schematic archive");
    if (unread.bytesBetween > 0)
        return UnreadText(unread.bytesBetween, "byte", "bytes",
                          "between the schematic and the directory of the schematic archive");
    if (unread.bytesAfter > 0)
        return UnreadBytesText(unread.bytesAfter, "the schematic archive");
    return {};
}

} // namespace korvane
