/*
 * Turns a ModuleTable into live engine components and supplies the writers for their stored
 * values. A writer captures its arguments and writes nothing until Fill reaches its row; the bytes
 * then go through a memory file into the component's own LoadData, so field order and widths must
 * match what that reads. BuildModule makes the outer module, and Fill creates the components,
 * descends into sub-modules and adds the links last, once the pins exist. A missing class or pin
 * ends the build with an exception.
 */
#include "ModuleTable.h"

#include "drawing/GuiObjectPayload.h"
#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/links/CLink.h"
#include "platform/MemFile.h"
#include "registry/ComponentTypeRecord.h"

#include <stdexcept>

namespace korvane::tools {

namespace {

// The values written when a value component has no attached module: the flag byte and "no holder".
void NoAttachedModule(CArchive& ar)
{
    // These two bytes stand between the width and the value in the float, int and string payloads;
    // without them the value would be read from the wrong place.
    ar << static_cast<std::uint8_t>(0) << static_cast<std::uint8_t>(0);
}

// The component takes the payload through its own LoadData at the current format version.
void LoadPayload(CInstCustom& component, const PayloadWriter& payload)
{
    CMemFile file(256);
    {
        CArchive store(&file, CArchive::store);
        payload(store);
        // The archive is closed before the file is read, so that buffered bytes have reached it;
        // the rewind below is needed because writing leaves the position at the end.
        store.Close();
    }
    file.SeekToBegin();
    CArchive load(&file, CArchive::load);
    component.LoadData(load, GetFileVersion());
}

// A row number outside the list throws from at(). A missing pin gives a message such as
// "EditControl: no pin for the link 1.0->0.1".
void AddLink(CInstModule& module, const std::vector<CInstCustom*>& components, const LinkRow& row)
{
    CInstCustom* from = components.at(static_cast<std::size_t>(row.from));
    CInstCustom* to = components.at(static_cast<std::size_t>(row.to));
    OutputConnector* start = from->GetOutputConnector(static_cast<std::int16_t>(row.output));
    InputConnector* end = to->GetInputConnector(static_cast<std::int16_t>(row.input));
    if (!start || !end)
        throw std::runtime_error(module.GetCaption() + ": no pin for the link " + std::to_string(row.from) + "." +
                                 std::to_string(row.output) + "->" + std::to_string(row.to) + "." +
                                 std::to_string(row.input));
    auto link = std::make_unique<CLink>(&module);
    link->SetStart(start);
    link->SetEnd(end);
    for (const auto& [x, y] : row.bends)
        link->EnsurePoints().Append(x, y);
    module.GetContainer()->AddLink(std::move(link));
}

} // namespace

PayloadWriter ModuleInput(int kind, int flags)
{
    // Captured by value, since the writer runs long after this call has returned. The kind takes
    // one byte here but four in ModuleOutput, so the two are not interchangeable.
    return [=](CArchive& ar) {
        ar << static_cast<std::uint8_t>(kind) << static_cast<std::uint8_t>(flags) << std::string();
    };
}

PayloadWriter ModuleOutput(int kind, int flags)
{
    return [=](CArchive& ar) { ar << static_cast<std::int32_t>(kind) << static_cast<std::uint8_t>(flags); };
}

PayloadWriter WirelessInput(int kind, int flags, int orderIndex)
{
    return [=](CArchive& ar) {
        ar << static_cast<std::uint8_t>(kind) << static_cast<std::uint8_t>(flags)
           << static_cast<std::int16_t>(orderIndex);
    };
}

PayloadWriter ModuleGui(float first, float second, int width, int height, int edges, std::array<float, 4> rect,
                        int visible)
{
    return [=](CArchive& ar) {
        GuiObjectPayload view;
        view.m_x = first;
        view.m_y = second;
        view.m_moduleWidth = width;
        view.m_moduleHeight = height;
        view.m_edgeFlags = static_cast<std::uint8_t>(edges);
        view.m_panelX = rect[0];
        view.m_panelY = rect[1];
        view.m_panelWidth = rect[2];
        view.m_panelHeight = rect[3];
        view.m_visible = static_cast<std::uint8_t>(visible);
        view.SaveData(ar);
    };
}

PayloadWriter FloatValue(float value, float width)
{
    return [=](CArchive& ar) {
        ar << width;
        NoAttachedModule(ar);
        ar << value;
    };
}

PayloadWriter IntValue(int value, float width)
{
    return [=](CArchive& ar) {
        ar << width;
        NoAttachedModule(ar);
        ar << static_cast<std::int32_t>(value);
    };
}

PayloadWriter StringValue(const std::string& value, float width)
{
    return [=](CArchive& ar) {
        ar << width;
        NoAttachedModule(ar);
        ar << value;
    };
}

PayloadWriter Text(const std::string& text)
{
    return [=](CArchive& ar) { ar << text; };
}

PayloadWriter Byte(int value)
{
    return [=](CArchive& ar) { ar << static_cast<std::uint8_t>(value); };
}

PayloadWriter Bytes(std::vector<std::uint8_t> bytes)
{
    // Writes the bare bytes with no count in front: {0, 0, 160} becomes exactly three bytes.
    return [=](CArchive& ar) {
        for (std::uint8_t byte : bytes)
            ar << byte;
    };
}

PayloadWriter Int32(int value)
{
    return [=](CArchive& ar) { ar << static_cast<std::int32_t>(value); };
}

PayloadWriter Router(int count, int kind)
{
    return [=](CArchive& ar) { ar << static_cast<std::int32_t>(count) << static_cast<std::int32_t>(kind); };
}

namespace {

void Fill(CSynth& synth, CInstModule& module, const ModuleTable& table)
{
    module.SetCaption(table.caption);
    module.SetZoom(table.zoom);
    module.m_width = table.width;
    module.m_height = table.height;
    module.m_syncId = table.syncId;
    std::vector<CInstCustom*> components;
    for (const ComponentRow& row : table.components) {
        CInstCustom* component = module.ComponentFactory(&synth, &module, row.typeId, row.x, row.y);
        if (!component)
            throw std::runtime_error(table.caption + ": no class for type id " + std::to_string(row.typeId));
        // The container takes ownership; the raw pointer is kept for the links below.
        module.GetContainer()->AddComponent(std::unique_ptr<CInstCustom>(component));
        component->SetCaption(row.caption);
        if (row.payload)
            LoadPayload(*component, row.payload);
        // Filling the sub-module before the parent's links gives it the pins they refer to. The
        // cast relies on a row with a table having the module type id.
        if (row.module)
            Fill(synth, static_cast<CInstModule&>(*component), *row.module);
        // Every row adds one entry, so positions here equal the row numbers used by the links.
        components.push_back(component);
    }
    // Must come before the links, which look up pins by number.
    module.LayoutConnectors();
    module.UpdateInputConnectorKinds();
    module.UpdateOutputConnectorKinds();
    for (const LinkRow& row : table.links)
        AddLink(module, components, row);
    module.LayoutConnectors();
}

} // namespace

std::unique_ptr<CInstModule> BuildModule(CSynth& synth, const ModuleTable& table)
{
    // If Fill throws, the unique_ptr destroys the half-built module.
    auto module = std::make_unique<CInstModule>(&synth, nullptr, GetComponentTypeRecord(kModuleTypeId), table.x,
                                                table.y);
    Fill(synth, *module, table);
    return module;
}

} // namespace korvane::tools
