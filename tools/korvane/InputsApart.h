#pragma once
// A command's outputs kept apart from the files it must not write over, and from each other: an output that is such
// an input by another name (a hard link, a symbolic link, /dev/stdout) would change what the render reads while it
// writes (a plug-in it has mapped ends it with SIGBUS when written in place), or put a plug-in or a picture in place
// of the design or the template an export or a panel reads; of two outputs that are one file, the second would
// replace the first. An input the command reads whole before its first write and may write back (a schematic it
// resaves, packs or unpacks, a chunk) is no such input: it is written over through the same save as any other file.
#include <string>
#include <vector>

// A file a command reads, maps or writes, by its role in the command's words ("the plug-in") and its path.
struct ReadFile {
    std::string role;
    std::string path;
};

// Raises std::runtime_error before anything is written: "cannot write "OUT": it is the same file as the plug-in
// "IN"; ..." where an output is the same file (device and inode) as an input, and "cannot write the WAV "A" and the
// chunk "B": they are one file; ..." where two outputs are, also where that file does not exist yet (the same path,
// or links to it). Empty paths (an option not given) are apart from every other; so are inputs that name no file.
void KeepOutputsApart(const std::vector<ReadFile>& inputs, const std::vector<ReadFile>& outputs);
