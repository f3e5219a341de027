#pragma once
// EngineRepaints: the engine's repaint requests made on threads other than the window thread (MIDI input, a Trigger
// Thread, a Note Event, a hosted plug-in, a timer of the service thread), kept until the window thread paints them.
// Only the window thread draws (see platform/window/WindowThreadCheck.h): another thread records what it asks, and
// the window is asked once to have its thread call CSynth::PaintDeferredRepaints. A request equal to one kept is
// not kept twice.
#include "platform/graphics/GraphicsTypes.h"
#include "platform/window/WindowTypes.h"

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

private:
    std::mutex m_mutex;
    SchematicWindow* m_window = nullptr;
    std::thread::id m_windowThread;
    std::vector<Request> m_requests;
    bool m_scheduled = false;
};

} // namespace korvane
