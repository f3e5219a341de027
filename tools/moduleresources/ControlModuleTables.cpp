// The five built-in control modules, component by component as the program carries them: the edit control, the
// colour control, the push button, the check box and the drop list, with the "Label" sub-module that four of them
// share.
#include "ModuleTable.h"

#include <stdexcept>

namespace korvane::tools {

namespace {

// These numbers go into the stored payloads as they are, through ModuleInput, ModuleOutput,
// WirelessInput and Router, so a changed value changes what the component loads.
constexpr int kString = 1, kInt = 3, kView = 7, kTrigger = 9, kColour = 13, kBoolean = 15;

// Type ids of the components the modules hold.
enum : int {
    // Fill hands these ids to the module's ComponentFactory, and an id that yields no component
    // stops the build with an exception.
    kModule = 1,
    kFloat = 11,
    kModuleGui = 16,
    kInt32 = 29,
    kFilledRoundRect = 53,
    kFloatToArea = 54,
    kLine = 62,
    kMouseArea = 65,
    kTranslate = 84,
    kStringValue = 88,
    kMouseLDown = 89,
    kIntSwitch = 93,
    kText = 96,
    kRoundRect = 98,
    kStringSampleAndHold = 104,
    kRedraw = 132,
    kSelector = 137,
    kAllIn = 138,
    kAllOut = 139,
    kMultiplexer = 149,
    kColourDialog = 171,
    kEditControl = 193,
    kPen = 214,
    kStringFormat = 216,
    kDropListControl = 237,
    kNot = 256,
    kStringEquals = 314,
    kWirelessIn = 402,
    kColourSwitch = 404,
};

// With a null payload Fill skips LoadPayload, so the component keeps the values its factory gave
// it.
ComponentRow Plain(int typeId, int x, int y)
{
    return {typeId, "", x, y, nullptr};
}

ComponentRow Stored(int typeId, int x, int y, PayloadWriter payload, std::string caption = {})
{
    return {typeId, std::move(caption), x, y, std::move(payload)};
}

// The row keeps a pointer to the table, not a copy, so the table must outlive every use of the
// row. That is why the callers pass function-local statics. The caption is copied here, and Fill
// sets it again from the table when it fills the sub-module.
ComponentRow Sub(const ModuleTable& module, int x, int y)
{
    return {kModule, module.caption, x, y, nullptr, &module};
}

ComponentRow In(int x, int y, int kind, int flags, std::string caption = {})
{
    return Stored(kAllIn, x, y, ModuleInput(kind, flags), std::move(caption));
}

ComponentRow Out(int x, int y, int kind, int flags, std::string caption = {})
{
    return Stored(kAllOut, x, y, ModuleOutput(kind, flags), std::move(caption));
}

// Kind, flags and caption are fixed; the order index is what differs between the modules: 0 in
// ColourControl, 1 in EditControl, 2 in the Button and in Drop List, 3 in CheckBox.
ComponentRow Properties(int x, int y, int orderIndex)
{
    return Stored(kWirelessIn, x, y, WirelessInput(kView, 0, orderIndex), "Properties");
}

// The edge flags (7) and the visibility (1) are the same for all the panels here. The rectangle is
// given as x, y, width, height.
ComponentRow Gui(int x, int y, float first, float second, int width, int height, std::array<float, 4> rect)
{
    return Stored(kModuleGui, x, y, ModuleGui(first, second, width, height, 7, rect, 1));
}

// The value comes before the width here, but the payload stores them the other way round: F(48,
// 14, 1.8f, 5.0f) sits at 48, 14 and writes width 5, then value 1.8.
ComponentRow F(int x, int y, float value, float width)
{
    return Stored(kFloat, x, y, FloatValue(value, width));
}

ComponentRow S(int x, int y, const std::string& value, float width)
{
    return Stored(kStringValue, x, y, StringValue(value, width));
}

// The table's x, y and syncId stay 0. A sub-module's place comes from the x and y of its Sub row
// in the parent.
ModuleTable SubModule(std::string caption, float zoom, int width, int height)
{
    ModuleTable table;
    table.caption = std::move(caption);
    table.zoom = zoom;
    table.width = width;
    table.height = height;
    return table;
}

// Zoom 8 and width 8 are common to the five top modules. Unlike in a sub-module, x and y count
// here, because BuildModule passes them to the outer module.
ModuleTable TopModule(std::string caption, int x, int y, int height, std::int16_t syncId)
{
    ModuleTable table = SubModule(std::move(caption), 8.0f, 8, height);
    table.x = x;
    table.y = y;
    table.syncId = syncId;
    return table;
}

// ---- The shared "Label" sub-module ----

ModuleTable MakeLabel()
{
    // Links name components by their zero-based row in this list, so inserting, removing or moving
    // a row means renumbering the links. The view reaches Text (row 3) through the Multiplexer
    // (row 13) and by no other link. The label string (row 5) goes to Text and also through String
    // Equals and Not into the Multiplexer's input 0, so the string has a say in whether the text
    // is drawn.
    ModuleTable m = SubModule("Label", 8.0f, 13, 6);
    m.components = {
        Gui(22, 4, 0.0f, 0.0f, 13, 6, {1.0f, 1.0f, 9.0f, 2.0f}),
        Plain(kFloatToArea, 60, 6),
        F(48, 14, 1.8f, 5.0f),
        Plain(kText, 77, 4),
        F(48, 10, 0.3f, 5.0f),
        In(5, 26, kString, 0),
        S(65, 40, "0,left,top", 10.0f),
        S(65, 35, "Arial,1.1", 10.0f),
        S(69, 17, ":", 1.0f),
        Plain(kStringEquals, 12, 17),
        Plain(kNot, 35, 17),
        S(65, 30, "White", 10.0f),
        In(5, 8, kView, 1),
        Stored(kMultiplexer, 40, 4, Router(2, kView)),
    };
    // Each link reads from, output, to, input: {5, 0, 3, 3} joins output 0 of the string input to
    // input 3 of Text. The ":" of row 8 goes to that same input, after the label string, and
    // AddLink keeps the order written here.
    m.links = {{0, 1, 1, 2},  {2, 0, 1, 3},   {1, 0, 3, 1},  {4, 0, 1, 1},  {5, 0, 3, 3},
               {6, 0, 3, 5},  {7, 0, 3, 4},   {8, 0, 3, 3},  {5, 0, 9, 0},  {9, 0, 10, 0},
               {11, 0, 3, 2}, {10, 0, 13, 0}, {12, 0, 0, 0}, {0, 0, 13, 1}, {13, 1, 3, 0}};
    return m;
}

// One table serves the four modules that show a label. Sharing it is harmless to the built
// modules, since Fill makes new components from it each time.
const ModuleTable& Label()
{
    static const ModuleTable label = MakeLabel();
    return label;
}

// ---- 184 "EditControl" ----

ModuleTable MakeEditBox()
{
    // The string comes in at row 7, passes through the edit control (row 4) and leaves from its
    // output 1 to row 3. The view goes from the panel to the filled rectangle and from there to
    // the edit control. The area (row 1) feeds both, so they share one set of bounds.
    ModuleTable m = SubModule("Edit Box", 8.0f, 13, 6);
    m.components = {
        Gui(17, 5, 4.0f, 0.0f, 13, 6, {1.0f, 1.0f, 9.0f, 2.0f}),
        Plain(kFloatToArea, 30, 6),
        F(24, 22, 1.8f, 4.0f),
        Out(76, 10, kString, 0),
        Stored(kEditControl, 59, 6, Text("12")),
        Plain(kFilledRoundRect, 44, 6),
        F(31, 29, 0.0f, 3.0f),
        In(3, 18, kString, 0),
        F(12, 22, 0.1f, 5.0f),
        F(22, 41, 0.0f, 10.0f),
        In(3, 7, kView, 0),
        S(39, 27, "White", 10.0f),
        S(44, 32, "Black", 10.0f),
    };
    // The fifth member lists bend points: the link from the panel to the rectangle turns at 32, 5.
    // Row 11 supplies "White" to both the edit control and the rectangle, so one change recolours
    // both.
    m.links = {{0, 1, 1, 2},  {2, 0, 1, 3}, {4, 1, 3, 0},  {6, 0, 5, 3},  {0, 0, 5, 0, {{32, 5}}},
               {1, 0, 5, 1},  {1, 0, 4, 1, {{47, 4}}},      {5, 0, 4, 0},  {7, 0, 4, 5}, {8, 0, 1, 1},
               {9, 0, 0, 2},  {10, 0, 0, 0}, {11, 0, 4, 4}, {11, 0, 5, 2}, {12, 0, 4, 3}};
    return m;
}

ModuleTable MakeEditControl()
{
    // Static because Sub stores its address; an ordinary local would leave the returned table with
    // a dangling pointer.
    static const ModuleTable editBox = MakeEditBox();
    ModuleTable m = TopModule("EditControl", 55, 23, 6, 3);
    m.components = {
        Sub(editBox, 38, 6), In(4, 9, kString, 0), Out(71, 7, kString, 0), In(4, 27, kString, 0),
        Properties(17, 16, 1), Sub(Label(), 38, 24),
    };
    // A sub-module's pin numbers in these links match the y order of its In rows, not their row
    // order. The Edit Box has its view input at y 7 and its string input at y 18, so Properties
    // goes to pin 0 and the string to pin 1, although the string row comes first in its table.
    // Moving an In row past another can therefore redirect a link.
    m.links = {{1, 0, 0, 1}, {0, 0, 2, 0}, {4, 0, 0, 0}, {4, 0, 5, 0}, {3, 0, 5, 1}};
    return m;
}

// ---- 185 "ColourControl" ----

ModuleTable MakeColour()
{
    // A press on the filled rectangle goes through Mouse Area and Mouse LDown (output 2) to the
    // colour dialog (row 7), which also takes the 255 of row 10. The colour from outside (row 15)
    // and the dialog's colour meet in the Colour Switch (row 16), whose output fills the
    // rectangle.
    ModuleTable m = SubModule("Colour", 8.0f, 13, 6);
    m.components = {
        Gui(17, 5, 4.0f, 0.0f, 6, 6, {1.0f, 1.0f, 2.0f, 2.0f}),
        Plain(kFloatToArea, 30, 6),
        F(24, 22, 1.8f, 4.0f),
        F(12, 22, 0.1f, 5.0f),
        F(22, 41, 0.0f, 10.0f),
        Plain(kMouseArea, 57, 24),
        Plain(kMouseLDown, 67, 24),
        Stored(kColourDialog, 76, 28, Bytes({0, 0, 160})),
        Out(90, 30, kColour, 0, "Colour"),
        Plain(kFilledRoundRect, 61, 7),
        Stored(kInt32, 55, 39, IntValue(255, 10.0f), "Alpha Blend (0-255)"),
        S(34, 29, "White,0.18", 10.0f),
        Plain(kRoundRect, 44, 13),
        F(40, 35, 0.5f, 10.0f),
        In(5, 7, kView, 0),
        In(5, 2, kColour, 0),
        Stored(kColourSwitch, 53, 12, Byte(1)),
    };
    // Both dialog outputs, 0 and 1, are linked to the module's output and to input 1 of the
    // switch, so those two targets need changing together. The incoming colour is linked to the
    // switch alone and does not reach the output.
    m.links = {{0, 1, 1, 2},   {2, 0, 1, 3},  {3, 0, 1, 1},   {4, 0, 0, 2},   {9, 0, 5, 0, {{67, 18}, {54, 22}}},
               {5, 0, 6, 0},   {6, 2, 7, 0},  {10, 0, 7, 1},  {7, 0, 8, 0},   {0, 0, 9, 0, {{32, 5}}},
               {1, 0, 9, 1},   {1, 0, 5, 1},  {0, 0, 12, 0},  {1, 0, 12, 1},  {11, 0, 12, 2},
               {13, 0, 12, 3}, {13, 0, 9, 3}, {14, 0, 0, 0},  {7, 0, 16, 1, {{82, 24}, {55, 19}}},
               {16, 0, 9, 2},  {15, 0, 16, 0}, {7, 1, 8, 0},  {7, 1, 16, 1}};
    return m;
}

ModuleTable MakeColourControl()
{
    static const ModuleTable colour = MakeColour();
    ModuleTable m = TopModule("ColourControl", 38, 23, 6, 1);
    m.components = {
        Sub(colour, 38, 6), In(3, 7, kColour, 1), Out(71, 7, kColour, 0), In(3, 25, kString, 0),
        Properties(20, 15, 0), Sub(Label(), 38, 22),
    };
    // The pins are the reverse of EditControl's: inside Colour the colour input lies at y 2 and
    // the view input at y 7, so the colour goes to pin 0 and Properties to pin 1.
    m.links = {{0, 0, 2, 0}, {4, 0, 0, 1}, {4, 0, 5, 0}, {3, 0, 5, 1}, {1, 0, 0, 0}};
    return m;
}

// ---- 186 "PushButton" ----

ModuleTable MakeButton()
{
    // Properties is held inside this sub-module, so PushButton needs no view link of its own. The
    // view passes from the panel to the filled rectangle, then to the caption text and the mouse
    // area; a press leaves from output 2 of Mouse LDown to the trigger output.
    ModuleTable m = SubModule("Button", 6.910311f, 12, 4);
    m.components = {
        Gui(17, 5, 10.0f, 0.0f, 8, 4, {1.0f, 1.0f, 4.0f, 2.0f}),
        Plain(kFloatToArea, 30, 6),
        F(24, 22, 1.8f, 4.0f),
        Plain(kFilledRoundRect, 44, 6),
        F(31, 29, 0.0f, 3.0f),
        In(3, 18, kString, 0),
        F(12, 22, 0.1f, 5.0f),
        F(22, 41, 0.0f, 10.0f),
        Properties(3, 7, 2),
        Out(100, 20, kTrigger, 1),
        Plain(kRoundRect, 50, 19),
        Plain(kPen, 51, 34),
        F(37, 52, 0.125f, 10.0f),
        Plain(kText, 95, 37),
        S(90, 61, "nowrap,center,center", 10.0f),
        S(72, 64, "Arial,1.1", 10.0f),
        Plain(kFloatToArea, 76, 36),
        F(61, 49, 0.21f, 5.0f),
        Plain(kMouseArea, 76, 14),
        Plain(kMouseLDown, 89, 14),
        S(32, 18, "White", 10.0f),
        S(33, 46, "(255:64:64:64)", 11.0f),
    };
    // Two areas use the same 1.8 of row 2 but differ at input 1: 0.1 for the button's shape and
    // 0.21 for its text. Row 21 colours both the pen and the text.
    m.links = {{2, 0, 1, 3},   {1, 0, 3, 1},   {6, 0, 1, 1},   {1, 0, 10, 1},  {12, 0, 11, 1},
               {11, 0, 10, 2}, {15, 0, 13, 4}, {14, 0, 13, 5}, {3, 0, 13, 0},  {8, 0, 0, 0},
               {7, 0, 0, 2},   {0, 0, 3, 0, {{32, 5}}},        {0, 1, 1, 2},   {0, 1, 16, 2},
               {16, 0, 13, 1}, {2, 0, 16, 3},  {17, 0, 16, 1}, {5, 0, 13, 3},  {1, 0, 18, 1},
               {3, 0, 18, 0},  {18, 0, 19, 0}, {19, 2, 9, 0},  {20, 0, 3, 2},  {21, 0, 11, 0},
               {21, 0, 13, 2}};
    return m;
}

ModuleTable MakePushButton()
{
    static const ModuleTable button = MakeButton();
    ModuleTable m = TopModule("PushButton", 73, 23, 6, 3);
    m.components = {Sub(button, 38, 6), In(4, 7, kTrigger, 1), Out(71, 7, kTrigger, 0), In(4, 25, kString, 0)};
    // The Button has a single In row, the caption string, so that is its pin 0. The caption is
    // drawn on the button itself, which is why there is no Label here.
    m.links = {{3, 0, 0, 0}, {0, 0, 2, 0}};
    return m;
}

// ---- 187 "CheckBox" ----

ModuleTable MakeCheckMark()
{
    // The two lines get their view through the Selector (row 8) alone. The boolean sets the
    // Selector's input 0, and the panel's view is linked to its input 2; input 1 has no link, so
    // choosing it leaves the lines without a view and the mark undrawn. The boolean also goes to
    // Redraw, so a change of state can show.
    ModuleTable m = SubModule("", 8.0f, 6, 4);
    m.components = {
        Plain(kLine, 61, 5),
        Plain(kLine, 72, 5),
        S(62, 20, "0.67,1.27,0.37,-0.85", 10.0f),
        S(39, 10, "(255:64:64:64),0.2", 10.0f),
        S(45, 22, "0.3,0.8,0.45,0.45", 11.0f),
        In(8, 7, kView, 0),
        Gui(28, 5, 0.0f, 0.079216465f, 6, 6, {1.0f, 1.0f, 2.0f, 2.0f}),
        In(5, 36, kBoolean, 1),
        Stored(kSelector, 21, 32, Router(2, kView)),
        Plain(kRedraw, 49, 37),
    };
    m.links = {{4, 0, 0, 1}, {3, 0, 0, 2}, {0, 0, 1, 0}, {2, 0, 1, 1}, {3, 0, 1, 2}, {5, 0, 6, 0},
               {7, 0, 8, 0}, {8, 0, 0, 0}, {6, 0, 8, 2}, {6, 0, 9, 0}, {7, 0, 9, 1}};
    return m;
}

ModuleTable MakePassThrough()
{
    // Carries a boolean straight from input to output. The Check Box panel places it between its
    // switch and the string that holds the state.
    ModuleTable m = SubModule("", 8.0f, 2, 4);
    m.components = {In(24, 53, kBoolean, 1), Out(43, 53, kBoolean, 1)};
    m.links = {{0, 0, 1, 0}};
    return m;
}

ModuleTable MakeCheckBoxPanel()
{
    static const ModuleTable checkMark = MakeCheckMark();
    static const ModuleTable passThrough = MakePassThrough();
    ModuleTable m = SubModule("Check Box", 8.0f, 13, 6);
    // Row 14 holds the state as a string and feeds the mark, the output and the sample-and-hold
    // (row 18). A press makes row 18 take the present state, Not (row 15) flips it, and the Int
    // Switch (row 16) passes it through row 17 back to row 14: from "True" one press leads to
    // false and the next to true again. The sample-and-hold breaks the loop, which without it
    // would feed its own inverse.
    m.components = {
        Gui(17, 5, 4.0f, 0.0f, 6, 6, {1.0f, 1.0f, 2.0f, 2.0f}),
        Plain(kFloatToArea, 30, 6),
        F(24, 22, 1.4f, 4.0f),
        In(44, 44, kBoolean, 1),
        F(12, 22, 0.2f, 5.0f),
        F(22, 41, 0.0f, 10.0f),
        Out(90, 30, kBoolean, 1, "On/Off"),
        Plain(kFilledRoundRect, 51, 4),
        S(34, 29, "White", 10.0f),
        F(42, 35, 0.5f, 10.0f),
        F(37, 19, 1.4f, 4.0f),
        Sub(checkMark, 80, 18),
        Plain(kMouseArea, 65, 40),
        Plain(kMouseLDown, 76, 40),
        S(67, 52, "True", 10.0f),
        Plain(kNot, 93, 52),
        Stored(kIntSwitch, 52, 51, Byte(1)),
        Sub(passThrough, 62, 51),
        Stored(kStringSampleAndHold, 86, 52, Text("False")),
        In(4, 7, kView, 0),
    };
    // The switch takes the outside boolean at input 0 and the flipped state at input 1, so both
    // ways of changing the box end in the same state string.
    m.links = {{2, 0, 1, 3},   {4, 0, 1, 1},   {5, 0, 0, 2},   {0, 0, 7, 0, {{32, 5}}}, {1, 0, 7, 1},
               {9, 0, 7, 3},   {8, 0, 7, 2},   {10, 0, 1, 2},  {7, 0, 11, 0},           {1, 0, 12, 1},
               {7, 0, 12, 0},  {12, 0, 13, 0}, {15, 0, 16, 1, {{82, 62}}},              {3, 0, 16, 0},
               {16, 0, 17, 0}, {17, 0, 14, 0}, {14, 0, 18, 0}, {18, 0, 15, 0},          {13, 2, 18, 1, {{83, 54}}},
               {14, 0, 11, 1, {{71, 35}}},     {14, 0, 6, 0},  {19, 0, 0, 0}};
    return m;
}

ModuleTable MakeCheckBox()
{
    static const ModuleTable panel = MakeCheckBoxPanel();
    ModuleTable m = TopModule("CheckBox", 21, 23, 6, 1);
    m.components = {
        Sub(panel, 38, 6), In(2, 9, kBoolean, 1), Out(71, 7, kBoolean, 1), In(2, 27, kString, 0),
        Properties(17, 16, 3), Sub(Label(), 38, 24),
    };
    m.links = {{1, 0, 0, 1}, {0, 0, 2, 0}, {4, 0, 0, 0}, {4, 0, 5, 0}, {3, 0, 5, 1}};
    return m;
}

// ---- 188 "Drop List" ----

ModuleTable MakeDropListPanel()
{
    // The caption equals that of EditControl's panel, so tell the two apart by function, not by
    // caption. The number comes in at row 6 and goes through rows 22 and 24 to input 5 of the drop
    // list control (row 18); the list text of row 19 goes to its input 3.
    ModuleTable m = SubModule("Edit Box", 5.0735564f, 13, 6);
    m.components = {
        Gui(17, 5, 4.0f, 0.0f, 13, 8, {1.0f, 1.0f, 9.0f, 2.0f}),
        Plain(kFloatToArea, 30, 6),
        F(24, 22, 1.8f, 4.0f),
        Out(90, 51, kInt, 0),
        Plain(kFilledRoundRect, 44, 6),
        F(31, 29, 0.0f, 3.0f),
        In(3, 18, kInt, 0),
        F(12, 22, 0.1f, 5.0f),
        F(22, 41, 0.0f, 10.0f),
        In(3, 7, kView, 0),
        S(39, 27, "White", 10.0f),
        S(61, 19, "Black", 10.0f),
        Plain(kText, 82, 14),
        S(60, 24, "Arial,1.3", 10.0f),
        S(56, 38, "near", 10.0f),
        Plain(kStringFormat, 75, 33),
        Plain(kTranslate, 98, 13),
        F(93, 24, 0.13f, 10.0f),
        Stored(kDropListControl, 73, 47, Int32(0)),
        In(4, 55, kString, 0),
        Plain(kMouseArea, 41, 46),
        Plain(kMouseLDown, 51, 46),
        Stored(kInt32, 57, 59, IntValue(0, 1.0f)),
        Plain(kRedraw, 98, 36),
        Stored(kIntSwitch, 66, 59, Byte(0)),
        Plain(kFloatToArea, 74, 4),
        F(57, 5, -1.8f, 10.0f),
        Plain(kLine, 182, 3),
        S(142, 16, "(255:32:32:32),0.1", 10.0f),
        Plain(kFloatToArea, 110, 4),
        F(93, 10, 1.0f, 10.0f),
        Plain(kTranslate, 117, 26),
        F(102, 32, 0.65f, 10.0f),
        F(114, 22, -1.2f, 10.0f),
        S(164, 7, "0,0,0.3,0.6", 10.0f),
        Plain(kLine, 182, 13),
        S(164, 17, "0.3,0.6,0.3,-0.6", 10.0f),
        Plain(kLine, 182, 23),
        S(157, 25, "0.6,0.037,-0.6,0", 10.0f),
    };
    // Output 1 of the control goes to the module's output, to Redraw and back to the switch (row
    // 24), so the switch sees both the outside number and the user's choice. Read as start and
    // extent, the three line strings make a small triangle: 0,0 to 0.3,0.6, on to 0.6,0, then back
    // left at y 0.037. One Translate places all three.
    m.links = {{0, 1, 1, 2},   {2, 0, 1, 3},   {5, 0, 4, 3},   {0, 0, 4, 0, {{32, 5}}}, {1, 0, 4, 1},
               {7, 0, 1, 1},   {8, 0, 0, 2},   {9, 0, 0, 0},   {10, 0, 4, 2},  {4, 0, 16, 0},
               {17, 0, 16, 2}, {14, 0, 15, 1}, {14, 0, 15, 2}, {16, 0, 12, 0}, {13, 0, 12, 4},
               {15, 0, 12, 5}, {11, 0, 12, 2}, {19, 0, 18, 3}, {0, 2, 18, 2},  {20, 0, 21, 0},
               {1, 0, 20, 1},  {4, 0, 20, 0},  {21, 2, 18, 4}, {6, 0, 22, 0},  {18, 0, 12, 3},
               {18, 1, 3, 0},  {4, 0, 18, 0},  {12, 0, 23, 0}, {18, 1, 23, 1}, {22, 0, 24, 0},
               {24, 0, 18, 5}, {18, 1, 24, 1, {{83, 64}, {68, 68}}},           {25, 0, 12, 1},
               {7, 0, 25, 1},  {2, 0, 25, 3},  {0, 1, 25, 2},  {26, 0, 25, 2}, {30, 0, 29, 2},
               {30, 0, 29, 3}, {4, 0, 31, 0},  {0, 1, 31, 1},  {33, 0, 31, 1}, {32, 0, 31, 2},
               {34, 0, 27, 1}, {36, 0, 35, 1}, {38, 0, 37, 1}, {31, 0, 27, 0}, {27, 0, 35, 0},
               {35, 0, 37, 0}, {28, 0, 37, 2}, {28, 0, 35, 2}, {28, 0, 27, 2}};
    return m;
}

ModuleTable MakeDropList()
{
    static const ModuleTable panel = MakeDropListPanel();
    ModuleTable m = TopModule("Drop List", 70, 23, 10, 1);
    m.components = {
        Sub(panel, 38, 6),          In(4, 9, kInt, 0),          Out(71, 7, kInt, 0),
        In(4, 27, kString, 0, "Label"), Properties(17, 16, 2),  Sub(Label(), 38, 24),
        In(4, 33, kString, 1, "Units"), In(4, 39, kString, 1, "List"),
    };
    // The panel's In rows lie at y 7, 18 and 55, which gives pin 0 to Properties, pin 1 to the
    // number and pin 2 to the "List" string.
    m.links = {{1, 0, 0, 1, {{28, 10}}}, {0, 0, 2, 0}, {4, 0, 0, 0}, {4, 0, 5, 0}, {3, 0, 5, 1}, {7, 0, 0, 2}};
    return m;
}

} // namespace

// The first call builds all five tables, whatever the number, because the statics come before the
// switch. The references stay valid until the program ends, so a caller need not copy a table.
const ModuleTable& ControlModule(int number)
{
    static const ModuleTable editControl = MakeEditControl();
    static const ModuleTable colourControl = MakeColourControl();
    static const ModuleTable pushButton = MakePushButton();
    static const ModuleTable checkBox = MakeCheckBox();
    static const ModuleTable dropList = MakeDropList();
    switch (number) {
    case 184:
        return editControl;
    case 185:
        return colourControl;
    case 186:
        return pushButton;
    case 187:
        return checkBox;
    case 188:
        return dropList;
    default:
        // Reached for a number outside 184 to 188: 183 gives "no control module 183".
        throw std::out_of_range("no control module " + std::to_string(number));
    }
}

} // namespace korvane::tools
