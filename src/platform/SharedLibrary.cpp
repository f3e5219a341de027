#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace korvane {

SharedLibrary::~SharedLibrary()
{
    Close();
}

bool SharedLibrary::Open(const std::string& path)
{
    Close();
    // A bare file name means the file in the working folder, not a library on the loader's search path.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    m_handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* reason = dlerror();
        m_error = reason ? reason : "cannot be loaded";
        return false;
    }
    m_error.clear();
    return true;
}

void SharedLibrary::Close()
{
    if (m_handle)
        dlclose(m_handle);
    m_handle = nullptr;
}

void* SharedLibrary::Symbol(const std::string& name) const
{
    return m_handle ? dlsym(m_handle, name.c_str()) : nullptr;
}

std::string GetOwnLibraryPath()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&GetOwnLibraryPath), &info) || !info.dli_fname)
        return {};
    return info.dli_fname;
}

void KeepOwnLibraryLoaded()
{
    // Only a library already loaded is found (the program's own file is none), and the handle is never closed.
    const std::string path = GetOwnLibraryPath();
    if (!path.empty())
        dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace korvane
