/*
 * Holds the dialog templates as script texts and finds one by its number through FindScript, which
 * gives null for a number that is not in the table. The texts are constants that last for the
 * whole run, so a caller may keep the pointer and must not free it.
 */
#include "resources/DialogResources.h"

#include "resources/ScriptTable.h"

namespace korvane {

namespace {

// The two export dialogs, 109 and 131, give the same numbers to the fields they share, such as
// 1000 for the name, 1037 for the folder and 1048 for the progress bar; renumbering one dialog
// alone would break that match. The labels numbered -1 cannot be told apart by number, so a label
// whose text is to be changed needs a number of its own, as 1006 has in dialog 181.
constexpr ScriptEntry kDialogs[] = {
    // 109: exporting a plug-in.
    {109, R"(DIALOG 420, 300
CAPTION "Create VST Plugin"
LTEXT "Plugin Name", -1, 12, 14, 100, 20
EDITTEXT 1000, 120, 12, 200, 22, AUTOHSCROLL
LTEXT "Folder", -1, 12, 44, 100, 20
EDITTEXT 1037, 120, 42, 200, 22, AUTOHSCROLL
PUSHBUTTON "Browse...", 1038, 328, 42, 80, 22
LTEXT "Plugin ID", -1, 12, 74, 100, 20
EDITTEXT 1047, 120, 72, 80, 22
PUSHBUTTON "New ID", 1039, 208, 72, 80, 22
LTEXT "Vendor", -1, 12, 104, 100, 20
EDITTEXT 1001, 120, 102, 200, 22, AUTOHSCROLL
LTEXT "Version", -1, 12, 134, 100, 20
EDITTEXT 1002, 120, 132, 80, 22
RADIOBUTTON "Effect", 1049, 120, 164, 100, 20, GROUP
RADIOBUTTON "Instrument", 1050, 228, 164, 120, 20
CHECKBOX "Save SSE with plugin", 1005, 120, 192, 220, 20, GROUP
PROGRESS 1048, 12, 228, 396, 16, HIDDEN
DEFPUSHBUTTON "OK", 1, 236, 262, 80, 26, GROUP
PUSHBUTTON "Cancel", 2, 328, 262, 80, 26
)"},
    // 131: exporting an application.
    {131, R"(DIALOG 420, 270
CAPTION "Create Standalone Application"
LTEXT "Name", -1, 12, 14, 100, 20
EDITTEXT 1000, 120, 12, 200, 22, AUTOHSCROLL
LTEXT "Folder", -1, 12, 44, 100, 20
EDITTEXT 1037, 120, 42, 200, 22, AUTOHSCROLL
PUSHBUTTON "Browse...", 1038, 328, 42, 80, 22
LTEXT "Vendor", -1, 12, 74, 100, 20
EDITTEXT 1001, 120, 72, 200, 22, AUTOHSCROLL
LTEXT "Version", -1, 12, 104, 100, 20
EDITTEXT 1002, 120, 102, 80, 22
CHECKBOX "Launch Exe on Completion", 1080, 120, 134, 240, 20, GROUP
CHECKBOX "Save SSE with plugin", 1005, 120, 160, 240, 20
PROGRESS 1048, 12, 196, 396, 16, HIDDEN
DEFPUSHBUTTON "OK", 1, 236, 232, 80, 26, GROUP
PUSHBUTTON "Cancel", 2, 328, 232, 80, 26
)"},
    // 130: a hosted plug-in's editor, a panel of its own.
    {130, R"(DIALOG 400, 300
CAPTION "VST Plugin"
)"},
    // 173: choosing a plug-in.
    {173, R"(DIALOG 320, 320
CAPTION "Select VST Plugin"
LISTBOX 1043, 12, 12, 296, 250
PUSHBUTTON "Browse...", 1044, 12, 282, 80, 26
DEFPUSHBUTTON "OK", 1, 136, 282, 80, 26
PUSHBUTTON "Cancel", 2, 228, 282, 80, 26
)"},
    // 179: the Custom Dialog component's panel.
    {179, R"(DIALOG 400, 300
CAPTION "Dialog"
)"},
    // 181: progress of an export.
    {181, R"(DIALOG 360, 110
CAPTION "Progress"
LTEXT "", 1006, 12, 12, 336, 20
PROGRESS 1048, 12, 40, 336, 18
PUSHBUTTON "Cancel", 2, 268, 72, 80, 26
)"},
};

} // namespace

const char* BuiltInDialogText(int id)
{
    return FindScript(kDialogs, id);
}

} // namespace korvane
