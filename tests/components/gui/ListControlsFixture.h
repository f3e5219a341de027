#pragma once
// A headless front panel for the list controls: the panel module at zoom 10 in a schematic window, with value
// sources placed in the module and linked to a control's inputs, and a sink on its outputs.
#include "editor/CSchematicWnd.h"
#include "platform/window/HeadlessSession.h"
#include "support/DataSchematic.h"
#include "support/PanelFixture.h"

namespace korvane::test {

class ListControlsFixture {
public:
    ListControlsFixture() { m_panel.SizePanel(14, 10, 10.0f); }

    // The control of the type in the panel module, its View input fed by the Module GUI.
    CInstCustom& Control(int typeId)
    {
        CInstCustom& control = m_panel.Create(typeId);
        m_panel.Link(m_panel.Gui(), 0, control, 0);
        return control;
    }
    // A component in the panel module with one output of the kind, linked to the input.
    TestComponent& Source(CInstCustom& to, int input, int kind)
    {
        TestComponent& source =
            m_panel.Builder().PlaceIn(m_panel.Module(), m_panel.Builder().Record(530, {}, {{kind}}));
        m_panel.Link(source, 0, to, input);
        return source;
    }
    // A component in the panel module with one input per output of the control.
    TestComponent& Sink(CInstCustom& from)
    {
        std::vector<PinSpec> inputs;
        for (int k = 0; k < from.GetOutputCount(); ++k)
            inputs.push_back({kKindInt});
        TestComponent& sink = m_panel.Builder().PlaceIn(m_panel.Module(), m_panel.Builder().Record(531, inputs, {}));
        for (int k = 0; k < from.GetOutputCount(); ++k)
            m_panel.Link(from, k, sink, k);
        return sink;
    }
    void OpenWindow()
    {
        m_window.CreateFrontPanel(m_panel.Synth(), m_panel.Module(), 0);
        System().PumpMessages();
    }
    HeadlessWindowSystem& System() { return m_session.System(); }

    HeadlessSession m_session;
    PanelSchematic m_panel;
    CSchematicWnd m_window;
};

} // namespace korvane::test
