/*
 * Judges from its layout alone whether a stream can begin a schematic, and raises a format error
 * naming the fault when it cannot. A file still being read gets the short test of its first six
 * bytes; a stream at hand is walked from the picture count over each picture to the type id. Both
 * tests answer a fault text, empty for none, and both end in ThrowNotASchematic. Passing says
 * nothing about the pictures' contents or the rest of the module's record.
 */
#include "model/persistence/SchematicStreamCheck.h"

#include "model/modules/CInstModule.h"
#include "platform/CountText.h"
#include "platform/DiskFile.h"
#include "platform/MemFile.h"

namespace korvane {

namespace {

std::string ModuleTypeFault(std::int16_t type)
{
    return "the record after its bitmap store has type id " + std::to_string(type) + ", not a module's " +
           std::to_string(kModuleTypeId);
}

[[noreturn]] void ThrowNotASchematic(bool compressed, const std::string& fault)
{
    CArchive::ThrowFormatError(std::string("not a schematic: ") +
                               (compressed ? "a schematic archive, but what it holds is no schematic stream"
                                           : "neither a schematic archive nor a schematic stream") +
                               " (" + fault + ")");
}

// Reads the stream from its position; answers the fault, the position is left where reading stopped.
std::string WalkStream(CFile& stream)
{
    CArchive ar(&stream, CArchive::load);
    const std::uint64_t size = ar.Remaining();
    if (size < 6)
        return "it holds " + CountText(static_cast<long long>(size), "byte") +
               ", too few for a bitmap store and a module's record";
    const std::int32_t count = ar.ReadInt();
    // Each picture takes at least the four bytes of its length, which bounds the count before the
    // loop runs on it: a stream of 10 bytes has 6 left here, 6 / 4 = 1, so a count of 2 is
    // refused.
    if (count < 0 || static_cast<std::uint64_t>(count) > ar.Remaining() / 4)
        return "its first four bytes give a picture count of " + std::to_string(count) + ", which its " +
               std::to_string(size) + " bytes cannot hold";
    for (std::int32_t i = 0; i < count; ++i) {
        if (ar.Remaining() < 4)
            return "it ends inside its bitmap store of " + CountText(count, "picture");
        const std::int32_t length = ar.ReadInt();
        if (length < 0 || static_cast<std::uint64_t>(length) > ar.Remaining())
            return "picture " + std::to_string(i) + " of its bitmap store has a length of " + std::to_string(length) +
                   ", which the bytes after it cannot hold";
        // The length was checked against the bytes left, so the skip stays inside the stream. It
        // moves the file beneath the archive, which works only while the archive reads straight
        // from the file's position.
        stream.Seek(stream.GetPosition() + static_cast<std::uint64_t>(length));
    }
    if (ar.Remaining() < 2)
        return "it ends after its bitmap store, where a module's record begins";
    if (const std::int16_t type = static_cast<std::int16_t>(ar.ReadWord()); type != kModuleTypeId)
        return ModuleTypeFault(type);
    return {};
}

// Why the first bytes of a file, the rest unread, cannot begin a schematic stream: a picture count below zero, or
// none and a record after it that is not a module's. Empty where they can, or cannot tell.
std::string HeadFault(const std::vector<std::uint8_t>& head)
{
    // Too short to judge here; WalkStream refuses fewer than six bytes in its own words.
    if (head.size() < kSchematicHeadBytes)
        return {};
    CMemFile file(head.data(), head.size());
    // An archive does not start with a picture count; the stream it holds is for
    // CheckSchematicStream to judge.
    if (SchematicArchive::IsZip(&file, true))
        return {};
    CArchive ar(&file, CArchive::load);
    const std::int32_t count = ar.ReadInt();
    if (count < 0)
        return "its first four bytes give a picture count of " + std::to_string(count);
    // The type id follows the count directly only when there are no pictures. With a count of 1
    // these two bytes belong to the first picture's length and prove nothing.
    if (const std::int16_t type = static_cast<std::int16_t>(ar.ReadWord()); count == 0 && type != kModuleTypeId)
        return ModuleTypeFault(type);
    return {};
}

} // namespace

std::string SchematicStreamFault(CFile& stream)
{
    const std::uint64_t start = stream.GetPosition();
    std::string fault = WalkStream(stream);
    stream.Seek(start);
    return fault;
}

void CheckSchematicStream(LoadingArchive& archive)
{
    const std::string fault = SchematicStreamFault(*archive.GetArchive().GetFile());
    if (!fault.empty())
        ThrowNotASchematic(archive.IsCompressed(), fault);
}

std::vector<std::uint8_t> ReadSchematicFile(const std::string& path)
{
    return CDiskFile::ReadAll(path, kSchematicHeadBytes, [](const std::vector<std::uint8_t>& head) {
        // Throwing from the callback ends ReadAll before the rest is read. The flag is false
        // because a zip head has no fault, so a head refused here is neither form.
        if (const std::string fault = HeadFault(head); !fault.empty())
            ThrowNotASchematic(false, fault);
    });
}

} // namespace korvane
