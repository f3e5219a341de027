#include "support/KnobPanel.h"

#include "components/data/ValueComponents.h"

namespace korvane::test {

namespace {

constexpr int kFloat = 11, kBoolean = 406, kRedraw = 132, kTranslate = 84, kRotate = 107, kViewArea = 420,
              kMouseArea = 65, kYDrag = 108;

CInstCustom& FloatInto(PanelSchematic& panel, float value, CInstCustom& to, int input, int x, int y)
{
    auto& constant = static_cast<CInstFloat&>(panel.Create(kFloat, x, y));
    constant.SetValue(value);
    panel.Link(constant, 0, to, input);
    return constant;
}

} // namespace

KnobPanel BuildKnob(PanelSchematic& panel, CInstCustom& pointer)
{
    panel.Module().SetCaption("Knob");
    panel.SizePanel(14, 10, 10.0f);
    CInstCustom& gui = panel.Gui();
    CInstCustom& redraw = panel.Create(kRedraw, 4, 1);
    CInstCustom& translate = panel.Create(kTranslate, 7, 1);
    CInstCustom& rotate = panel.Create(kRotate, 10, 1);
    panel.Link(gui, 0, redraw, 0);
    panel.Link(redraw, 0, translate, 0);
    panel.Link(translate, 0, rotate, 0);
    panel.Link(rotate, 0, pointer, 0);
    FloatInto(panel, 5.0f, translate, 1, 5, 4);
    FloatInto(panel, 4.0f, translate, 2, 5, 6);

    CInstCustom& viewArea = panel.Create(kViewArea, 4, 8);
    CInstCustom& mouseArea = panel.Create(kMouseArea, 7, 8);
    CInstCustom& accumulator = panel.Create(kYDrag, 10, 8);
    panel.Link(gui, 0, viewArea, 0);
    panel.Link(gui, 0, mouseArea, 0);
    panel.Link(viewArea, 0, mouseArea, 1);
    panel.Link(mouseArea, 0, accumulator, 0);
    FloatInto(panel, kKnobMax, accumulator, 2, 7, 11);
    FloatInto(panel, kKnobScale, accumulator, 3, 7, 13);
    auto& hide = static_cast<CInstBoolean&>(panel.Create(kBoolean, 7, 15));
    hide.SetValue(true);
    panel.Link(hide, 0, accumulator, 5);
    panel.Link(accumulator, 0, rotate, 3);
    panel.Link(accumulator, 2, redraw, 1);
    return {&accumulator, &rotate};
}

} // namespace korvane::test
