#pragma once
// The list controls example: a Popup List Control of twenty sounds on a white strip, and below it a pale button
// (a Mouse Area with a Left Down) that opens a Drop List Control of seven numbers in columns of three; the drop
// list's choice is written on the button.
// The panel is 10 x 8 grid units (module 14 x 10 at (5, 6), Module GUI at (1, 1)); the controls have taken their
// lists (the module's Initialise has run).
#include "support/PanelFixture.h"

namespace korvane::test {

struct ListsPanel {
    CInstCustom* popup;
    CInstCustom* drop;
};

ListsPanel BuildListsPanel(PanelSchematic& panel);

} // namespace korvane::test
