/*
 * Keeps a text and mirrors it in an edit window that exists only while attached. A push at the
 * input or a load replaces the text without firing the output; only OnTextChanged fires it. The
 * placement is kept even when no window could be made.
 */
#include "components/data/CInstEditML.h"

#include "model/SchematicWindow.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"

namespace korvane {

namespace {

const ComponentNames kEditMLNames{"Multi-line Edit", ""};

int Pixels(float units)
{
    return static_cast<int>(units);
}

} // namespace

CInstEditML::CInstEditML(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kEditMLNames)
{
}

CInstEditML::~CInstEditML()
{
    // Done here because a virtual call from the base destructor would no longer reach this class's
    // LeaveEngine.
    LeaveEngineOnce();
}

void CInstEditML::LeaveEngine()
{
    m_editWnd.reset();
    CInstNamed::LeaveEngine();
}

void CInstEditML::PlaceWindow()
{
    // MoveWindow takes edges, not sizes: left 20 and width 64 give a right edge of 84.
    if (m_editWnd)
        m_editWnd->MoveWindow({m_placement.left, m_placement.top, m_placement.left + m_placement.width,
                               m_placement.top + m_placement.height});
}

void CInstEditML::AttachToWindow(SchematicWindow* window, float zoom, float scrollX, float scrollY)
{
    m_shown = true;
    // With x 10, zoom 8 and scroll 16 the left edge is 12 * 8 - 16 = 80.
    m_placement = {Pixels((m_x + 2) * zoom - scrollX), Pixels((m_y + 2) * zoom - scrollY), Pixels(32 * zoom),
                   Pixels(38 * zoom)};
    CWnd* parent = window ? &window->GetWnd() : nullptr;
    if (!m_editWnd && parent && parent->IsCreated()) {
        auto edit = std::make_unique<CWndEditML>(this);
        // A window that fails to create is destroyed with the local pointer, leaving m_editWnd
        // null.
        if (edit->Create(parent, {}, CWndEditML::kStyle, CWndEditML::kControlId))
            m_editWnd = std::move(edit);
    }
    if (!m_editWnd)
        return;
    PlaceWindow();
    m_editWnd->ShowWindow(true);
    m_editWnd->SetTextUnreported(m_text);
}

void CInstEditML::DetachFromWindow()
{
    m_shown = false;
    m_editWnd.reset();
}

void CInstEditML::SetPosition(int x, int y, int z)
{
    // The base goes first, since the rectangle is worked out from the updated m_x and m_y.
    CInstNamed::SetPosition(x, y, z);
    if (m_shown) {
        m_placement = {(m_x + 2) * z, (m_y + 2) * z, 32 * z, 28 * z};
        PlaceWindow();
    }
}

void CInstEditML::MoveBy(int dx, int dy, int z)
{
    CInstNamed::MoveBy(dx, dy, z);
    if (m_shown) {
        // Shifting the old rectangle keeps its scroll offset and size.
        m_placement.left += dx * z;
        m_placement.top += dy * z;
        PlaceWindow();
    }
}

void CInstEditML::L2R_TriggerId(int, int)
{
    m_text = m_inputs[0]->R2L_GetString(NewUniqueId());
    if (m_editWnd)
        m_editWnd->SetTextUnreported(m_text);
}

void CInstEditML::OnTextChanged(const std::string& text)
{
    // Stored before the push, because consumers pull it back through R2L_GetString.
    m_text = text;
    m_outputs[0]->L2R_TriggerId(NewUniqueId());
}

std::string CInstEditML::R2L_GetString(int, int, void*)
{
    return m_text;
}

void CInstEditML::SaveData(CArchive& ar)
{
    ar << m_text;
}

void CInstEditML::LoadData(CArchive& ar, int)
{
    ar >> m_text;
    if (m_editWnd)
        m_editWnd->SetTextUnreported(m_text);
}

} // namespace korvane
