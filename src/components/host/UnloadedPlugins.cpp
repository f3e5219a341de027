/*
 * Walks a module tree depth first and gathers one message line for each plug-in component that
 * failed to load, all into a single vector passed down the recursion.
 */
#include "components/host/UnloadedPlugins.h"

#include "components/host/CInstVstPlugin.h"
#include "model/SchematicContainer.h"
#include "model/modules/CAttachedModule.h"
#include "model/modules/CInstModule.h"
#include "platform/EditorSettings.h"

namespace korvane {

namespace {

// For one component the lines of its submodule come first, then its own, then those of its
// attached module, so the result follows the container's order at each level.
void CollectUnloaded(CInstModule& module, std::vector<std::string>& lines)
{
    const SchematicContainer& container = *module.GetContainer();
    for (int i = 0; i < container.GetComponentCount(); ++i) {
        CInstCustom* component = container.GetComponent(i);
        if (component->IsModule())
            CollectUnloaded(static_cast<CInstModule&>(*component), lines);
        const auto* plugin = dynamic_cast<const CInstVstPlugin*>(component);
        // A failure counts only while there is no host; a component that has one is left out even
        // if LoadFailed is set.
        if (plugin && plugin->LoadFailed() && !plugin->GetHost())
            lines.push_back("the VST plugin \"" + plugin->GetFileName() +
                            "\" could not be loaded from the plug-ins folder \"" +
                            GetEditorSettings().m_pluginsFolder + "\"; its outputs stay silent");
        CAttachedModule* holder = component->HasAttachedModule() ? component->GetAttachedModuleHolder() : nullptr;
        if (holder && holder->GetModule())
            CollectUnloaded(*holder->GetModule(), lines);
    }
}

} // namespace

std::vector<std::string> UnloadedPluginLines(CInstModule& module)
{
    std::vector<std::string> lines;
    CollectUnloaded(module, lines);
    return lines;
}

} // namespace korvane
