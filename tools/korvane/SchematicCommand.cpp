// korvane schematic info|resave: a schematic stream on files.
//
// A schematic file holds the stream of a module tree as an exported plug-in stores it after its header: the bitmap
// store (i32 entry count, then per entry an i32 length and a PNG file), then the top module's record, beginning
// with its i16 type id 1. The file is either that plain stream or a schematic archive (the scrambled zip with the
// single entry "schematic.kvs") holding it. The stream carries no format version of its own: it is read with the
// current version (86) unless --version names another the loader knows (a whole number from 1 to 86; anything else
// is refused). info prints the module tree: each module's panel state and panel records, each component's pins with
// their connection kinds, the values of value components, what attached-module holders hold, and the links with
// their bend points. A read that leaves bytes after the top module (a file read with another version than it was
// written in, or other bytes after a design), or of a compressed file anything but one archive from its first byte to
// its last with one entry, fails both with status 1 and the same message: info after the tree it read, resave writing
// nothing. Neither command opens a sound card.
#include "Commands.h"

#include "CommandArguments.h"

#include "engine/CSynth.h"
#include "engine/NoDeviceMode.h"
#include "model/modules/CAttachedModule.h"
#include "model/modules/CInstModule.h"
#include "model/modules/ModulePanelGui.h"
#include "model/links/CLink.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/SchematicContainer.h"
#include "model/persistence/SchematicFile.h"
#include "model/persistence/UnreadText.h"
#include "registry/ComponentFactoryTable.h"
#include "registry/ConnectionKindName.h"
#include "platform/Array.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

using namespace korvane;

