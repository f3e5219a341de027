#include "ExportOrigins.h"

#include "platform/EditorSettings.h"
#include "vst/PluginExport.h"

using namespace korvane;

namespace {

enum class Origin { Option, Schematic, LastExport, Default };

// The first place that holds a value, in the order the export dialog fills its fields.
Origin OriginOf(bool given, const std::string& proposed, const std::string& last)
{
    if (given)
        return Origin::Option;
    if (!proposed.empty())
        return Origin::Schematic;
    return last.empty() ? Origin::Default : Origin::LastExport;
}

// One field of the line. A value taken over from the last export gets the advice, with what sharing it means.
struct Field {
    const char* name;
    const char* option;
    const char* byDefault;
    const char* shared;
};

std::string FieldText(const Field& field, Origin origin, const char* product)
{
    const std::string name = field.name;
    switch (origin) {
    case Origin::Option:
        return name + " from " + field.option;
    case Origin::Schematic:
        return name + " from the schematic";
    case Origin::LastExport:
        return name + " from the last export (every export without " + field.option + " reuses it" + field.shared +
               ": give each " + product + " its own with " + field.option + ")";
    case Origin::Default:
        break;
    }
    return name + " " + field.byDefault;
}

constexpr Field kName{"name", "--name", "by default", ""};
constexpr Field kId{"id", "--id", "new at random", ", and a host takes plug-ins that share an id for one plug-in"};

} // namespace

std::string ExportOriginsLine(CInstModule& module, bool app, bool nameGiven, bool idGiven)
{
    const EditorSettings& settings = GetEditorSettings();
    const PluginExportSettings proposal = ProposePluginExport(module);
    const char* product = app ? "application" : "plug-in";
    const std::string name = FieldText(
        kName, OriginOf(nameGiven, proposal.name, app ? settings.m_lastExeName : settings.m_lastPluginName), product);
    if (app)
        return name;
    return name + ", " + FieldText(kId, OriginOf(idGiven, proposal.id, settings.m_lastPluginsId), product);
}
