/*
 * Holds one process-wide set of exporter pointers, replaced as a whole on registration, null
 * before it.
 */
#include "editor/ModuleExporters.h"

namespace korvane {

namespace {

ModuleExporters g_exporters;

} // namespace

void RegisterModuleExporters(const ModuleExporters& exporters)
{
    g_exporters = exporters;
}

const ModuleExporters& GetModuleExporters()
{
    return g_exporters;
}

} // namespace korvane
