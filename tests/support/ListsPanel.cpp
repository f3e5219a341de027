/*
 * Builds two independent list controls in one panel. The popup list lies over its strip; the drop
 * list is opened by a press on the button and sends its choice to the text drawn there. The module
 * is initialised last, once the lists' texts and links are in place.
 */
#include "support/ListsPanel.h"

#include "support/PanelValues.h"

namespace korvane::test {

namespace {
constexpr int kFilledRectangle = 218, kPopupList = 194, kDropList = 237, kMouseArea = 65, kLeftDown = 89,
              kText = 96;
constexpr const char* kPopupArea = "1,1,8,1.5";
constexpr const char* kButtonArea = "1,4,8,1.5";
// The two literals join into one text, so the comma after "Pad" is needed: without it "PadBass"
// would be one entry and the list would have nineteen.
constexpr const char* kSounds = "Sine,Saw,Square,Triangle,Pulse,Noise,Ramp,Organ,Bell,Pad,"
                                "Bass,Lead,Brass,Strings,Choir,Flute,Reed,Pluck,Drum,Sweep";
} // namespace

ListsPanel BuildListsPanel(PanelSchematic& panel)
{
    panel.Module().SetCaption("Lists");
    panel.SizePanel(14, 10, 10.0f);
    CInstCustom& gui = panel.Gui();

    CInstCustom& strip = panel.Create(kFilledRectangle, 4, 1);
    panel.Link(gui, 0, strip, 0);
    TextInto(panel, kPopupArea, strip, 1, 0, 12);
    TextInto(panel, "(255:255:255:255)", strip, 2, 0, 14);
    CInstCustom& popup = panel.Create(kPopupList, 10, 1);
    panel.Link(gui, 0, popup, 0);
    TextInto(panel, kPopupArea, popup, 1, 6, 12);
    TextInto(panel, kSounds, popup, 5, 6, 14);

    CInstCustom& button = panel.Create(kFilledRectangle, 4, 20);
    panel.Link(gui, 0, button, 0);
    TextInto(panel, kButtonArea, button, 1, 0, 24);
    TextInto(panel, "(255:200:200:230)", button, 2, 0, 26);
    // The fill, the mouse area and the label share kButtonArea, so what is seen is also what takes
    // the press.
    CInstCustom& area = panel.Create(kMouseArea, 10, 20);
    panel.Link(gui, 0, area, 0);
    TextInto(panel, kButtonArea, area, 1, 6, 24);
    CInstCustom& press = panel.Create(kLeftDown, 16, 20);
    panel.Link(area, 0, press, 0);
    CInstCustom& drop = panel.Create(kDropList, 22, 20);
    panel.Link(gui, 0, drop, 0);
    FloatInto(panel, 1.0f, drop, 1, 16, 26);
    // The list opens at (1, 5.5), right under the button, whose top is 4 and height 1.5.
    FloatInto(panel, 5.5f, drop, 2, 16, 28);
    TextInto(panel, "One,Two,Three,Four,Five,Six,Seven", drop, 3, 16, 30);
    panel.Link(press, 2, drop, 4);
    // Three entries to a column: the seven numbers fall into columns of three, three and one.
    TextInto(panel, "3", drop, 6, 16, 32);
    // Linked to the Module GUI after the button's fill, so that the text is drawn over it.
    CInstCustom& label = panel.Create(kText, 30, 20);
    panel.Link(gui, 0, label, 0);
    TextInto(panel, kButtonArea, label, 1, 26, 24);
    TextInto(panel, "(255:0:0:0)", label, 2, 26, 26);
    panel.Link(drop, 0, label, 3);
    // The controls take their lists as in the editor, where a component is initialised once it is placed: the popup
    // list selects its first sound, and the example loads and saves back unchanged.
    panel.Module().Initialise();
    return {&popup, &drop};
}

} // namespace korvane::test
