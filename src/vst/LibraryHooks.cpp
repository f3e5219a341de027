/*
 * Runs both registrations in the initializer of a static local, which C++ executes once while
 * other threads arriving meanwhile wait for it.
 */
#include "vst/LibraryHooks.h"

#include "editor/ModuleExporters.h"
#include "factory/ComponentFamilies.h"
#include "vst/ModuleExport.h"

namespace korvane {

void RegisterLibraryHooks()
{
    static const bool registered = [] {
        RegisterComponentFamilies();
        RegisterModuleExporters({&ExportAsPlugin, &ExportAsApplication});
        return true;
    }();
    (void)registered;
}

} // namespace korvane
