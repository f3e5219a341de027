#pragma once
// The test plug-ins built beside the tests (tests/helpers/plugins): their folder, which tests make the "Plugins
// Folder", and a second handle on a loaded one, through which a test reads what the plug-in logged and calls the
// host as the plug-in would.
#include "platform/VstInterface.h"

#include <string>

namespace korvane::test {

std::string FixturePluginFolder();
std::string FixturePluginPath(const std::string& file);

// While it exists the "Plugins Folder" setting names the folder (the fixture plug-ins' when none is given).
class PluginsFolderScope {
public:
    explicit PluginsFolderScope(const std::string& folder = FixturePluginFolder());
    ~PluginsFolderScope();
    PluginsFolderScope(const PluginsFolderScope&) = delete;
    PluginsFolderScope& operator=(const PluginsFolderScope&) = delete;

private:
    std::string m_saved;
};

class FixturePlugin {
public:
    // A file of the fixture folder, or a path.
    explicit FixturePlugin(const std::string& file);
    ~FixturePlugin();
    FixturePlugin(const FixturePlugin&) = delete;
    FixturePlugin& operator=(const FixturePlugin&) = delete;

    // The dispatcher calls ("opcode value" lines) and blocks ("process n") since the plug-in was created.
    std::string Log() const;
    void ClearLog() const;
    vst::VstIntPtr CallHost(std::int32_t opcode, std::int32_t index = 0, vst::VstIntPtr value = 0,
                            void* ptr = nullptr, float opt = 0.0f) const;
    // An export of the plug-in's own, or null.
    void* Symbol(const char* name) const;

private:
    void* m_handle;
};

} // namespace korvane::test
