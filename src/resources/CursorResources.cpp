#include "resources/CursorResources.h"

#include "resources/ScriptTable.h"

namespace korvane {

namespace {

// The schematic window's cursors. Shapes are white with a black outline unless drawn dark.
constexpr ScriptEntry kCursors[] = {
    // Pointing hand: a control inside a component.
    {104, R"(HOTSPOT 10,1
POLY 9,2 10,1 12,1 13,2 13,11 16,11 17,12 19,12 20,13 22,13 23,14 23,22 21,27 11,27 10,25 5,19 5,17 6,16 8,17 9,18
LINE 16,11 16,16
LINE 19.5,12 19.5,16
)"},
    // Arrow with a "+" box: dragging the selection.
    {105, R"(HOTSPOT 1,1
POLY 1,1 1,18 5,14 8,21 11,20 8,13 13,13
BOX 16,18 11,11
DARKLINE 18.5,23.5 24.5,23.5
DARKLINE 21.5,20.5 21.5,26.5
)"},
    // Left-right resize bars.
    {142, R"(HOTSPOT 16,16
POLY 2,16 8,10 8,13 13,13 13,19 8,19 8,22
POLY 30,16 24,10 24,13 19,13 19,19 24,19 24,22
DARK 14,6 16,6 16,26 14,26
DARK 17,6 18,6 18,26 17,26
)"},
    // Up-down resize bars.
    {143, R"(HOTSPOT 16,16
POLY 16,2 10,8 13,8 13,13 19,13 19,8 22,8
POLY 16,30 10,24 13,24 13,19 19,19 19,24 22,24
DARK 6,14 6,16 26,16 26,14
DARK 6,17 6,18 26,18 26,17
)"},
    // Closed hand: panning with the button down.
    {155, R"(HOTSPOT 16,16
ROUND 8,11 17,14 5
LINE 12,11 12,14
LINE 16,11 16,14
LINE 20,11 20,14
POLY 8,16 5,14 4,16 8,21
)"},
    // Open hand: panning ready.
    {156, R"(HOTSPOT 16,16
ROUND 8,4 4,14 2
ROUND 12,2 4,15 2
ROUND 16,3 4,14 2
ROUND 20,6 4,12 2
POLY 9,20 3,13 5,11 9,14
ROUND 8,13 16,15 5
)"},
    // Four-way arrows: moving.
    {157, R"(HOTSPOT 16,16
POLY 16,2 21,7 18,7 18,14 25,14 25,11 30,16 25,21 25,18 18,18 18,25 21,25 16,30 11,25 14,25 14,18 7,18 7,21 2,16 7,11 7,14 14,14 14,7 11,7
)"},
    // Four-way arrows with an arrow: a component that can be moved.
    {158, R"(HOTSPOT 1,1
POLY 1,1 1,15 4,12 7,18 9,17 6,11 11,11
POLY 21,10 25,14 23,14 23,19 28,19 28,17 32,21 28,25 28,23 23,23 23,28 25,28 21,32 17,28 19,28 19,23 14,23 14,25 10,21 14,17 14,19 19,19 19,14 17,14
)"},
    // Small four-way arrows in a box: a bend point.
    {159, R"(HOTSPOT 16,16
BOX 7,7 18,18
POLY 16,9 19,12 17,12 17,15 20,15 20,13 23,16 20,19 20,17 17,17 17,20 19,20 16,23 13,20 15,20 15,17 12,17 12,19 9,16 12,13 12,15 15,15 15,12 13,12
)"},
    // The same, dark: a panel item.
    {160, R"(HOTSPOT 16,16
BOX 7,7 18,18
DARK 16,9 19,12 17,12 17,15 20,15 20,13 23,16 20,19 20,17 17,17 17,20 19,20 16,23 13,20 15,20 15,17 12,17 12,19 9,16 12,13 12,15 15,15 15,12 13,12
)"},
    // Small arrow: a link drag over no drop target.
    {163, R"(HOTSPOT 1,1
POLY 1,1 1,13 4,10 6,15 8,14 6,9 10,9
)"},
    // Small arrow with chain links: a link can start or drop here.
    {164, R"(HOTSPOT 1,1
POLY 1,1 1,13 4,10 6,15 8,14 6,9 10,9
RING 17,21 4 2
RING 24,21 4 2
)"},
    // Small arrow with a "no" sign: the link may not drop here.
    {165, R"(HOTSPOT 1,1
POLY 1,1 1,13 4,10 6,15 8,14 6,9 10,9
RING 21,21 7 2.5
LINE 16,26 26,16
)"},
    // Large "no" sign.
    {167, R"(HOTSPOT 16,16
RING 16,16 12 4
LINE 8,24 24,8
)"},
    // Text I-beam.
    {169, R"(HOTSPOT 16,16
LINE 12,5 15,5 16,6 17,5 20,5
LINE 16,6 16,26
LINE 12,27 15,27 16,26 17,27 20,27
)"},
    // Four-way arrows in a box: a panel item to move.
    {171, R"(HOTSPOT 16,16
BOX 2,2 28,28
DARK 16,5 20,9 18,9 18,14 23,14 23,12 27,16 23,20 23,18 18,18 18,23 20,23 16,27 12,23 14,23 14,18 9,18 9,20 5,16 9,12 9,14 14,14 14,9 12,9
)"},
    // Crosshair: a new bend point.
    {172, R"(HOTSPOT 16,16
LINE 16,3 16,13
LINE 16,19 16,29
LINE 3,16 13,16
LINE 19,16 29,16
)"},
    // A measure with end marks: a measurement label.
    {173, R"(HOTSPOT 16,16
POLY 2,16 7,11 7,14 25,14 25,11 30,16 25,21 25,18 7,18 7,21
LINE 2,8 2,24
LINE 30,8 30,24
)"},
    // Small arrow with a straight link between two points: straightening a link.
    {174, R"(HOTSPOT 1,1
POLY 1,1 1,13 4,10 6,15 8,14 6,9 10,9
LINE 13,28 29,16
BOX 11,26 4,4
BOX 27,14 4,4
)"},
    // Arrow with a panel: the properties button.
    {175, R"(HOTSPOT 1,1
POLY 1,1 1,18 5,14 8,21 11,20 8,13 13,13
BOX 15,15 15,14
DARKLINE 18,19 27,19
DARKLINE 18,22 27,22
DARKLINE 18,25 24,25
)"},
    // Brush over a box: painting a module's look.
    {177, R"(HOTSPOT 2,30
POLY 12,14 24,2 28,6 16,18
DARK 12,14 16,18 10,24 4,30 2,30 2,28 6,22
BOX 20,20 10,10
)"},
    // Brush: painting elsewhere.
    {178, R"(HOTSPOT 2,30
POLY 12,14 24,2 28,6 16,18
DARK 12,14 16,18 10,24 4,30 2,30 2,28 6,22
)"},
    // Arrow pointing up and right: the code editor's margin, where a click selects whole lines.
    {22900, R"(HOTSPOT 30,1
POLY 30,1 30,18 26,14 23,21 20,20 23,13 18,13
)"},
};

} // namespace

const char* BuiltInCursorText(int id)
{
    return FindScript(kCursors, id);
}

} // namespace korvane