namespace {

constexpr const char* kUsage =
    "usage: korvane schematic info [--version N] FILE | korvane schematic resave [--version N] IN OUT\n";

std::string ClassName(CInstCustom& component)
{
    const ComponentClassEntry* entry = FindComponentClass(component.GetTypeId());
    return entry ? entry->className : "?";
}

// "in0 Float, in1 Poly \"Gate\"": each connector's number, kind and (when it has one) name.
template <typename Connectors>
std::string PinText(const char* direction, Connectors& connectors)
{
    std::string text;
    for (int i = 0; i < connectors.GetSize(); ++i) {
        const auto& connector = *connectors[i];
        text += (text.empty() ? "" : ", ") + std::string(direction) + std::to_string(i) + " " +
                ConnectionKindName(connector.GetType());
        if (!connector.m_name.empty())
            text += " \"" + EscapedText(connector.m_name) + "\"";
    }
    return text;
}

const char* PanelShown(CInstModule& module)
{
    ModulePanelGui* shown = module.GetShownPanel();
    if (!shown)
        return "none";
    if (!shown->IsPropertiesPanel())
        return "front panel";
    return module.GetFrontPanelGui() ? "properties panel over the front panel" : "properties panel";
}

void PrintModule(CInstModule& module, const std::string& indent);

void PrintComponentDetails(CInstCustom& component, const std::string& indent)
{
    const std::string pins = PinText("in", component.m_inputs) +
                             (component.m_inputs.GetSize() && component.m_outputs.GetSize() ? ", " : "") +
                             PinText("out", component.m_outputs);
    if (!pins.empty())
        std::printf("%s      pins: %s\n", indent.c_str(), pins.c_str());
    if (component.HasValueEdit()) {
        const std::unique_ptr<CStringArray> data = component.GetData();
        if (data && data->GetSize() > 0)
            std::printf("%s      value \"%s\"\n", indent.c_str(), EscapedText(data->GetAt(0)).c_str());
    }
    if (component.HasAttachedModule()) {
        CAttachedModule* holder = component.GetAttachedModuleHolder();
        CInstModule* attached = holder ? holder->GetModule() : nullptr;
        const std::size_t entries = holder ? holder->m_layout.size() / CAttachedModule::kLayoutValues : 0;
        if (!attached) {
            std::printf("%s      attached-module holder: nothing attached, %zu panel items laid out\n",
                        indent.c_str(), entries);
        } else {
            std::printf("%s      attached-module holder: %zu panel items laid out, holding\n", indent.c_str(),
                        entries);
            PrintModule(*attached, indent + "        ");
        }
    }
}

void PrintModule(CInstModule& module, const std::string& indent)
{
    SchematicContainer& container = *module.GetContainer();
    std::printf("%smodule \"%s\" at (%d, %d), size %d x %d, %d inputs, %d outputs, %d components, %d links\n",
                indent.c_str(), module.m_caption.c_str(), module.m_x, module.m_y, module.GetWidth(),
                module.GetHeight(), module.GetInputCount(), module.GetOutputCount(), container.GetComponentCount(),
                container.GetLinkCount());
    std::printf("%s  panel shown: %s; front-panel record %s; properties record %s", indent.c_str(),
                PanelShown(module), module.IsFrontPanelRecordOn() ? "on" : "off",
                module.IsPropertiesRecordOn() ? "on" : "off");
    if (module.m_syncId > 0)
        std::printf("; sync id %d", module.m_syncId);
    if (module.m_flags != 0)
        std::printf("; flags 0x%02x", module.m_flags);
    std::printf("\n");
    for (int i = 0; i < container.GetComponentCount(); ++i) {
        CInstCustom& component = *container.GetComponent(i);
        std::printf("%s  [%d] type %d %s \"%s\" at (%d, %d)\n", indent.c_str(), i, component.GetTypeId(),
                    ClassName(component).c_str(), component.m_caption.c_str(), component.m_x, component.m_y);
        PrintComponentDetails(component, indent);
        if (component.IsModule())
            PrintModule(static_cast<CInstModule&>(component), indent + "      ");
    }
    for (int i = 0; i < container.GetLinkCount(); ++i) {
        const CLink& link = *container.GetLink(i);
        std::printf("%s  link [%d].out%d -> [%d].in%d", indent.c_str(), link.GetStart()->GetOwner()->GetIndex(),
                    link.GetStart()->m_index, link.GetEnd()->GetOwner()->GetIndex(), link.GetEnd()->m_index);
        if (const CLinkPointList* points = link.GetPoints(); points && points->GetCount() > 0) {
            std::printf(" via");
            for (int p = 0; p < points->GetCount(); ++p)
                std::printf(" (%d, %d)", points->GetX(p), points->GetY(p));
        }
        std::printf("\n");
    }
}

// Whether the load read the whole file; if not, standard error says "FILE: N bytes after the top module were not
// read", or what the schematic archive of a compressed stream left (bytes before or after it, entries after the
// schematic in it).
bool ReadWhole(const std::string& path, const LoadedSchematic& loaded)
{
    const std::string archive = ArchiveUnreadText(loaded.archiveUnread);
    if (loaded.unreadBytes == 0 && archive.empty())
        return true;
    std::fflush(stdout);
    const std::string unread = loaded.unreadBytes > 0 ? UnreadBytesText(loaded.unreadBytes, "the top module") : archive;
    std::fprintf(stderr, "korvane schematic: %s: %s\n", path.c_str(), unread.c_str());
    return false;
}

// Prints the tree that was read; a read that left bytes after the top module then fails, saying so.
int Info(const std::string& path, int version)
{
    LoadedSchematic loaded = LoadSchematicFile(path, version, std::make_unique<CSynth>(), LoadingArchive::Unread::Told);
    std::printf("schematic %s, %s, format version %d, %d bitmaps\n", path.c_str(),
                loaded.compressed ? "compressed" : "plain", version, loaded.synth->m_bitmapStore.GetSize());
    PrintModule(*loaded.top, "");
    return ReadWhole(path, loaded) ? 0 : 1;
}

// Writes nothing for a read that left bytes after the top module: they would be lost.
int Resave(const std::string& in, const std::string& out, int version)
{
    LoadedSchematic loaded = LoadSchematicFile(in, version, std::make_unique<CSynth>(), LoadingArchive::Unread::Told);
    if (!ReadWhole(in, loaded))
        return 1;
    SaveSchematicFile(out, *loaded.synth, *loaded.top, loaded.compressed);
    return 0;
}

} // namespace

int RunSchematicCommand(const std::vector<std::string>& args)
{
    int version = GetFileVersion();
    std::vector<std::string> rest;
    try {
        // The versions the loader knows: the first stream format up to the current one.
        rest = ParseArguments(args, [&](const std::string& arg, const OptionValue& value) {
            if (arg != "--version")
                return false;
            version = WholeNumberWithin(value(), arg, 1, GetFileVersion());
            return true;
        });
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "korvane schematic: %s\n%s", e.what(), kUsage);
        return 2;
    }
    // Inspecting and resaving play nothing: the device components keep their selections without opening a sound
    // card.
    NoDeviceMode = true;
    if (rest.size() == 2 && rest[0] == "info")
        return Info(rest[1], version);
    if (rest.size() == 3 && rest[0] == "resave")
        return Resave(rest[1], rest[2], version);
    std::fputs(kUsage, stderr);
    return 2;
}
