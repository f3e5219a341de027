#pragma once
// Constant values in a panel schematic's module, linked to a component's input: a Float component, or a String
// component holding a text (which answers areas and colours from it too).
#include "support/PanelFixture.h"

namespace korvane::test {

void FloatInto(PanelSchematic& panel, float value, CInstCustom& to, int input, int x, int y);
void TextInto(PanelSchematic& panel, const char* text, CInstCustom& to, int input, int x, int y);

} // namespace korvane::test
