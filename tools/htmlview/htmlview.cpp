// htmlview: the HTML window of the DHtml Dialog, a WebKitGTK program built for the machine's own architecture and
// started by the engine's dialog service, one process per window. It shows the pages it is given and reports the
// user's answer; the pages come from schematics, so they are treated as outside input:
// - page scripts do not run (the JavaScript-markup setting is off; only our own user script runs);
// - navigation is refused, and a content security policy refuses every load that is not inline or data:;
// - only our user script binds clicks on the elements "ButtonOK" and "ButtonCancel" to OK and Cancel.
//
// Commands on standard input: "page N\n" followed by N bytes (replaces the page), "show\n", "quit\n"; the end of
// the input also quits. Events on standard output, one a line: "ready", "loaded" (a page finished loading), "title
// TEXT" (the page's title, when it has one), "ok", "cancel" and "closed" (the window was closed, which counts as
// Cancel). OK, Cancel and closing hide the window.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr const char* kPolicy = "default-src 'none'; style-src 'unsafe-inline' data:; img-src data:; "
                                "font-src data:; media-src data:";

// Binds the two buttons in every page; it runs in the page after its markup has loaded.
constexpr const char* kButtonScript = R"(
document.addEventListener('click', function (event) {
    for (var node = event.target; node; node = node.parentNode) {
        if (node.id === 'ButtonOK') { window.webkit.messageHandlers.korvaneOk.postMessage(''); return; }
        if (node.id === 'ButtonCancel') { window.webkit.messageHandlers.korvaneCancel.postMessage(''); return; }
    }
}, true);
)";

GtkWidget* g_window = nullptr;
WebKitWebView* g_view = nullptr;
// Set while one of our own loads starts, so that its navigation is let through.
bool g_ownLoad = false;

void Report(const std::string& event)
{
    std::fputs((event + "\n").c_str(), stdout);
    std::fflush(stdout);
}

void End(const char* event)
{
    gtk_widget_hide(g_window);
    Report(event);
}

void OnOk(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer)
{
    End("ok");
}

void OnCancel(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer)
{
    End("cancel");
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer)
{
    End("closed");
    return TRUE;
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer)
{
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        webkit_policy_decision_use(decision);
    else if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && g_ownLoad)
        webkit_policy_decision_use(decision);
    else
        webkit_policy_decision_ignore(decision);
    g_ownLoad = false;
    return TRUE;
}

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer)
{
    if (event == WEBKIT_LOAD_FINISHED)
        Report("loaded");
}

void OnTitleChanged(GObject*, GParamSpec*, gpointer)
{
    const char* title = webkit_web_view_get_title(g_view);
    if (title && *title)
        Report(std::string("title ") + title);
}

// Reads exactly count bytes; false at the end of the input.
bool ReadExactly(GIOChannel* channel, std::string& bytes, gsize count)
{
    bytes.resize(count);
    gsize done = 0;
    while (done < count) {
        gsize got = 0;
        const GIOStatus status = g_io_channel_read_chars(channel, bytes.data() + done, count - done, &got, nullptr);
        if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR)
            return false;
        done += got;
    }
    return true;
}

gboolean OnInput(GIOChannel* channel, GIOCondition, gpointer)
{
    gchar* line = nullptr;
    gsize length = 0;
    if (g_io_channel_read_line(channel, &line, &length, nullptr, nullptr) != G_IO_STATUS_NORMAL || !line) {
        gtk_main_quit();
        return FALSE;
    }
    const std::string command(line, length);
    g_free(line);
    if (command.rfind("page ", 0) == 0) {
        std::string page;
        if (!ReadExactly(channel, page, std::strtoul(command.c_str() + 5, nullptr, 10))) {
            gtk_main_quit();
            return FALSE;
        }
        g_ownLoad = true;
        webkit_web_view_load_html(g_view, page.c_str(), nullptr);
        gtk_widget_queue_draw(g_window);
    } else if (command == "show\n") {
        gtk_widget_show_all(g_window);
        gtk_window_present(GTK_WINDOW(g_window));
    } else if (command == "quit\n") {
        gtk_main_quit();
        return FALSE;
    }
    return TRUE;
}

} // namespace

int main(int argc, char** argv)
{
    if (!gtk_init_check(&argc, &argv)) {
        std::fputs("htmlview: the display does not open\n", stderr);
        return 1;
    }
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_javascript(settings, TRUE); // our user script only
    webkit_settings_set_enable_javascript_markup(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_html5_local_storage(settings, FALSE);
    webkit_settings_set_enable_html5_database(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    g_signal_connect(content, "script-message-received::korvaneOk", G_CALLBACK(OnOk), nullptr);
    g_signal_connect(content, "script-message-received::korvaneCancel", G_CALLBACK(OnCancel), nullptr);
    webkit_user_content_manager_register_script_message_handler(content, "korvaneOk");
    webkit_user_content_manager_register_script_message_handler(content, "korvaneCancel");
    WebKitUserScript* script =
        webkit_user_script_new(kButtonScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END,
                               nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);

    g_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings, "user-content-manager", content,
                                          "default-content-security-policy", kPolicy, nullptr));
    g_signal_connect(g_view, "decide-policy", G_CALLBACK(OnDecidePolicy), nullptr);
    g_signal_connect(g_view, "load-changed", G_CALLBACK(OnLoadChanged), nullptr);
    g_signal_connect(g_view, "notify::title", G_CALLBACK(OnTitleChanged), nullptr);

    g_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(g_window), "Dialog");
    gtk_window_set_default_size(GTK_WINDOW(g_window), 640, 480);
    gtk_container_add(GTK_CONTAINER(g_window), GTK_WIDGET(g_view));
    g_signal_connect(g_window, "delete-event", G_CALLBACK(OnDelete), nullptr);

    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_channel_set_encoding(input, nullptr, nullptr);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnInput, nullptr);
    Report("ready");
    gtk_main();
    return 0;
}
