#pragma once
// The exporters behind the component handle's export commands. They belong to the plug-in shell, above the editor:
// every program that offers the export registers them at start, and the handle reaches them only through here.
namespace korvane {

class CInstModule;

struct ModuleExporters {
    // Each exports the module and answers the exporter's result code; null while none is registered.
    int (*plugin)(CInstModule& module) = nullptr;
    int (*application)(CInstModule& module) = nullptr;
};

void RegisterModuleExporters(const ModuleExporters& exporters);
const ModuleExporters& GetModuleExporters();

} // namespace korvane
