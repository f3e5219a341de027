#pragma once
// The fixture of the "VST plugin" component's tests: a stream schematic whose "Plugins Folder" is the fixture
// plug-ins' folder, and components of that type added to it, empty or with a fixture plug-in loaded.
#include "components/host/CInstVstPlugin.h"
#include "support/FixturePlugins.h"
#include "support/StreamSchematic.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane::test {

class VstPluginTest : public ::testing::Test {
protected:
    static constexpr int kVstPluginId = 140;

    CInstVstPlugin& Plugin() { return m_schematic.Add<CInstVstPlugin>(kVstPluginId); }
    CInstVstPlugin& Loaded(const std::string& file)
    {
        CInstVstPlugin& plugin = Plugin();
        EXPECT_TRUE(plugin.LoadHostedPlugin(file));
        return plugin;
    }

    PluginsFolderScope m_folder;
    StreamSchematic m_schematic;
};

} // namespace korvane::test
