// An effect with an editor: effEditOpen puts a 200 x 100 X window of one colour (0x12AB34) into the window it is
// given; effEditIdle calls are counted.
#include "FixturePlugin.h"

#include <X11/Xlib.h>

namespace {

using namespace fixture;

Display* g_display = nullptr;
Window g_window = 0;
// In the order top, left, bottom, right, so 100 high and 200 wide, matching the window OpenEditor
// creates.
ERect g_rect{0, 0, 100, 200};
int g_idles = 0;

void OpenEditor(Window parent)
{
    // A connection of the plug-in's own; the parent's id works on it because window ids belong to
    // the X server.
    g_display = XOpenDisplay(nullptr);
    if (!g_display)
        return;
    g_window = XCreateSimpleWindow(g_display, parent, 0, 0, 200, 100, 0, 0, 0x12AB34);
    XMapWindow(g_display, g_window);
    // Xlib buffers requests, so this makes the server handle the create and map before effEditOpen
    // returns.
    XSync(g_display, False);
}

void CloseEditor()
{
    // Null after a failed open or an earlier close, so a repeated close does nothing.
    if (!g_display)
        return;
    XDestroyWindow(g_display, g_window);
    XCloseDisplay(g_display);
    g_display = nullptr;
}

VstIntPtr Dispatcher(AEffect*, std::int32_t opcode, std::int32_t, VstIntPtr value, void* ptr, float opt)
{
    if (opcode != effEditIdle)
        LogCall(opcode, value, opt);
    switch (opcode) {
    case effEditOpen:
        OpenEditor(static_cast<Window>(reinterpret_cast<std::uintptr_t>(ptr)));
        return 1;
    case effEditClose:
        CloseEditor();
        return 1;
    case effEditGetRect:
        *static_cast<ERect**>(ptr) = &g_rect;
        return 1;
    case effEditIdle:
        ++g_idles;
        return 0;
    default:
        return 0;
    }
}

} // namespace

FIXTURE_EXPORT AEffect* VSTPluginMain(audioMasterCallback master)
{
    return MakeEffect(master, 1, 1, effFlagsHasEditor, Dispatcher, ProcessSilence);
}

// Counts from library load; neither reopening the editor nor a new VSTPluginMain call resets it.
FIXTURE_EXPORT int FixtureIdleCount()
{
    return g_idles;
}
