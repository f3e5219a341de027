#pragma once
// EngineRepaints: the engine's repaint requests made on threads other than the window thread (MIDI input, a Trigger
// Thread, a Note Event, a hosted plug-in, a timer of the service thread), kept until the window thread paints them.
// Only the window thread draws (see platform/window/WindowThreadCheck.h): another thread records what it asks, and
// the window is asked once to have its thread call CSynth::PaintDeferredRepaints. A request equal to one kept is
// not kept twice.
// The same way the window thread is handed what another thread's trigger does to windows and to the editor's undo
// list (a dialog shown, a file or a colour chosen and recorded): work kept for a component, done by the window thread
// after the repaints, unless the component has left the engine meanwhile.
#include "platform/graphics/GraphicsTypes.h"
#include "platform/window/WindowTypes.h"

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace korvane {

class CInstCustom;
class SchematicWindow;

class EngineRepaints {
public:
    enum class Kind {
        Area,       // CSynth::InvalidateArea: flag says whether rect counts
        Region,     // CSynth::InvalidateRegion: the region's bounds
        Connectors, // CSynth::RedrawComponentInEditor: flag is wide
        Controller, // CSynth::RedrawEditorController: flag is keepPosition
        Buffers,    // CSynth::InvalidateEditorBuffers
    };
    struct Request {
        Kind kind = Kind::Area;
        CInstCustom* component = nullptr;
        RECT rect{};
        graphics::RectF bounds{};
        bool flag = false;
        bool navigator = false;
        friend bool operator==(const Request&, const Request&) = default;
    };

    // The window that shows the engine, set and cleared on its own thread, the window thread; a clear drops what is
    // kept.
    void SetWindow(SchematicWindow* window);
    // On a thread other than the window's, while there is a window: keeps the request and answers true. Otherwise
    // answers false: the caller paints now.
    bool Defer(const Request& request);
    // What is kept, in the order asked; the next request asks the window again.
    std::vector<Request> Take();

    // On the window thread, or without a window system, answers false: the caller does the work now. Otherwise keeps
    // it and answers true; the window that shows the engine, or the next one to show it, has its thread take it. A
    // window that goes drops what is kept; a component that has left the engine keeps nothing.
    bool DeferWork(const CInstCustom* component, std::function<void()> work);
    // The first work kept, or an empty function.
    std::function<void()> TakeWork();
    // The component leaves the engine: its work kept goes.
    void Forget(const CInstCustom* component);

private:
    struct Work {
        const CInstCustom* component = nullptr;
        std::function<void()> work;
    };
    // Asks the window, unless it was asked already (with m_mutex held).
    void Schedule();

    std::mutex m_mutex;
    SchematicWindow* m_window = nullptr;
    std::thread::id m_windowThread;
    std::vector<Request> m_requests;
    std::vector<Work> m_work;
    bool m_scheduled = false;
};

} // namespace korvane
