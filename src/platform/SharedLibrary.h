#pragma once
// A shared library opened at run time (what the design loads as a DLL), and the file this code itself was loaded
// from: its path, and keeping it loaded.
#include <string>

namespace korvane {

class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens the library file (a bare name is a file in the working folder), its symbols kept to itself; false (with the loader's reason in Error) when it cannot be.
    // A library opened before is closed first.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }
    // The address of an exported symbol, or null.
    void* Symbol(const std::string& name) const;
    const std::string& Error() const { return m_error; }

private:
    void* m_handle = nullptr;
    std::string m_error;
};

// The file that holds this code: the plug-in library inside a host, the program elsewhere. Empty when the loader
// cannot tell.
std::string GetOwnLibraryPath();

// The library that holds this code stays loaded until the program ends, whoever closes it: for code of its own that
// another thread still runs. Nothing to do for the program itself. It asks the dynamic loader, so it is called before
// any thread can hold the loader's lock for good, never after.
void KeepOwnLibraryLoaded();

} // namespace korvane
