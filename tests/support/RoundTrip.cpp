/*
 * Takes a design through one of four routes (saved file, archive, editor paste, exported plug-in)
 * and points m_design at the module that came out. The constructor picks the route, and each route
 * fills the members that own its copy: the loaded schematic, the editor session and host, or the
 * plug-in and its host. m_design only points into them, so it is valid no longer than the
 * RoundTripCopy.
 */
#include "support/RoundTrip.h"

#include "editor/CSchematicWnd.h"
#include "editor/host/EditorClipboard.h"
#include "editor/host/EditorFrame.h"
#include "editor/host/EditorHost.h"
#include "model/SchematicContainer.h"
#include "model/modules/CInstModule.h"
#include "model/persistence/SchematicFile.h"
#include "platform/Archive.h"
#include "vst/CPluginEffect.h"
#include "vst/PluginExport.h"
#include "vst/PluginMain.h"

#include <stdexcept>

namespace korvane::test {

namespace {

CInstModule& FirstModule(CInstModule& top)
{
    // The design must be component 0 of the top module; an empty container or a component of
    // another type throws, so a badly built test stops here and not on a null pointer later.
    SchematicContainer& container = *top.GetContainer();
    auto* design = container.GetComponentCount() > 0 ? dynamic_cast<CInstModule*>(container.GetComponent(0))
                                                      : nullptr;
    if (!design)
        throw std::logic_error("RoundTripCopy: the top module holds no design module first");
    return *design;
}

} // namespace

const char* RouteName(RoundTripRoute route)
{
    switch (route) {
    case RoundTripRoute::File:
        return "file";
    case RoundTripRoute::Archive:
        return "archive";
    case RoundTripRoute::Paste:
        return "paste";
    case RoundTripRoute::Package:
        return "package";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

RoundTripCopy::RoundTripCopy(CSynth& synth, CInstModule& top, RoundTripRoute route)
{
    const std::string path = m_folder / "design.kvs";
    switch (route) {
    case RoundTripRoute::File:
    case RoundTripRoute::Archive:
        // The file and archive routes differ only in this flag; both are read back by the same
        // Open.
        SaveSchematicFile(path, synth, top, route == RoundTripRoute::Archive);
        Open(path);
        break;
    case RoundTripRoute::Paste:
        SaveSchematicFile(path, synth, top, false);
        Paste(path);
        break;
    case RoundTripRoute::Package:
        Export(top);
        break;
    }
}

RoundTripCopy::~RoundTripCopy()
{
    // The plug-in and the editor go before what they run on.
    m_plugin.reset();
    // The editor host is released here explicitly, while the session it was created under still
    // exists.
    m_host.reset();
}

void RoundTripCopy::Open(const std::string& path)
{
    m_loaded = std::make_unique<LoadedSchematic>(LoadDesignFile(path, GetFileVersion()));
    m_design = &FirstModule(*m_loaded->top);
}

// As a user pastes: the design opened in the editor, the design module selected, copied and pasted beside it.
void RoundTripCopy::Paste(const std::string& path)
{
    // The session comes first because the host and its frame are created under it.
    m_session = std::make_unique<HeadlessSession>();
    m_host = std::make_unique<EditorHost>();
    m_host->Open(path);
    if (!m_host->CreateFrame({0, 0, 900, 600}))
        throw std::runtime_error("RoundTripCopy: no editor frame");
    // Lets messages queued by creating the frame be handled before the selection and clipboard
    // work on its window.
    m_session->System().PumpMessages();
    CSchematicWnd& window = m_host->GetFrame()->GetSchematicWindow();
    window.GetModifier().SetSelected(ComponentHandle(&FirstModule(m_host->GetTopModule())), true);
    EditorClipboard& clipboard = *m_host->GetClipboard();
    // The short circuit means a failed copy is never followed by a paste, which could otherwise
    // insert older clipboard content.
    if (!clipboard.Copy(window) || !clipboard.Paste(window))
        throw std::runtime_error("RoundTripCopy: the design did not paste");
    m_session->System().PumpMessages();
    SchematicContainer& container = *m_host->GetTopModule().GetContainer();
    // The pasted module is taken to be the last component, since the original stays at index 0.
    // The cast gives null if that component is not a module.
    m_design = dynamic_cast<CInstModule*>(container.GetComponent(container.GetComponentCount() - 1));
}

// As a host loads the exported plug-in: the package's schematic entry read into a plug-in object.
void RoundTripCopy::Export(CInstModule& top)
{
    const std::vector<std::uint8_t> bytes = BuildPluginEntry(top, {}, false);
    // Plug-in mode starts after the export is built and before the effect is created, so the entry
    // is written in the mode the caller was in and only the loading runs as a plug-in.
    m_pluginMode = std::make_unique<PluginModeScope>();
    // Created before the effect, whose constructor is given the host's callback.
    m_vstHost = std::make_unique<FakeVstHost>();
    CMemFile stream(bytes.data(), bytes.size());
    const auto [programs, parameters] = ReadHostCounts(stream);
    m_plugin = std::make_unique<CPluginEffect>(&FakeVstHost::Master, programs, parameters, stream, "");
    // The exported module is looked up again inside the plug-in's own top module, so m_design is
    // the loaded copy and not the module passed in.
    m_design = &FirstModule(*m_plugin->GetTopModule());
}

} // namespace korvane::test
