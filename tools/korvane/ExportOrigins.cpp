#include "ExportOrigins.h"

#include "platform/EditorSettings.h"
#include "vst/PluginExport.h"

using namespace korvane;

namespace {

enum class Origin { Option, Schematic, LastExport, Default };

// The first place that holds a value, in the order the export dialog fills its fields: the option, the schematic,
// the last export's value when the settings keep one, else the dialog's default.
Origin OriginOf(bool given, const std::string& proposed, bool lastKept)
{
    if (given)
        return Origin::Option;
    if (!proposed.empty())
        return Origin::Schematic;
    return lastKept ? Origin::LastExport : Origin::Default;
}

// One field of the line. A value taken over from the last export says so; where each product should have its own
// value, with the advice and what sharing it means.
struct Field {
    const char* name;
    const char* option;
    const char* byDefault;
    const char* shared;
    bool ownPerProduct;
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
               (field.ownPerProduct ? ": give each " + std::string(product) + " its own with " + field.option : "") +
               ")";
    case Origin::Default:
        break;
    }
    return name + " " + field.byDefault;
}

constexpr Field kName{"name", "--name", "by default", "", true};
constexpr Field kVendor{"vendor", "--vendor", "by default", "", false};
constexpr Field kId{"id", "--id", "new at random", ", and a host takes plug-ins that share an id for one plug-in",
                    true};

} // namespace

std::string ExportOriginsLine(CInstModule& module, bool app, bool nameGiven, bool vendorGiven, bool idGiven)
{
    const EditorSettings& settings = GetEditorSettings();
    const PluginExportSettings proposal = ProposePluginExport(module);
    const char* product = app ? "application" : "plug-in";
    const std::string& lastName = app ? settings.m_lastExeName : settings.m_lastPluginName;
    // The vendor always has a value ("Last Vendor Name" starts as the dialog's default); every export keeps the
    // vendor it used together with its name, so a kept name of either kind tells that one did.
    const bool vendorKept = !settings.m_lastPluginName.empty() || !settings.m_lastExeName.empty();
    const std::string line =
        FieldText(kName, OriginOf(nameGiven, proposal.name, !lastName.empty()), product) + ", " +
        FieldText(kVendor, OriginOf(vendorGiven, proposal.vendor, vendorKept), product);
    if (app)
        return line;
    return line + ", " + FieldText(kId, OriginOf(idGiven, proposal.id, !settings.m_lastPluginsId.empty()), product);
}
