// Dialogs of our own from templates: the template script, typing, Tab order, check boxes and radio groups, Return
// and Escape, the list box, a modeless progress dialog, other windows disabled but painting while a modal dialog
// runs; and a modal dialog under Xvfb driven by xdotool or closed by a window manager.
#include "HeadlessSession.h"
#include "LogWindow.h"
#include "support/PumpUntil.h"
#include "support/WindowManagerClose.h"
#include "support/XvfbSession.h"

#include "platform/graphics/Bitmap.h"
#include "platform/window/CDialog.h"
#include "platform/window/DialogControls.h"
#include "platform/window/EditControl.h"
#include "platform/window/HeadlessDialogService.h"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <gtest/gtest.h>
// Last: Xlib's macros would clash with the names above.
#include <X11/keysym.h>

namespace korvane::test {
namespace {

// A dialog whose test script runs when it starts (queuing input) and that records what it hears.
class ScriptedDialog : public CDialog {
public:
    using CDialog::CDialog;
    // Runs inside OnInitDialog, before the dialog handles any input. Keys and clicks made here are
    // only queued and take effect once messages are pumped.
    std::function<void(ScriptedDialog&)> m_script;
    // Runs before CDialog::OnOK closes the dialog. This is the place to read the controls, which
    // are gone once DoModal has returned.
    std::function<void(ScriptedDialog&)> m_onOK;
    std::function<void(ScriptedDialog&, std::uintptr_t)> m_onTimer;
    // "id code" of every command.
    std::vector<std::string> m_commands;
    bool m_okCalled = false;

protected:
    // The base class goes first, so the script finds the dialog initialised.
    bool OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (m_script)
            m_script(*this);
        return true;
    }
    void OnOK() override
    {
        m_okCalled = true;
        if (m_onOK)
            m_onOK(*this);
        CDialog::OnOK();
    }
    // The low word is the control's id and the high word its notification code. Recording comes
    // before the base class acts, so the command that closes the dialog is in the list too.
    bool OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        m_commands.push_back(std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
        return CDialog::OnCommand(wParam, lParam);
    }
    void OnTimer(std::uintptr_t id) override
    {
        if (m_onTimer)
            m_onTimer(*this, id);
    }
};

class DialogTest : public testing::Test {
protected:
    HeadlessWindowSystem& System() { return m_session.System(); }
    POINT Centre(const CWnd& window)
    {
        const RECT r = window.GetWindowRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // Does not pump, so a script can queue a whole sequence for the modal loop. Tests with a
    // modeless dialog must call PumpMessages themselves.
    void Click(POINT screen)
    {
        System().MoveMouse(screen);
        System().Press(1);
        System().Release(1);
    }
    // The id must exist in the template, since a missing control would be a null pointer here.
    void Click(CDialog& dialog, int id) { Click(Centre(*dialog.GetDlgItem(id))); }
    void Key(std::uint32_t keysym, const std::string& text = {})
    {
        System().KeyDown(keysym, text);
        System().KeyUp(keysym);
    }
    void Type(const std::string& text)
    {
        for (char c : text)
            Key(static_cast<unsigned char>(c), std::string(1, c));
    }

    // Built before any dialog of a test body and destroyed after it, because the fixture outlives
    // the body.
    HeadlessSession m_session;
};

TEST(DialogTemplateTest, ScriptsGiveControlsWithTheirIdsAndStyles)
{
    // The numbers after a control's text are id, x, y, width and height. The edit's 40, 2, 100, 22
    // therefore becomes the rectangle 40, 2, 140, 24.
    const auto dialog = DialogTemplate::FromScript("DIALOG 200, 100\n"
                                                   "CAPTION \"Pick \\\"one\\\"\"\n"
                                                   "LTEXT \"Name\", -1, 1, 2, 30, 20\n"
                                                   "EDITTEXT 1000, 40, 2, 100, 22, MULTILINE, HIDDEN\n"
                                                   "RADIOBUTTON \"A\", 1049, 1, 30, 50, 20, GROUP\n"
                                                   "DEFPUSHBUTTON \"OK\", 1, 100, 70, 80, 26\n");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->size.cx, 200);
    EXPECT_EQ(dialog->caption, "Pick \"one\"");
    ASSERT_EQ(dialog->controls.size(), 4u);
    const auto& edit = dialog->controls[1];
    EXPECT_EQ(edit.kind, DialogTemplate::Kind::Edit);
    EXPECT_EQ(edit.id, 1000);
    EXPECT_EQ(edit.rect, (RECT{40, 2, 140, 24}));
    // The mask includes WS_VISIBLE so that its absence is checked: HIDDEN must take it away. The
    // tab stop comes without being asked for.
    EXPECT_EQ(edit.style & (WS_VISIBLE | ES_MULTILINE | WS_TABSTOP), ES_MULTILINE | WS_TABSTOP);
    EXPECT_EQ(dialog->controls[0].text, "Name");
    // The button type is a number within BS_TYPEMASK and not a single flag, so it has to be masked
    // out before it is compared.
    EXPECT_EQ(dialog->controls[2].style & (WS_GROUP | BS_TYPEMASK | WS_VISIBLE), WS_GROUP | BS_AUTORADIOBUTTON | WS_VISIBLE);
    EXPECT_EQ(dialog->controls[3].style & BS_TYPEMASK, BS_DEFPUSHBUTTON);

