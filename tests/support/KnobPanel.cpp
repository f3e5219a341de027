/*
 * Builds the knob as one component graph in the given panel: values go into a component's inputs,
 * and View links from the Module GUI carry the drawing. A drag runs through the mouse area into
 * the accumulator, whose value sets the rotation and whose change signal goes back to the redraw
 * at the head of the line's chain.
 */
#include "support/KnobPanel.h"

#include "components/data/ValueComponents.h"
#include "support/PanelValues.h"

namespace korvane::test {

namespace {
constexpr int kFilledEllipse = 220, kEllipse = 221, kBoolean = 406, kRedraw = 132, kTranslate = 84, kRotate = 107, kLine = 62, kPen = 214, kViewArea = 420,
              kMouseArea = 65, kYDrag = 108;
} // namespace

KnobPanel BuildKnob(PanelSchematic& panel)
{
    panel.Module().SetCaption("Knob");
    panel.SizePanel(14, 10, 10.0f);
    CInstCustom& gui = panel.Gui();
    // The knob's body and the ring of its scale, drawn first, under the line.
    CInstCustom& body = panel.Create(kFilledEllipse, 20, 1);
    CInstCustom& ring = panel.Create(kEllipse, 20, 5);
    CInstCustom& ringPen = panel.Create(kPen, 24, 7);
    panel.Link(gui, 0, body, 0);
    panel.Link(gui, 0, ring, 0);
    TextInto(panel, kKnobBody, body, 1, 24, 1);
    TextInto(panel, "(255:70:70:80)", body, 2, 24, 3);
    TextInto(panel, kKnobRing, ring, 1, 24, 5);
    panel.Link(ringPen, 0, ring, 2);
    TextInto(panel, "(255:160:160:170)", ringPen, 0, 28, 7);
    FloatInto(panel, 0.2f, ringPen, 1, 28, 9);
    CInstCustom& redraw = panel.Create(kRedraw, 4, 1);
    // Translate comes before Rotate so that the line turns about the panel's centre (5, 4): at 180
    // degrees its end moves from (8, 4) to (2, 4). In the other order its start would swing around
    // the panel's corner.
    CInstCustom& translate = panel.Create(kTranslate, 8, 1);
    CInstCustom& rotate = panel.Create(kRotate, 12, 1);
    CInstCustom& line = panel.Create(kLine, 16, 1);
    CInstCustom& pen = panel.Create(kPen, 16, 5);
    panel.Link(gui, 0, redraw, 0);
    panel.Link(redraw, 0, translate, 0);
    panel.Link(translate, 0, rotate, 0);
    panel.Link(rotate, 0, line, 0);
    panel.Link(pen, 0, line, 2);
    FloatInto(panel, 5.0f, translate, 1, 4, 5);
    FloatInto(panel, 4.0f, translate, 2, 4, 7);
    TextInto(panel, "0,0,3,0", line, 1, 12, 5);
    // Alpha, red, green, blue: the same colour as kKnobColour, so the two change together.
    TextInto(panel, "(255:255:0:0)", pen, 0, 12, 7);
    FloatInto(panel, 0.4f, pen, 1, 12, 9);

    CInstCustom& viewArea = panel.Create(kViewArea, 4, 12);
    CInstCustom& mouseArea = panel.Create(kMouseArea, 8, 12);
    CInstCustom& accumulator = panel.Create(kYDrag, 12, 12);
    panel.Link(gui, 0, viewArea, 0);
    panel.Link(gui, 0, mouseArea, 0);
    panel.Link(viewArea, 0, mouseArea, 1);
    panel.Link(mouseArea, 0, accumulator, 0);
    // At zoom 10 a drag of one pixel is a tenth of a grid unit, or one degree; the whole range
    // takes 150 grid units and ends after four turns and 60 degrees.
    FloatInto(panel, kKnobMax, accumulator, 2, 8, 15);
    FloatInto(panel, kKnobScale, accumulator, 3, 8, 17);
    auto& hide = static_cast<CInstBoolean&>(panel.Create(kBoolean, 8, 19));
    hide.SetValue(true);
    panel.Link(hide, 0, accumulator, 5);
    panel.Link(accumulator, 0, rotate, 3);
    // Without this link a drag would change the angle but ask for no repaint.
    panel.Link(accumulator, 2, redraw, 1);
    return {&accumulator, &rotate};
}

} // namespace korvane::test
