#pragma once
// Bytes a save holds until it may write them over a regular file's old ones (see ReplacingFile.h): the new bytes of
// a file written in place, and the old bytes they are to cover. Up to kInMemory bytes are held in memory; past that
// they go on the disk, into a file that no folder names and that goes with its descriptor: beside the file being
// saved, or in the temporary folder where that folder refuses one. The memory a save takes so stays bounded whatever
// it writes, and the file saved is not touched while they are gathered.
#include "platform/SaveWriting.h"

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace korvane::save {

class HeldBytes {
public:
    // The most bytes held in memory.
    static constexpr std::size_t kInMemory = 8 * 1024 * 1024;

    // Holds bytes for the file in `folder`, named by `path` in messages; raises CFileException where not even the
    // memory that holds them can be had.
    HeldBytes(std::string path, std::string folder);

    // Each adds bytes at the end and answers 0 or the error that stopped it: `count` bytes, or up to `limit` bytes
    // of the file `from` from its start.
    int Add(const void* bytes, std::size_t count);
    int AddFrom(int from, off_t limit);

    // The file that holds them, to be read from its start.
    int File() const { return m_held.number; }

private:
    // Moves what is held so far into a file on the disk; answers 0 or the error.
    int MoveToDisk();

    std::string m_folder;
    Descriptor m_held;
    std::size_t m_size = 0;
    bool m_onDisk = false;
};

} // namespace korvane::save
