#pragma once
// The component type catalogue as constant data: one entry per registered type id, in id order, split into
// three tables by id range. Registration (ComponentTypeRegistry) turns every entry into a ComponentTypeRecord
// through the standard look builders. Everything here is constant-initialised, so the registry may read it
// while static initialisation is still running.
//
// An entry reads: id, caption, tags (status first, then "low" or "high", then group), look, input pins and
// output pins in connector index order, and extras. A pin is its kind with an optional label (the short text
// drawn beside a labelled input of a caption box), name (the connector's default name) and position; without a
// position it sits where its look puts it. Pins the look builds itself (converter, value, operator and function
// looks, module inputs and outputs) take their kinds from the entry's first pins.
#include "registry/ConnectionKind.h"
#include "registry/ShapeColour.h"

#include <cstdint>
#include <initializer_list>
#include <span>

namespace korvane::catalogue {

enum class LookKind : std::uint8_t {
    CaptionBox,   // AddCaptionBox: rows of pins, a title bar with the caption
    ModuleInput,  // NewModuleInputType
    ModuleOutput, // NewModuleOutputType
    Converter,    // NewConverterType
    Value,        // NewValueType: the editable value box
    Operator,     // NewOperatorType: the two-input operator circle
    Function,     // NewFunctionType: the one-input function box
    HandBuilt,    // bounds given, drawn by one of the schemes below
};

// How a hand-built block is drawn (all within its bounds; w and h are the bounds' width and height):
enum class Scheme : std::uint8_t {
    Plain,    // nothing: the component draws its block itself
    Panel,    // a rounded rectangle (1, 1, w - 4, h - 2) in the colour
    Bar,      // a 7 by 2 rectangle in the colour with the text in white, like a module input or output
    Circle,   // a circle (1, 1, diameter 2) in the colour, with an operator symbol or the text in the ink
    Label,    // a rounded bar (0, h / 2 - 0.8, w - 2, 1.6) in the colour with the text in the ink
    TitleBar, // a caption box's white title bar with the text in black, and no body
};

struct CatalogueBounds {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
};

struct Look {
    LookKind kind = LookKind::HandBuilt;
    int rows = 0;      // caption box: pin rows
    float width = 0;   // caption box: box width; value box: block width
    CatalogueBounds bounds{}; // hand-built
    Scheme scheme = Scheme::Plain;
    ShapeColour colour{}; // operator circle, function box, scheme colour
    ShapeColour ink{};    // operator symbol, function text, scheme text or symbol
    const char* symbol = ""; // operator symbol; the shape symbol of a hand-built circle ("" for none)

    constexpr Look Panel(ShapeColour fill) const { return Drawn(Scheme::Panel, fill, {}, ""); }
    constexpr Look Bar(ShapeColour fill) const { return Drawn(Scheme::Bar, fill, palette::White, ""); }
    constexpr Look Circle(ShapeColour fill, ShapeColour symbolInk, const char* shapeSymbol = "") const
    {
        return Drawn(Scheme::Circle, fill, symbolInk, shapeSymbol);
    }
    constexpr Look Label(ShapeColour fill, ShapeColour textInk) const
    {
        return Drawn(Scheme::Label, fill, textInk, "");
    }
    constexpr Look TitleBar() const { return Drawn(Scheme::TitleBar, palette::White, palette::Black, ""); }

private:
    constexpr Look Drawn(Scheme s, ShapeColour fill, ShapeColour textInk, const char* shapeSymbol) const
    {
        Look look = *this;
        look.scheme = s;
        look.colour = fill;
        look.ink = textInk;
        look.symbol = shapeSymbol;
        return look;
    }
};

constexpr Look CaptionBox(int rows, float width)
{
    Look look;
    look.kind = LookKind::CaptionBox;
    look.rows = rows;
    look.width = width;
    return look;
}
constexpr Look ModuleInput() { return {.kind = LookKind::ModuleInput}; }
constexpr Look ModuleOutput() { return {.kind = LookKind::ModuleOutput}; }
constexpr Look Converter() { return {.kind = LookKind::Converter}; }
constexpr Look Value(float width) { return {.kind = LookKind::Value, .width = width}; }
constexpr Look Operator(const char* symbol, ShapeColour circle, ShapeColour symbolInk)
{
    return {.kind = LookKind::Operator, .colour = circle, .ink = symbolInk, .symbol = symbol};
}
constexpr Look Function(ShapeColour box, ShapeColour textInk)
{
    return {.kind = LookKind::Function, .colour = box, .ink = textInk};
}
// A hand-built block, plain unless followed by its scheme, for example Bounds(-1, 0, 6, 4).Circle(...).
constexpr Look Bounds(float x, float y, float width, float height)
{
    return {.kind = LookKind::HandBuilt, .bounds = {x, y, width, height}};
}

struct CataloguePin {
    ConnectionKind kind = kKindNone;
    const char* label = "";
    const char* name = "";
    bool placed = false; // x and y given
    float x = 0;
    float y = 0;
    ConnectionKind furtherKind = kKindNone; // an input's further kind, kKindNone for none

    constexpr CataloguePin Label(const char* text) const
    {
        CataloguePin pin = *this;
        pin.label = text;
        return pin;
    }
    constexpr CataloguePin Name(const char* text) const
    {
        CataloguePin pin = *this;
        pin.name = text;
        return pin;
    }
    constexpr CataloguePin At(float px, float py) const
    {
        CataloguePin pin = *this;
        pin.placed = true;
        pin.x = px;
        pin.y = py;
        return pin;
    }
    constexpr CataloguePin FurtherKind(ConnectionKind further) const
    {
        CataloguePin pin = *this;
        pin.furtherKind = further;
        return pin;
    }
};

constexpr CataloguePin Pin(ConnectionKind kind) { return {.kind = kind}; }

struct CatalogueEditArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What an entry adds after its look and pins.
struct CatalogueExtra {
    const char* draws = nullptr; // the text the hand-built scheme draws; null for none
    bool hasEditArea = false;
    CatalogueEditArea editArea{};
    float growHeight = 0; // added to the look's height

    constexpr CatalogueExtra EditArea(int x, int y, int width, int height) const
    {
        CatalogueExtra extra = *this;
        extra.hasEditArea = true;
        extra.editArea = {x, y, width, height};
        return extra;
    }
};

constexpr CatalogueExtra Draws(const char* text) { return {.draws = text}; }
constexpr CatalogueExtra EditArea(int x, int y, int width, int height)
{
    return CatalogueExtra{}.EditArea(x, y, width, height);
}
constexpr CatalogueExtra GrowHeight(float by) { return {.growHeight = by}; }

struct CatalogueEntry {
    std::int16_t id;
    const char* caption;
    std::initializer_list<const char*> tags;
    Look look;
    std::initializer_list<CataloguePin> inputs;
    std::initializer_list<CataloguePin> outputs;
    CatalogueExtra extra{};
};

// The three tables, each in ascending id order.
std::span<const CatalogueEntry> CatalogueIds1To140();
std::span<const CatalogueEntry> CatalogueIds141To299();
std::span<const CatalogueEntry> CatalogueIds300To621();

} // namespace korvane::catalogue
