// korvane panel: a schematic's front panel in a window, or rendered into a PNG file.
#include "Commands.h"

#include "editor/CSchematicWnd.h"
#include "engine/CSynth.h"
#include "model/persistence/SchematicFile.h"
#include "platform/graphics/Graphics.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace korvane;

namespace {

constexpr const char* kPanelUsage = "usage: korvane panel SCHEMATIC [--properties] [--zoom Z] [--png OUT.png]\n";

int WritePicture(CSynth& synth, CInstModule& top, const std::string& path)
{
    CSchematicWnd::PlaceFrontPanel(synth, top);
    const SIZE size = CSchematicWnd::FrontPanelSize(synth, top);
    graphics::Bitmap picture(size.cx, size.cy, graphics::PixelFormat::Format32bppPARGB);
    if (!picture.IsValid()) {
        std::fprintf(stderr, "korvane panel: the panel has no area to draw\n");
        return 1;
    }
    {
        graphics::Graphics target(picture);
        target.Clear(0xFFD8D8D8);
        CSchematicWnd::RenderFrontPanel(synth, target);
    }
    if (picture.Save(path, graphics::ImageFormat::Png) != graphics::Status::Ok) {
        std::fprintf(stderr, "korvane panel: cannot write %s\n", path.c_str());
        return 1;
    }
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

int RunPanelCommand(const std::vector<std::string>& given)
{
    // "--properties" may stand anywhere.
    std::vector<std::string> args = given;
    const bool properties = std::erase(args, std::string("--properties")) > 0;
    if (args.empty()) {
        std::fputs(kPanelUsage, stderr);
        return 2;
    }
    float zoom = 0.0f;
    std::string png;
    for (std::size_t i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) {
            std::fputs(kPanelUsage, stderr);
            return 2;
        }
        if (args[i] == "--zoom") {
            try {
                zoom = std::stof(args[i + 1]);
            } catch (const std::exception&) {
                std::fputs(kPanelUsage, stderr);
                return 2;
            }
        } else if (args[i] == "--png") {
            png = args[i + 1];
        } else {
            std::fputs(kPanelUsage, stderr);
            return 2;
        }
    }
    // The engine knows the schematic's path, as the editor's does: its folder is the base of relative paths
    // (a File Dialog's start folder, files the components read).
    auto synth = std::make_unique<CSynth>();
    std::error_code error;
    synth->m_schematicPath = std::filesystem::absolute(args[0], error).string();
    LoadedSchematic loaded = LoadDesignFile(args[0], GetFileVersion(), std::move(synth));
    if (properties && loaded.top) {
        if (!loaded.top->HasPropertiesGui()) {
            std::fprintf(stderr, "korvane panel: %s has no properties panel\n", args[0].c_str());
            return 1;
        }
        if (!loaded.top->IsPropertiesShown())
            loaded.top->ToggleProperties();
    }
    if (!loaded.top || !loaded.top->GetShownPanel()) {
        std::fprintf(stderr, "korvane panel: %s has no front panel\n", args[0].c_str());
        return 1;
    }
    // The picture keeps the stored zoom unless one is asked for; the window opens at a readable one.
    if (zoom <= 0.0f && png.empty())
        zoom = WindowZoom(*loaded.synth, *loaded.top);
    if (zoom > 0.0f)
        loaded.synth->GetRootModule()->SetZoom(zoom);
    return png.empty() ? ShowWindow(*loaded.synth, *loaded.top) : WritePicture(*loaded.synth, *loaded.top, png);
}
