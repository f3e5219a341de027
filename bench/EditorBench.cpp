// The schematic window in editor mode on a large module: 1,000 components and 2,000 links built in memory in the
// root module (a saved module record holds at most 255 components, a module in memory any number), zoom 8, a
// 1600 x 1000 client on the headless window system. Measured: a full render (both buffers made anew), one frame of a
// selection drag (the layer buffer plus the overlays), the engine's redraw of one component, the controller's
// component hit test and the link hit test, each of the two at 1,000 points.
#include "editor/CSchematicWnd.h"
#include "editor/LinkHandle.h"
#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
#include "model/links/CLink.h"
#include "model/modules/CInstModule.h"
#include "platform/window/HeadlessWindowSystem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace korvane::bench {
namespace {

// The Float to String converter: one input and one output.
constexpr int kConverterType = 7;
constexpr int kComponents = 1000;
constexpr int kLinks = 2000;
constexpr int kColumns = 40;
constexpr float kZoom = 8.0f;
constexpr RECT kClient{0, 0, 1600, 1000};
constexpr int kPoints = 1000;

class EditorSchematic {
public:
    EditorSchematic()
    {
        WindowSystem::Install(std::make_unique<HeadlessWindowSystem>());
        CInstModule* root = m_synth.GetRootModule();
        root->SetZoom(kZoom);
        // 40 columns 6 units apart, 25 rows 10 units apart; each converter links on to the next one and to the one
        // a row further down.
        for (int i = 0; i < kComponents; ++i) {
            CInstCustom* made = root->ComponentFactory(&m_synth, root, kConverterType, 2 + (i % kColumns) * 6,
                                                       2 + (i / kColumns) * 10);
            root->GetContainer()->AddComponent(std::unique_ptr<CInstCustom>(made));
            m_components.push_back(made);
        }
        for (int k = 0; k < kLinks; ++k) {
            const int from = k % kComponents;
            const int to = (from + (k < kComponents ? 1 : kColumns)) % kComponents;
            auto link = std::make_unique<CLink>(root);
            link->SetStart(m_components[static_cast<std::size_t>(from)]->m_outputs[0].get());
            link->SetEnd(m_components[static_cast<std::size_t>(to)]->m_inputs[0].get());
            m_links.push_back(link.get());
            root->GetContainer()->AddLink(std::move(link));
        }
        m_owner.Create(nullptr, {0, 0, 1700, 1100}, WS_POPUP | WS_VISIBLE, 0, "Editor bench");
        m_window.CreateEditor(m_synth, m_owner, kClient);
        // A point every 1.6 x 1 pixels diagonally through the client, in schematic pixels (origin (0, 0)).
        for (int i = 0; i < kPoints; ++i)
            m_points.push_back({static_cast<int>(1.6f * static_cast<float>(i)), i});
    }
    ~EditorSchematic()
    {
        m_window.DestroyWindow();
        m_owner.DestroyWindow();
    }

    CSchematicWnd& Window() { return m_window; }
    CSynth& Synth() { return m_synth; }
    CInstCustom* Component(int i) { return m_components[static_cast<std::size_t>(i)]; }
    const std::vector<CLink*>& Links() const { return m_links; }
    const std::vector<POINT>& Points() const { return m_points; }

private:
    CSynth m_synth;
    std::vector<CInstCustom*> m_components;
    std::vector<CLink*> m_links;
    std::vector<POINT> m_points;
    CWnd m_owner;
    CSchematicWnd m_window;
};

EditorSchematic& Schematic()
{
    static EditorSchematic schematic;
    return schematic;
}

void BM_EditorFullRender(benchmark::State& state)
{
    CSchematicWnd& window = Schematic().Window();
    for (auto _ : state)
        window.Repaint();
}
BENCHMARK(BM_EditorFullRender)->Unit(benchmark::kMillisecond);

// Nine selected components dragged: the layer buffer, then the selection overlay and the window's overlays.
void BM_EditorDragFrame(benchmark::State& state)
{
    CSchematicWnd& window = Schematic().Window();
    CSchematicModifier& modifier = window.GetModifier();
    for (int i = 0; i < 9; ++i)
        modifier.SetSelected(ComponentHandle(Schematic().Component(41 + (i % 3) + (i / 3) * kColumns)), true);
    window.Repaint();
    window.m_selectionDrag = 1;
    for (auto _ : state)
        window.RedrawRect(kClient);
    window.m_selectionDrag = 0;
    modifier.ClearSelection(false);
}
BENCHMARK(BM_EditorDragFrame)->Unit(benchmark::kMillisecond);

void BM_EditorComponentRedraw(benchmark::State& state)
{
    CInstCustom* component = Schematic().Component(45);
    for (auto _ : state)
        Schematic().Synth().InvalidateArea(component, false, 0, 0, 0, 0, false);
}
BENCHMARK(BM_EditorComponentRedraw)->Unit(benchmark::kMicrosecond);

void BM_EditorHitTestComponent(benchmark::State& state)
{
    const CSchematicModifier& modifier = Schematic().Window().GetModifier();
    int hits = 0;
    for (auto _ : state) {
        for (const POINT& point : Schematic().Points()) {
            ComponentHandle hit;
            hits += modifier.HitTestComponent(point.x, point.y, hit);
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_EditorHitTestComponent)->Unit(benchmark::kMillisecond);

// The link under each point: every link of the module tried with the hover tolerance z / 8 + 4.
void BM_EditorLinkHitTest(benchmark::State& state)
{
    int hits = 0;
    for (auto _ : state) {
        for (const POINT& point : Schematic().Points()) {
            for (CLink* link : Schematic().Links()) {
                if (LinkHandle(link).HitTest(static_cast<float>(point.x), static_cast<float>(point.y),
                                             kZoom / 8 + 4, kZoom)) {
                    ++hits;
                    break;
                }
            }
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_EditorLinkHitTest)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvane::bench
