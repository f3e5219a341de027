#include "platform/OldBytes.h"

#include "platform/File.h"
#include "platform/HeldBytes.h"
#include "platform/SaveWriting.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace korvane::save {

namespace {

// Where a write over the old bytes stopped: the error, and whether the end of a longer old file was cut off already.
struct Stop {
    int error = 0;
    bool cut = false;
};

Stop Overwrite(int from, int to, off_t size, off_t oldSize)
{
    if (::lseek(to, 0, SEEK_SET) != 0)
        return {errno};
    if (const int error = CopyBytes(from, to))
        return {error};
    // The new bytes are on the disk before a longer old file's end goes: a failure up to here leaves that end.
    const bool shorter = size < oldSize;
    if (shorter && (::fsync(to) != 0 || ::ftruncate(to, size) != 0))
        return {errno};
    if (::fsync(to) != 0)
        return {errno, shorter};
    return {};
}

// Puts the kept bytes back at the file's start, as far as `reached`, and gives it its old length again; answers 0 or
// the error.
int PutBack(int kept, int to, off_t reached, off_t oldSize)
{
    if (::lseek(to, 0, SEEK_SET) != 0)
        return errno;
    if (const int error = CopyBytes(kept, to, reached))
        return error;
    if (::ftruncate(to, oldSize) != 0 || ::fsync(to) != 0)
        return errno;
    return 0;
}

} // namespace

void WriteOver(int from, int to, const std::string& path, const std::string& folder)
{
    struct stat fresh {};
    struct stat old {};
    if (::fstat(from, &fresh) != 0 || ::fstat(to, &old) != 0)
        throw CFileException(Failure("cannot write", path, errno));
    HeldBytes kept(path, folder);
    if (const int error = kept.AddFrom(to, std::min(fresh.st_size, old.st_size)))
        throw CFileException("cannot write \"" + path + "\": its old contents cannot be kept while it is written: " +
                             std::strerror(error) + "; the file is as it was");
    const Stop stop = Overwrite(from, to, fresh.st_size, old.st_size);
    if (stop.error == 0)
        return;
    // Where the new bytes stopped: those past it were never written over.
    const off_t reached = ::lseek(to, 0, SEEK_CUR);
    const std::string failure = WriteFailure(path, stop.error);
    if (stop.cut)
        throw CFileException(failure + "; its old contents could not be put back: their end was already cut off");
    const int restoring = reached < 0 ? errno : PutBack(kept.File(), to, reached, old.st_size);
    throw CFileException(failure + (restoring ? "; its old contents could not be put back: " +
                                                    std::string(std::strerror(restoring))
                                              : "; the file keeps its old contents"));
}

} // namespace korvane::save
