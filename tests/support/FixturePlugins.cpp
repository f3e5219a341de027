/*
 * Locates the test plug-ins, swaps the plug-in folder setting for the length of a scope, and opens
 * a plug-in file to call its exports by name. The calls of FixturePlugin go through Symbol, which
 * looks the export up afresh each time.
 */
#include "support/FixturePlugins.h"

#include "platform/EditorSettings.h"

#include <dlfcn.h>
#include <stdexcept>

namespace korvane::test {

std::string FixturePluginFolder()
{
    return KORVANE_FIXTURE_PLUGINS;
}

std::string FixturePluginPath(const std::string& file)
{
    return FixturePluginFolder() + "/" + file;
}

// The old folder is saved in the initialiser, before the body overwrites it. Nested scopes restore
// correctly because they end in reverse order.
PluginsFolderScope::PluginsFolderScope(const std::string& folder) : m_saved(GetEditorSettings().m_pluginsFolder)
{
    GetEditorSettings().m_pluginsFolder = folder;
}

PluginsFolderScope::~PluginsFolderScope()
{
    GetEditorSettings().m_pluginsFolder = m_saved;
}

// A name without a slash is sought in the fixture folder, anything else is opened as given.
// Opening a library that is already loaded yields the same instance, so its log is shared.
FixturePlugin::FixturePlugin(const std::string& file)
    : m_handle(dlopen((file.find('/') == std::string::npos ? FixturePluginPath(file) : file).c_str(),
                      RTLD_NOW | RTLD_LOCAL))
{
    if (!m_handle)
        throw std::runtime_error("cannot open the fixture plug-in " + file);
}

FixturePlugin::~FixturePlugin()
{
    // This drops one reference; the library stays loaded while another handle holds it.
    dlclose(m_handle);
}

void* FixturePlugin::Symbol(const char* name) const
{
    return dlsym(m_handle, name);
}

std::string FixturePlugin::Log() const
{
    auto log = reinterpret_cast<const char* (*)()>(Symbol("FixtureLog"));
    return log ? log() : "";
}

void FixturePlugin::ClearLog() const
{
    if (auto clear = reinterpret_cast<void (*)()>(Symbol("FixtureClearLog")))
        clear();
}

vst::VstIntPtr FixturePlugin::CallHost(std::int32_t opcode, std::int32_t index, vst::VstIntPtr value, void* ptr,
                                       float opt) const
{
    using Call = vst::VstIntPtr (*)(std::int32_t, std::int32_t, vst::VstIntPtr, void*, float);
    auto call = reinterpret_cast<Call>(Symbol("FixtureCallHost"));
    if (!call)
        throw std::runtime_error("the fixture plug-in has no FixtureCallHost");
    return call(opcode, index, value, ptr, opt);
}

} // namespace korvane::test
