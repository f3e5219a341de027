// Bitmap drawing and the bitmap store: Bitmap Draw of a 512 x 512 picture into its area, plain and through a colour
// matrix, and a store Add that compares the picture with 100 stored ones before it is shared.
#include "BenchSchematic.h"
#include "components/gui/BitmapComponents.h"
#include "components/gui/ColourMatrixComponents.h"
#include "platform/MemFile.h"
#include "platform/graphics/Graphics.h"

#include <benchmark/benchmark.h>

#include <string>

namespace korvane {
namespace {

std::unique_ptr<graphics::Bitmap> Picture(int size, std::uint32_t seed)
{
    auto picture = std::make_unique<graphics::Bitmap>(size, size, graphics::PixelFormat::Format32bppPARGB);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            picture->SetPixel(x, y, 0xFF000000u | ((x * 7 + seed) & 0xFF) << 16 | ((y * 3) & 0xFF) << 8 | seed);
    return picture;
}

// A Bitmap holding a 512 x 512 picture, drawn by a Bitmap Draw (106) or its matrix member (372) into an area the
// size of the picture at scale 10.
class BitmapDrawPanel : public bench::BenchPanelModule {
public:
    explicit BitmapDrawPanel(bool matrix) : BenchPanelModule(60, 60)
    {
        auto* bitmap = static_cast<CInstBitmap*>(Place(105));
        std::vector<std::uint8_t> png;
        Picture(512, 9)->Save(png, graphics::ImageFormat::Png);
        CMemFile file(png.size() + 8);
        {
            CArchive store(&file, CArchive::store);
            store << std::uint8_t{0} << static_cast<std::int32_t>(png.size());
            store.Write(png.data(), png.size());
            store.Close();
        }
        file.SeekToBegin();
        CArchive load(&file, CArchive::load);
        bitmap->LoadData(load, 86);
        CInstCustom* draw = Place(matrix ? 372 : 106);
        Link(&Gui(), 0, draw, 0);
        Link(PlaceText("1,1,51.2,51.2"), 0, draw, 1);
        Link(bitmap, 0, draw, 2);
        if (matrix) {
            CInstCustom* colours = Place(373);
            Link(PlaceText("0,1,0,0,0,1,0,0,0,0,0,0,1,0,0,0,0,0,1,0,0.1,0,0,0,1"), 0, colours, 1);
            colours->Initialise();
            Link(colours, 0, draw, 3);
        }
    }
};

void BitmapDraw512(benchmark::State& state)
{
    BitmapDrawPanel panel(state.range(0) != 0);
    panel.DrawRepeatedly(state, false);
}
BENCHMARK(BitmapDraw512)->Arg(0)->Arg(1)->ArgNames({"matrix"})->Unit(benchmark::kMillisecond);

void BitmapStoreAddAgainst100(benchmark::State& state)
{
    BitmapStore store;
    for (std::uint32_t i = 0; i < 100; ++i)
        store.Add(std::make_unique<CKVBitmap>(Picture(64, i)));
    const auto probe = Picture(64, 200);
    for (auto _ : state) {
        CKVBitmap* entry = store.Add(std::make_unique<CKVBitmap>(
            probe->Clone(0, 0, 64, 64, graphics::PixelFormat::Format32bppPARGB)));
        benchmark::DoNotOptimize(entry);
        state.PauseTiming();
        store.Release(entry);
        store.PurgeUnused();
        state.ResumeTiming();
    }
}
BENCHMARK(BitmapStoreAddAgainst100)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvane
