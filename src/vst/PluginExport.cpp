/*
 * Builds the stream an exported module travels in: a header, the engine's bitmap store, then the
 * module itself, in that order. BuildPluginEntry chooses the archive and passes it to
 * WriteVstExportHeader; WriteExeExportHeader does the same work for the application header, and
 * both go through FillCommonFields and WriteExportedModule. The export flags and the memory of the
 * last exported module live on the module's CSynth, so they are shared by whatever uses that
 * engine.
 */
#include "vst/PluginExport.h"

#include "components/host/CInstPresetManager.h"
#include "components/host/HostInfo.h"
#include "engine/CSynth.h"
#include "model/connectors/OutputConnector.h"
#include "model/modules/CInstModule.h"
#include "model/modules/ModulePanelGui.h"
#include "model/persistence/SchematicArchive.h"
#include "model/persistence/SchematicStream.h"
#include "platform/EditorSettings.h"
#include "platform/MemFile.h"
#include "registry/ConnectionKind.h"
#include "vst/PluginHeader.h"

#include <ctime>

namespace korvane {

namespace {

constexpr int kVstPluginInfoType = 427;

struct ExportDate {
    std::int16_t day;
    std::int16_t month;
    std::int16_t year;
};

// gmtime_r counts months from 0 and years from 1900, so 5 March 2024 arrives as 5, 2, 124 and
// leaves as 5, 3, 2024.
ExportDate Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return {static_cast<std::int16_t>(utc.tm_mday), static_cast<std::int16_t>(utc.tm_mon + 1),
            static_cast<std::int16_t>(utc.tm_year + 1900)};
}

// A module without a parent has no surrounding zoom to take, so it counts as unscaled.
float PanelZoom(CInstModule& module)
{
    return module.GetParent() ? module.GetParent()->GetZoom() : 1.0f;
}

// The fields both headers take alike: zooms, name, vendor and today's date.
template <typename Header>
void FillCommonFields(Header& header, CInstModule& module, const PluginExportSettings& settings)
{
    header.panelZoom = PanelZoom(module);
    header.defaultZoom = GetEditorSettings().m_defaultZoom;
    header.name = settings.name;
    header.vendor = settings.vendor;
    const ExportDate date = Today();
    header.day = date.day;
    header.month = date.month;
    header.year = date.year;
}

// The bitmap store and the module's record, with the engine in export mode meanwhile.
void WriteExportedModule(CArchive& ar, CInstModule& module, bool saveSse)
{
    CSynth* synth = module.GetSynth();
    synth->m_bitmapStore.SaveBin(ar);
    // Sets the fields to their idle values instead of restoring earlier ones, so exports on one
    // engine must not be nested.
    const auto leave = [synth] {
        synth->m_exportMode = false;
        synth->m_exportSse = false;
        synth->m_pExportModule = nullptr;
    };
    // The flags go up after the bitmap store is written, so just the module's own SaveBin runs
    // under them.
    synth->m_exportMode = true;
    synth->m_exportSse = saveSse;
    synth->m_pExportModule = &module;
    // A failing SaveBin must not leave the engine in export mode; the flags are cleared first and
    // the exception then goes on to the caller.
    try {
        module.SaveBin(ar);
    } catch (...) {
        leave();
        throw;
    }
    leave();
}

} // namespace

void RememberExport(CInstModule& module, const std::string& name)
{
    CSynth* synth = module.GetSynth();
    synth->m_pLastExportedModule = &module;
    synth->m_lastExportedName = name;
}

PluginExportSettings ProposePluginExport(CInstModule& module, PluginExportSettings settings)
{
    const CSynth* synth = module.GetSynth();
    // The name in the given start is replaced here in either case; the remembered name counts only
    // for the very module it was exported from, compared by address.
    settings.name = synth && synth->m_pLastExportedModule == &module ? synth->m_lastExportedName : module.GetCaption();
    settings.instrument = module.IsMidiInStereoOut();
    auto* info = dynamic_cast<CInstVstPluginInfo*>(module.FindComponentByType(kVstPluginInfoType));
    if (!info)
        return settings;
    // A type stated by the component overrides the guess made from the connectors.
    if (info->HasType())
        settings.instrument = !info->IsEffect();
    // An empty text in the component leaves the value reached so far, so a blank vendor keeps the
    // one from the start settings.
    const auto fill = [](std::string& target, const std::string& value) {
        if (!value.empty())
            target = value;
    };
    fill(settings.name, info->GetPluginName());
    fill(settings.vendor, info->GetVendor());
    fill(settings.versionText, info->GetVersionText());
    fill(settings.folder, info->GetFolder());
    fill(settings.id, info->GetPluginId());
    if (info->HasSse())
        settings.saveSse = info->GetSse();
    return settings;
}

int PluginAudioOutputCount(CInstModule& module)
{
    int count = 0;
    for (int i = 0; i < module.GetOutputCount(); ++i) {
        const int kind = module.m_outputs[i]->GetType();
        count += kind == kKindMono || kind == kKindStream ? 1 : 0;
    }
    return count;
}

std::string WriteVstExportHeader(CArchive& ar, CInstModule& module, const PluginExportSettings& settings)
{
    PluginHeader header;
    auto* manager = dynamic_cast<CInstPresetManager*>(module.FindPresetManager());
    // Without a Preset Manager both counts stay at the header's default of 0.
    if (manager) {
        header.programs = static_cast<std::int16_t>(manager->GetProgramCount());
        header.parameters = static_cast<std::int16_t>(manager->CountParameters());
    }
    FillCommonFields(header, module, settings);
    header.id = settings.id;
    header.synth = settings.instrument ? 1 : 0;
    header.version = ParseVersionText(settings.versionText);
    header.Write(ar);
    WriteExportedModule(ar, module, settings.saveSse);
    return settings.name;
}

std::string WriteExeExportHeader(CArchive& ar, CInstModule& module, const PluginExportSettings& settings)
{
    ApplicationHeader header;
    FillCommonFields(header, module, settings);
    // Needs header.panelZoom, so FillCommonFields has to run first. The cast drops the fraction: a
    // width of 301 at zoom 1.5 gives 451.
    if (ModulePanelGui* panel = module.FindFrontPanelGui()) {
        header.panelWidth = static_cast<std::int32_t>(panel->GetPanelWidth() * header.panelZoom);
        header.panelHeight = static_cast<std::int32_t>(panel->GetPanelHeight() * header.panelZoom);
    }
    header.Write(ar);
    WriteExportedModule(ar, module, settings.saveSse);
    return settings.name;
}

std::vector<std::uint8_t> BuildPluginEntry(CInstModule& module, const PluginExportSettings& settings,
                                           bool compressed)
{
    CMemFile entry;
    if (compressed) {
        // The archive is closed before the bytes are taken from the memory file, so that nothing
        // is still to be written when they are copied out.
        SchematicArchive archive(&entry, false, true);
        WriteVstExportHeader(archive.GetArchive(), module, settings);
        archive.Close();
    } else {
        CArchive ar(&entry, CArchive::store);
        WriteVstExportHeader(ar, module, settings);
        ar.Close();
    }
    return entry.Bytes();
}

} // namespace korvane
