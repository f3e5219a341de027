/*
 * Each helper places a constant in the panel module, gives it its value before linking, and then
 * feeds its output 0 to the chosen input. Having the value set first means that whatever the link
 * sets off already finds it there.
 */
#include "support/PanelValues.h"

#include "components/data/CInstString.h"
#include "components/data/ValueComponents.h"

namespace korvane::test {

namespace {
constexpr int kFloat = 11, kString = 88;
} // namespace

void FloatInto(PanelSchematic& panel, float value, CInstCustom& to, int input, int x, int y)
{
    auto& constant = static_cast<CInstFloat&>(panel.Create(kFloat, x, y));
    constant.SetValue(value);
    panel.Link(constant, 0, to, input);
}

void TextInto(PanelSchematic& panel, const char* text, CInstCustom& to, int input, int x, int y)
{
    auto& string = static_cast<CInstString&>(panel.Create(kString, x, y));
    string.SetValue(text);
    panel.Link(string, 0, to, input);
}

} // namespace korvane::test
