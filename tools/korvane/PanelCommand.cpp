// korvane panel: a schematic's front panel in a window, or rendered into a PNG file.
#include "Commands.h"

#include "CommandArguments.h"
#include "InputsApart.h"

#include "editor/CSchematicWnd.h"
#include "engine/CSynth.h"
#include "model/persistence/SchematicFile.h"
#include "platform/DiskFile.h"
#include "platform/ViewZoom.h"
#include "platform/graphics/Graphics.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace korvane;

namespace {

constexpr const char* kPanelUsage = "usage: korvane panel SCHEMATIC [--properties] [--zoom Z] [--png OUT.png]\n";

int WritePicture(CSynth& synth, CInstModule& top, const std::string& path)
{
    CSchematicWnd::PlaceFrontPanel(synth, top);
    const SIZE size = CSchematicWnd::FrontPanelSize(synth, top);
    if (size.cx <= 0 || size.cy <= 0) {
        std::fprintf(stderr, "korvane panel: the panel has no area to draw\n");
        return 1;
    }
    graphics::Bitmap picture(size.cx, size.cy, graphics::PixelFormat::Format32bppPARGB);
    if (!picture.IsValid()) {
        std::fprintf(stderr, "korvane panel: the picture, %d x %d pixels at zoom %g, is too large to allocate; a "
                             "smaller --zoom makes it smaller\n",
                     static_cast<int>(size.cx), static_cast<int>(size.cy), synth.GetRootModule()->GetZoom());
        return 1;
    }
    {
        graphics::Graphics target(picture);
        target.Clear(0xFFD8D8D8);
        CSchematicWnd::RenderFrontPanel(synth, target);
    }
    std::vector<std::uint8_t> png;
    if (picture.Save(png, graphics::ImageFormat::Png) != graphics::Status::Ok) {
        std::fprintf(stderr, "korvane panel: the picture cannot be encoded as PNG\n");
        return 1;
    }
    // A file that cannot be written raises, naming it and the reason.
    CDiskFile::WriteAll(path, png);
    return 0;
}

// The window's zoom when none is asked for: the panel about 480 pixels on its longer side, so that a small panel can
// be read and handled, within a common 1280 x 800 screen, and never below the zoom the panel is stored at.
float WindowZoom(CSynth& synth, CInstModule& top)
{
    constexpr float kLongerSide = 480.0f, kScreenWidth = 1200.0f, kScreenHeight = 720.0f;
    const float stored = synth.GetRootModule()->GetZoom();
    const float width = std::max(top.GetPanelWidth(), 1.0f), height = std::max(top.GetPanelHeight(), 1.0f);
    const float readable = std::min({kLongerSide / std::max(width, height), kScreenWidth / width,
                                     kScreenHeight / height});
    return std::max(stored, std::floor(readable));
}

int ShowWindow(CSynth& synth, CInstModule& top)
{
    CSchematicWnd window;
    if (!window.CreateFrontPanel(synth, top, 0)) {
        std::fprintf(stderr, "korvane panel: the window cannot be created\n");
        return 1;
    }
    WindowSystem::Get().RunModalLoop([&window] { return !window.IsCreated(); });
    return 0;
}

} // namespace

int RunPanelCommand(const std::vector<std::string>& args)
{
    bool properties = false;
    std::optional<float> zoom;
    std::string png;
    std::vector<std::string> files;
    try {
        files = ParseArguments(args, [&](const std::string& arg, const OptionValue& value) {
            if (arg == "--properties")
                properties = true;
            else if (arg == "--zoom")
                zoom = static_cast<float>(
                    NumberWithin(value(), arg, kMinimumViewZoom, kMaximumViewZoom, "pixels per grid unit"));
            else if (arg == "--png")
                png = value();
            else
                return false;
            return true;
        });
        if (files.size() != 1)
            throw std::invalid_argument("one schematic is needed");
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "korvane panel: %s\n%s", e.what(), kPanelUsage);
        return 2;
    }
    // The engine knows the schematic's path, as the editor's does: its folder is the base of relative paths
    // (a File Dialog's start folder, files the components read).
    KeepOutputsApart({{"the schematic", files[0]}}, {{"the PNG", png}});
    auto synth = std::make_unique<CSynth>();
    std::error_code error;
    synth->m_schematicPath = std::filesystem::absolute(files[0], error).string();
    LoadedSchematic loaded = LoadDesignFile(files[0], GetFileVersion(), std::move(synth));
    if (properties && loaded.top) {
        if (!loaded.top->HasPropertiesGui()) {
            std::fprintf(stderr, "korvane panel: %s has no properties panel\n", files[0].c_str());
            return 1;
        }
        if (!loaded.top->IsPropertiesShown())
            loaded.top->ToggleProperties();
    }
    if (!loaded.top || !loaded.top->GetShownPanel()) {
        std::fprintf(stderr, "korvane panel: %s has no front panel\n", files[0].c_str());
        return 1;
    }
    // The picture keeps the stored zoom unless one is asked for; the window opens at a readable one.
    if (!zoom && png.empty())
        zoom = WindowZoom(*loaded.synth, *loaded.top);
    if (zoom)
        loaded.synth->GetRootModule()->SetZoom(*zoom);
    return png.empty() ? ShowWindow(*loaded.synth, *loaded.top) : WritePicture(*loaded.synth, *loaded.top, png);
}
