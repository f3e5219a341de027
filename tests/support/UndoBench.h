#pragma once
// The undo test bench: an engine whose root module holds factory and test components, and a schematic window
// (never shown) whose editing controller shows the root module at zoom 8, so that edit actions run through the
// window's ExecuteEditAction and its undo history. The bytes of the whole schematic come from the schematic stream
// writer.
#include "editor/CSchematicWnd.h"
#include "platform/window/HeadlessSession.h"
#include "support/ArchiveBytes.h"
#include "support/DataSchematic.h"

#include <memory>
#include <vector>

namespace korvane::test {

class UndoBench {
public:
    UndoBench();

    DataSchematic& Schematic() { return m_schematic; }
    CSynth& Synth() { return m_schematic.Synth(); }
    CInstModule& Root() { return m_schematic.Root(); }
    CSchematicWnd& Window() { return *m_window; }
    CSchematicModifier& Controller() { return m_window->GetModifier(); }
    UndoHistory& History() { return m_window->GetUndoHistory(); }

    // A test component in the module (the root when none) with one connector per kind.
    TestComponent& Add(std::vector<int> inputKinds, std::vector<int> outputKinds, int x, int y,
                       CInstModule* module = nullptr);
    // The handle numbering's index of output i.
    static int OutputIndex(CInstCustom& component, int i);
    // The selection becomes exactly these components.
    void Select(std::initializer_list<CInstCustom*> components);

    // The schematic stream of the root module, with the bitmap store.
    Bytes Save();
    // The component and link records of the module's container.
    static Bytes SaveContents(CInstModule& module);

private:
    HeadlessSession m_session;
    DataSchematic m_schematic;
    // Made after the schematic and destroyed before it: the history deletes what it holds out of the design.
    std::unique_ptr<CSchematicWnd> m_window;
};

} // namespace korvane::test
