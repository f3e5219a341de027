/*
 * Creates a plug-in instance from the shared package: load once, copy the schematic stream, read
 * the counts, ask the host for its version, construct the effect. The counts come first because
 * the CPluginEffect constructor takes them.
 */
#include "vst/PluginMain.h"

#include "model/persistence/LoadingArchive.h"
#include "platform/MessageBox.h"
#include "vst/CPluginEffect.h"

#include <exception>
#include <memory>

namespace korvane {

std::pair<int, int> ReadHostCounts(CMemFile& stream)
{
    LoadingArchive archive(&stream);
    std::int16_t programs = 0;
    std::int16_t parameters = 0;
    archive.GetArchive() >> programs >> parameters;
    return {programs, parameters};
}

vst::AEffect* CreatePluginEffect(vst::audioMasterCallback audioMaster, CPluginApp& app)
{
    // The caller is a host using a C entry point, so failures end here as null; standard
    // exceptions also show their text.
    try {
        app.LoadPackageOnce();
        const CMemFile* shared = app.GetSchematicStream();
        if (!shared)
            return nullptr;
        // Each instance reads its own copy, so instances made on several threads never share a file position.
        CMemFile stream(shared->Data(), static_cast<std::size_t>(shared->GetLength()));
        const auto [programs, parameters] = ReadHostCounts(stream);
        if (!audioMaster || audioMaster(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
            return nullptr;
        auto effect = std::make_unique<CPluginEffect>(audioMaster, programs, parameters, stream,
                                                      app.GetOwnFilePath());
        // release() gives up ownership after successful construction; nothing here deletes the
        // object behind the record the host receives.
        return effect.release()->getAeffect();
    } catch (const std::exception& e) {
        ShowMessage(std::string("The plug-in's schematic cannot be loaded: ") + e.what());
        return nullptr;
    } catch (...) {
        return nullptr;
    }
}

} // namespace korvane
