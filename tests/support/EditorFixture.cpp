/*
 * Gives editor tests an owner window and probe components that write down what reaches them, so
 * that a test acts on the editor and then reads the vectors. The fixture creates the owner on the
 * headless window system and pumps once before the test body runs. Components, probes and modules
 * go into one schematic.
 */
#include "support/EditorFixture.h"

#include "platform/graphics/Bitmap.h"

#include <algorithm>

namespace korvane::test {

bool EditorOwnerWindow::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Without a record nothing is kept, and the result stays unwritten.
    if (!header)
        return false;
    // The header is copied before the callback runs, so a callback that looks at the list already
    // finds this notification in it.
    m_notifications.push_back({wParam, *header, GetWindowSystem()->Now()});
    if (m_onNotify)
        m_onNotify(*header);
    *result = 0;
    return true;
}

void EditorProbe::OnMouse(MouseMessage& message)
{
    // A message without a pixel point is recorded as (-1, -1).
    const int pixelX = message.m_pPixelPoint ? message.m_pPixelPoint[0] : -1;
    const int pixelY = message.m_pPixelPoint ? message.m_pPixelPoint[1] : -1;
    m_deliveries.push_back({message.m_type, message.m_x, message.m_y, message.m_scale, pixelX, pixelY,
                            message.m_pGraphics});
    // The flag is set but not cleared here, so a type outside the list keeps the value the message
    // came with.
    if (std::find(m_handledTypes.begin(), m_handledTypes.end(), message.m_type) != m_handledTypes.end())
        message.m_handled = 1;
}

bool EditorProbe::HitTestControl(float x, float y)
{
    m_controlQueries.push_back({x, y});
    // The left and top edges belong to the area, the right and bottom edges do not: with X 1 and
    // width 2, x = 1 hits and x = 3 misses.
    return x >= m_controlArea.X && x < m_controlArea.GetRight() && y >= m_controlArea.Y &&
           y < m_controlArea.GetBottom();
}

void EditorProbe::SetSize(float width, float height)
{
    m_received.push_back({"SetSize"});
    m_sizes.push_back({width, height});
}

EditorFixture::EditorFixture()
{
    m_owner.Create(nullptr, kOwnerRect, WS_POPUP | WS_VISIBLE, 0, "Editor owner");
    System().PumpMessages();
}

EditorFixture::~EditorFixture()
{
    // A test may have destroyed the owner itself.
    if (m_owner.IsCreated())
        m_owner.DestroyWindow();
}

TestComponent& EditorFixture::AddComponent(std::vector<int> inputKinds, std::vector<int> outputKinds, int x, int y)
{
    return m_schematic.Add(std::move(inputKinds), std::move(outputKinds), x, y);
}

EditorProbe& EditorFixture::AddProbe(std::vector<int> inputKinds, std::vector<int> outputKinds, int x, int y,
                                     std::vector<std::string> tags)
{
    std::vector<PinSpec> inputs;
    std::vector<PinSpec> outputs;
    for (std::size_t i = 0; i < inputKinds.size(); ++i)
        inputs.push_back({inputKinds[i], 0.0f, 1.0f + 2.0f * static_cast<float>(i)});
    for (std::size_t i = 0; i < outputKinds.size(); ++i)
        outputs.push_back({outputKinds[i], 6.0f, 1.0f + 2.0f * static_cast<float>(i)});
    ComponentTypeRecord* record = m_schematic.Record(700, std::move(inputs), std::move(outputs), std::move(tags));
    return m_schematic.Emplace<EditorProbe>(record, x, y);
}

CInstModule& EditorFixture::AddModule(int x, int y)
{
    return m_schematic.AddModule(x, y);
}

graphics::ARGB EditorFixture::Pixel(const CWnd& window, int x, int y) const
{
    // Stays 0 when GetPixel writes no colour.
    graphics::ARGB pixel = 0;
    window.Snapshot()->GetPixel(x, y, &pixel);
    return pixel;
}

} // namespace korvane::test
