#pragma once
// A module written down as a table: its settings, its components in container order with their stored values,
// and its links. The built-in control modules are such tables; BuildModule turns one into a real module.
#include "model/modules/CInstModule.h"
#include "platform/Archive.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace korvane::tools {

struct ModuleTable;

// Writes a component's payload as its own SaveData would.
using PayloadWriter = std::function<void(CArchive&)>;

struct ComponentRow {
    int typeId;
    std::string caption;
    int x, y;
    // The stored values (null: the component has none, or keeps what it is made with).
    PayloadWriter payload = nullptr;
    // For a sub-module (type id 1): its table.
    const ModuleTable* module = nullptr;
};

struct LinkRow {
    int from, output, to, input;
    std::vector<std::pair<int, int>> bends = {};
};

struct ModuleTable {
    std::string caption;
    int x = 0, y = 0;
    float zoom = 8.0f;
    int width = 0, height = 0;
    std::int16_t syncId = 0;
    std::vector<ComponentRow> components;
    std::vector<LinkRow> links;
};

// ---- Payload writers ----
PayloadWriter ModuleInput(int kind, int flags);
PayloadWriter ModuleOutput(int kind, int flags);
PayloadWriter WirelessInput(int kind, int flags, int orderIndex);
// A Module GUI: its two leading floats, the panel's module size, edge flags, panel rectangle and visibility.
PayloadWriter ModuleGui(float first, float second, int width, int height, int edges,
                        std::array<float, 4> rect, int visible);
PayloadWriter FloatValue(float value, float width);
PayloadWriter IntValue(int value, float width);
PayloadWriter StringValue(const std::string& value, float width);
PayloadWriter Text(const std::string& text);
PayloadWriter Byte(int value);
PayloadWriter Bytes(std::vector<std::uint8_t> bytes);
PayloadWriter Int32(int value);
// Multiplexer and Selector: the connector count and the kind.
PayloadWriter Router(int count, int kind);

// The module made from the table in the engine (no parent). A link whose pins do not exist is an error.
std::unique_ptr<CInstModule> BuildModule(CSynth& synth, const ModuleTable& table);

// The five tables by resource number (184 to 188).
const ModuleTable& ControlModule(int number);

} // namespace korvane::tools
