// korvane schematic info|resave: a schematic stream on files.
//
// A schematic file holds the stream of a module tree as an exported plug-in stores it after its header: the bitmap
// store (i32 entry count, then per entry an i32 length and a PNG file), then the top module's record, beginning
// with its i16 type id 1. The file is either that plain stream or a schematic archive (the scrambled zip with the
// single entry "schematic.kvs") holding it. The stream carries no format version of its own: it is read with the
// current version (86) unless --version says otherwise.
#include "Commands.h"

#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "model/links/CLink.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/SchematicContainer.h"
#include "model/persistence/SchematicFile.h"
#include "registry/ComponentFactoryTable.h"

#include <cstdio>
#include <memory>
#include <optional>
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

void PrintModule(CInstModule& module, const std::string& indent)
{
    SchematicContainer& container = *module.GetContainer();
    std::printf("%smodule \"%s\" at (%d, %d), size %d x %d, %d inputs, %d outputs, %d components, %d links\n",
                indent.c_str(), module.m_caption.c_str(), module.m_x, module.m_y, module.GetWidth(),
                module.GetHeight(), module.GetInputCount(), module.GetOutputCount(), container.GetComponentCount(),
                container.GetLinkCount());
    for (int i = 0; i < container.GetComponentCount(); ++i) {
        CInstCustom& component = *container.GetComponent(i);
        std::printf("%s  [%d] type %d %s \"%s\" at (%d, %d)\n", indent.c_str(), i, component.GetTypeId(),
                    ClassName(component).c_str(), component.m_caption.c_str(), component.m_x, component.m_y);
        if (component.IsModule())
            PrintModule(static_cast<CInstModule&>(component), indent + "      ");
    }
    for (int i = 0; i < container.GetLinkCount(); ++i) {
        const CLink& link = *container.GetLink(i);
        std::printf("%s  link [%d].out%d -> [%d].in%d\n", indent.c_str(), link.GetStart()->GetOwner()->GetIndex(),
                    link.GetStart()->m_index, link.GetEnd()->GetOwner()->GetIndex(), link.GetEnd()->m_index);
    }
}

int Info(const std::string& path, int version)
{
    LoadedSchematic loaded = LoadSchematicFile(path, version);
    std::printf("schematic %s, %s, format version %d, %d bitmaps\n", path.c_str(),
                loaded.compressed ? "compressed" : "plain", version, loaded.synth->m_bitmapStore.GetSize());
    PrintModule(*loaded.top, "");
    if (loaded.unreadBytes != 0)
        std::printf("%llu bytes after the top module were not read\n",
                    static_cast<unsigned long long>(loaded.unreadBytes));
    return 0;
}

int Resave(const std::string& in, const std::string& out, int version)
{
    LoadedSchematic loaded = LoadSchematicFile(in, version);
    SaveSchematicFile(out, *loaded.synth, *loaded.top, loaded.compressed);
    return 0;
}

} // namespace

int RunSchematicCommand(const std::vector<std::string>& args)
{
    std::vector<std::string> rest = args;
    int version = GetFileVersion();
    if (rest.size() >= 3 && rest[1] == "--version") {
        try {
            version = std::stoi(rest[2]);
        } catch (const std::exception&) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        rest.erase(rest.begin() + 1, rest.begin() + 3);
    }
    if (rest.size() == 2 && rest[0] == "info")
        return Info(rest[1], version);
    if (rest.size() == 3 && rest[0] == "resave")
        return Resave(rest[1], rest[2], version);
    std::fputs(kUsage, stderr);
    return 2;
}
