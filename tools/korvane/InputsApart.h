#pragma once
// A command's outputs kept apart from the files it reads: an output that is one of them by another name (a hard
// link, a symbolic link, /dev/stdout) would change what the command reads while it reads it, and a plug-in the render
// has mapped would end it with SIGBUS when written in place.
#include <string>
#include <vector>

// A file a command reads or maps, by its role in the command's words ("the plug-in") and its path.
struct ReadFile {
    std::string role;
    std::string path;
};

// Raises std::runtime_error "cannot write "OUT": it is the same file as the plug-in "IN"" where an output is the same
// file (device and inode) as an input: before anything is written. Empty paths (an option not given) and paths that
// name no file yet are apart from every other.
void KeepOutputsApart(const std::vector<ReadFile>& inputs, const std::vector<std::string>& outputs);