    // In turn: no DIALOG line, a width of zero, an unknown control word, an edit without a height,
    // a label without its text and an unknown style word. One bad line rejects the whole template.
    for (const char* bad : {"CAPTION \"no size\"", "DIALOG 0, 10", "DIALOG 10, 10\nBUTTON \"x\", 1, 0, 0, 1, 1",
                            "DIALOG 10, 10\nEDITTEXT 1, 0, 0, 1", "DIALOG 10, 10\nLTEXT 1, 0, 0, 1, 1",
                            "DIALOG 10, 10\nLISTBOX 1, 0, 0, 1, 1, SORTED"})
        EXPECT_FALSE(DialogTemplate::FromScript(bad)) << bad;
    // The program's templates all read.
    for (int id : {109, 130, 131, 173, 179, 181})
        EXPECT_TRUE(DialogTemplate::Load(id)) << id;
    EXPECT_FALSE(DialogTemplate::Load(105));
}

TEST_F(DialogTest, TypingTabChecksAndReturnGiveOK)
{
    ScriptedDialog dialog(109);
    std::string name, folder;
    // Start values that no right answer equals, so a callback that never ran fails the checks. The
    // same goes for progressShown.
    int sse = -1, type = -1;
    bool progressShown = true;
    dialog.m_script = [&](ScriptedDialog& d) {
        // "Syn" goes into the name, Tab moves on to the folder, and Shift+Tab comes back. "th"
        // must then be added behind "Syn" and not replace it, which gives "Synth".
        Type("Syn");
        Key(XK_Tab);
        Type("/tmp");
        System().KeyDown(XK_Shift_L);
        Key(XK_Tab);
        System().KeyUp(XK_Shift_L);
        Type("th");
        Click(d, 1005);
        Click(d, 1050);
        // Return with the focus on another control still presses the default button, and so leads
        // to OnOK.
        Key(XK_Return, "\r");
    };
    dialog.m_onOK = [&](ScriptedDialog& d) {
        name = d.GetDlgItemText(1000);
        folder = d.GetDlgItemText(1037);
        sse = d.IsDlgButtonChecked(1005);
        type = d.GetCheckedRadioButton(1049, 1050);
        progressShown = d.GetDlgItem(1048)->IsWindowVisible();
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(name, "Synth");
    EXPECT_EQ(folder, "/tmp");
    EXPECT_EQ(sse, BST_CHECKED);
    EXPECT_EQ(type, 1050);
    EXPECT_FALSE(progressShown);
    EXPECT_FALSE(dialog.IsCreated());
    // The clicks and OK as commands, after the edits' change notifications.
    std::vector<std::string> clicks;
    // Code 0 is a button's click. Edit notifications have codes such as 512 or 768, so the leading
    // space in the comparison keeps only real zeros.
    for (const std::string& command : dialog.m_commands)
        if (command.ends_with(" 0"))
            clicks.push_back(command);
    EXPECT_EQ(clicks, (std::vector<std::string>{"1005 0", "1050 0", "1 0"}));
    // Tab away from an edit tells the dialog the edit lost the focus.
    EXPECT_NE(std::find(dialog.m_commands.begin(), dialog.m_commands.end(), "1000 512"), dialog.m_commands.end());
}

TEST_F(DialogTest, AScriptedAnswerFillsTheControlsAndPressesTheButtonsWithoutAPerson)
{
    auto service = std::make_unique<HeadlessDialogService>();
    // Stands in for the person: texts and checks are put into the controls, then the buttons are
    // pressed in the order given.
    DialogAnswer answer;
    answer.texts = {{1000, "Pad"}, {1037, "/tmp"}};
    answer.checks = {{1005, BST_CHECKED}, {1050, BST_CHECKED}};
    answer.buttons = {1039, IDOK};
    service->QueueDialogAnswer(109, answer);
    // The service is about to be moved away; this reference still reaches its record of requests
    // until the service is replaced at the end.
    HeadlessDialogService& requests = *service;
    SetDialogService(std::move(service));
    ScriptedDialog dialog(109);
    std::string name, folder;
    int sse = -1, type = -1;
    dialog.m_onOK = [&](ScriptedDialog& d) {
        name = d.GetDlgItemText(1000);
        folder = d.GetDlgItemText(1037);
        sse = d.IsDlgButtonChecked(1005);
        type = d.GetCheckedRadioButton(1049, 1050);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FALSE(dialog.IsCreated());
    EXPECT_EQ(name, "Pad");
    EXPECT_EQ(folder, "/tmp");
    EXPECT_EQ(sse, BST_CHECKED);
    EXPECT_EQ(type, 1050);
    std::vector<std::string> clicks;
    for (const std::string& command : dialog.m_commands)
        if (command.ends_with(" 0"))
            clicks.push_back(command);
    // Only the two buttons appear. Setting 1005 and 1050 from the answer changes their state
    // without sending a click. Button 1039 does not close the dialog, so IDOK still finds it open.
    EXPECT_EQ(clicks, (std::vector<std::string>{"1039 0", "1 0"}));
    // Counted before the second dialog runs, so the one request is that of dialog 109.
    ASSERT_EQ(requests.Requests().size(), 1u);
    EXPECT_EQ(requests.Requests()[0].kind, "dialog");
    EXPECT_EQ(requests.Requests()[0].dialog, 109);
    // Without an answer for it, the next dialog waits for a person (here: Escape).
    ScriptedDialog unanswered(131);
    unanswered.m_script = [&](ScriptedDialog&) { Key(XK_Escape); };
    EXPECT_EQ(unanswered.DoModal(), IDCANCEL);
    // Removes the test's service so that it does not leak into later tests; requests must not be
    // used after this.
    SetDialogService(nullptr);
}

TEST_F(DialogTest, RadioButtonsCheckOneOfTheirGroupAndSpaceClicksTheFocusedButton)
{
    ScriptedDialog dialog(109);
    dialog.m_script = [&](ScriptedDialog& d) {
        // Checks 1049 from code, which sends no command: the expected list has no entry for it
        // ahead of the clicks.
        d.CheckRadioButton(1049, 1050, 1049);
        Click(d, 1050);
        Click(d, 1049);
        Key(XK_Tab); // from 1049 past 1050 to the check box
        Key(XK_Tab);
        // Space clicks the button that has the focus, here the check box 1005, and is reported
        // with code 0 just like a mouse click.
        Key(' ', " ");
        Key(XK_Escape);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetCheckedRadioButton(1049, 1050), 0) << "the controls went with the window";
    // The name edit had the focus first: the click on 1050 takes it away (EN_KILLFOCUS, 512).
    EXPECT_EQ(dialog.m_commands, (std::vector<std::string>{"1000 512", "1050 0", "1049 0", "1005 0", "2 0"}));
}

TEST_F(DialogTest, EscapeCancelsWithoutOK)
{
    ScriptedDialog dialog(109);
    dialog.m_script = [&](ScriptedDialog& d) {
        // Setting the text from code does tell the dialog, as EN_CHANGE (768), unlike checking a
        // button from code. Escape then arrives as command 2, IDCANCEL.
        d.SetDlgItemText(1000, "Kept");
        Key(XK_Escape, "\x1b");
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(dialog.m_okCalled);
    EXPECT_EQ(dialog.m_commands, (std::vector<std::string>{"1000 768", "2 0"}));
}

TEST_F(DialogTest, OtherWindowsKeepPaintingAndTheirTimersButLoseTheirInput)
{
    std::vector<std::string> log;
    LogWindow other("W", log);
    other.Create(nullptr, {0, 0, 100, 100}, WS_VISIBLE);
    // Lets the first painting happen and then forgets it, so the log holds only what arrives while
    // the dialog runs.
    System().PumpMessages();
    log.clear();
    ScriptedDialog dialog(181);
    dialog.m_script = [&](ScriptedDialog& d) {
        // Ticks every 10 ms while the dialog's own timer waits 50 ms, which leaves room for the
        // two ticks the log must show.
        other.SetTimer(1, 10);
        other.m_timerTicks[1] = 2;
        other.m_colour = 0x00FF00;
        other.Invalidate();
        // This point is inside the other window, and the key follows it. Neither may show up in
        // the log, because that window is disabled.
        Click({50, 50});
        Key('x', "x");
        d.SetTimer(7, 50);
    };
    // The dialog ends itself from its timer, after the other window has had its turn.
    dialog.m_onTimer = [&](ScriptedDialog&, std::uintptr_t) { Key(XK_Escape); };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(log, (std::vector<std::string>{"W timer 1", "W timer 1"}));
    graphics::ARGB pixel = 0;
    other.Snapshot()->GetPixel(50, 50, &pixel);
    // The window's colour has red lowest and the bitmap's has blue lowest, but pure green sits in
    // the middle of both and needs no swap.
    EXPECT_EQ(pixel, 0xFF00FF00u);
    other.DestroyWindow();
}

TEST_F(DialogTest, ListBoxSelectsByClickAndKeysAndReportsDoubleClicks)
{
    ScriptedDialog dialog(173);
    int selected = -1;
    std::string text;
    dialog.m_script = [&](ScriptedDialog& d) {
        auto& list = dynamic_cast<CListBox&>(*d.GetDlgItem(1043));
        for (const char* name : {"a.dll", "b.dll", "c.dll"})
            list.SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        const RECT r = list.GetWindowRect();
        // One pixel of border, 18 for each line above and 9 to reach the middle: 28 below the top
        // is the second line, 46 the third.
        Click({r.left + 20, r.top + 1 + 18 + 9}); // the second line
        Click({r.left + 20, r.top + 1 + 36 + 9}); // the third, twice: a double click
        Click({r.left + 20, r.top + 1 + 36 + 9});
        // Moves from the third line to the second, index 1, so the chosen text must be "b.dll". It
        // also shows that the list has the focus after the clicks.
        Key(XK_Up);
        Key(XK_Return, "\r");
    };
    dialog.m_onOK = [&](ScriptedDialog& d) {
        auto& list = dynamic_cast<CListBox&>(*d.GetDlgItem(1043));
        selected = list.GetCurSel();
        // Here LB_GETTEXT fills a std::string that lParam points to, not a character buffer.
        list.SendMessage(LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(&text));
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(text, "b.dll");

    // Without a selection the text of LB_ERR is no text.
    CListBox list;
    list.Create(nullptr, {0, 0, 100, 100}, 0);
    list.SendMessage(WM_KEYDOWN, VK_DOWN); // an empty list stays without a selection
    EXPECT_EQ(list.GetCurSel(), -1);
    // Adding a line does not select it, so the next check still runs without a selection.
    list.AddString("only");
    std::string none = "untouched";
    // LB_GETCURSEL gives LB_ERR here, -1, which becomes a huge index as a WPARAM. It must be
    // refused and the string left alone.
    EXPECT_EQ(list.SendMessage(LB_GETTEXT, static_cast<WPARAM>(list.SendMessage(LB_GETCURSEL)),
                               reinterpret_cast<LPARAM>(&none)),
              LB_ERR);
    EXPECT_EQ(none, "untouched");
    // Code 1 is a changed selection and 2 a double click. The two clicks on the third line give
    // one of each, then Up gives another change and Return the OK.
    EXPECT_EQ(dialog.m_commands,
              (std::vector<std::string>{"1043 1", "1043 1", "1043 2", "1043 1", "1 0"}));
}

TEST_F(DialogTest, ModelessProgressDialogTakesBarMessagesAndClosesOnCancel)
{
    ScriptedDialog dialog(181);
    // Create returns at once and runs no loop, so the test has to pump wherever painting or input
    // should take effect.
    ASSERT_TRUE(dialog.Create());
    dialog.SetDlgItemText(1006, "Creating VST plugin...");
    CWnd& bar = *dialog.GetDlgItem(1048);
    bar.SendMessage(PBM_SETRANGE32, 0, 10);
    // PBM_SETPOS answers with the position before the call, which is why 0 is right although 4 is
    // being set.
    EXPECT_EQ(bar.SendMessage(PBM_SETPOS, 4), 0);
    EXPECT_EQ(bar.SendMessage(PBM_GETPOS), 4);
    // A zero wParam asks for the upper end of the range.
    EXPECT_EQ(bar.SendMessage(PBM_GETRANGE, 0), 10);
    System().PumpMessages();
    // Four tenths of the bar are filled.
    auto shown = bar.Snapshot();
    graphics::ARGB inside = 0, beyond = 0;
    // At position 4 of 10 the fill ends at four tenths of the width. Three tenths is inside it and
    // six tenths beyond, so the two colours must differ.
    shown->GetPixel(bar.GetClientRect().Width() * 3 / 10, 9, &inside);
    shown->GetPixel(bar.GetClientRect().Width() * 6 / 10, 9, &beyond);
    EXPECT_NE(inside, beyond);
    EXPECT_EQ(dialog.GetDlgItemText(1006), "Creating VST plugin...");

    // Cancel closes a modeless dialog as well, but only once the queued click has been pumped.
    Click(dialog, IDCANCEL);
    System().PumpMessages();
    EXPECT_FALSE(dialog.IsCreated());
    EXPECT_EQ(dialog.m_commands, (std::vector<std::string>{"2 0"}));
}

TEST_F(DialogTest, MissingTemplateMakesNoWindow)
{
    CDialog dialog(105);
    // -1 cannot be confused with IDOK or IDCANCEL, so a caller can tell a missing template from a
    // cancelled dialog.
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_FALSE(dialog.Create());
    EXPECT_FALSE(dialog.IsCreated());
}

TEST(DialogXvfbTest, TypedTextAndReturnEndAModalDialog)
{
    XvfbSession session;
    ASSERT_TRUE(session.IsReady());
    ScriptedDialog dialog(109);
    std::string name;
    dialog.m_script = [&](ScriptedDialog& d) {
        // Waits until the server has caught up with the new window; xdotool's input goes to
        // whatever the server shows at that moment.
        session.Settle();
        const RECT r = d.GetDlgItem(1000)->GetWindowRect();
        // The real click gives the name edit the focus before anything is typed.
        session.Xdotool({"mousemove", std::to_string(r.left + 10), std::to_string(r.top + 10), "click", "1"});
        session.Xdotool({"type", "Synth"});
        session.Xdotool({"key", "Return"});
    };
    dialog.m_onOK = [&](ScriptedDialog& d) { name = d.GetDlgItemText(1000); };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(name, "Synth");
}

// A window manager's close (WM_DELETE_WINDOW) reaches a modal dialog as Cancel at once, also when no timer runs to
// end the loop's wait. Should it not, a guard posts OK after the window wait, so that the test ends either way.
TEST(DialogXvfbTest, AWindowManagersCloseCancelsAModalDialogWithoutATimer)
{
    XvfbSession session;
    ASSERT_TRUE(session.IsReady());
    // A template without controls: nothing of the dialog's own sets a timer.
    constexpr int kNoControls = 179;
    ScriptedDialog dialog(kNoControls);
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool guarded = false;
    dialog.m_script = [&](ScriptedDialog& d) {
        session.Settle();
        EXPECT_TRUE(SendDeleteWindow(session.Server().Display(), d.GetNativeWindow()));
    };
    // Runs beside the modal loop, which blocks the test's own thread. The condition is tested
    // under the mutex, so an end that comes before the wait begins is not missed.
    std::thread guard([&] {
        std::unique_lock lock(mutex);
        if (!ended.wait_for(lock, kWindowWait, [&] { return done; })) {
            guarded = true;
            // Posted, not sent, so the dialog's own thread handles it. It ends the loop with OK, a
            // result that also differs from the expected Cancel.
            dialog.PostMessage(WM_COMMAND, MAKELONG(IDOK, BN_CLICKED));
        }
    });
    const std::intptr_t result = dialog.DoModal();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    ended.notify_all();
    // Only after the join may guarded be read without the lock. The join also has to come before
    // the dialog and the mutex go, since the thread uses both by reference.
    guard.join();
    EXPECT_FALSE(guarded) << "the close waited for another message";
    EXPECT_EQ(result, IDCANCEL);
}

} // namespace
} // namespace korvane::test
