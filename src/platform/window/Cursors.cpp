/*
 * Turns cursor scripts into 32 x 32 pictures and numbers into cursor handles. LoadCursor builds a
 * handle and asks Image for its picture; on first use Image finds the script and has Draw run it
 * line by line through Numbers and DrawCommand onto a cairo surface, whose pixels are then copied
 * out. The results, failures included, stay in one map behind a mutex, shared by all callers.
 * System cursors skip this path: their numbers are merely checked against a list.
 */
#include "platform/window/Cursors.h"

#include "platform/window/ResourceScript.h"
#include "resources/CursorResources.h"

#include <cairo.h>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>

namespace korvane {

namespace {

// The numbers LoadSystemCursor accepts: a new IDC_ constant has to be added here as well, or it is
// refused.
constexpr HCURSOR kSystemCursors[] = {IDC_ARROW,    IDC_IBEAM,  IDC_WAIT,   IDC_CROSS,   IDC_SIZENWSE, IDC_SIZENESW,
                                      IDC_SIZEWE,   IDC_SIZENS, IDC_SIZEALL, IDC_NO,     IDC_HAND};

// Numbers of the rest of a line: "x,y" pairs and single values alike.
std::vector<double> Numbers(std::istringstream& in)
{
    // Commas become spaces, so "3,4 10,2" gives {3, 4, 10, 2}.
    std::string rest;
    std::getline(in, rest);
    std::replace(rest.begin(), rest.end(), ',', ' ');
    std::istringstream values(rest);
    std::vector<double> numbers;
    std::string token;
    while (values >> token) {
        char* end = nullptr;
        const double value = std::strtod(token.c_str(), &end);
        // One bad token, such as "4x", empties the whole result. DrawCommand has no command that
        // takes zero numbers, so the line then fails instead of being drawn with what was read so
        // far.
        if (*end != '\0')
            return {};
        numbers.push_back(value);
    }
    return numbers;
}

void Path(cairo_t* cr, const std::vector<double>& points, bool closed)
{
    // With no current point after cairo_new_path, the first cairo_line_to acts as a move, so the
    // first pair needs no case of its own.
    cairo_new_path(cr);
    for (std::size_t i = 0; i + 1 < points.size(); i += 2)
        cairo_line_to(cr, points[i], points[i + 1]);
    if (closed)
        cairo_close_path(cr);
}

void FillAndOutline(cairo_t* cr, bool dark)
{
    cairo_set_source_rgb(cr, dark ? 0 : 1, dark ? 0 : 1, dark ? 0 : 1);
    // The fill must keep the path, since the outline strokes the same one. The stroke comes second
    // so that the fill does not cover its inner half.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, dark ? 1 : 0, dark ? 1 : 0, dark ? 1 : 0);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// A black stroke of the width, over a white halo one pixel wider on each side unless bare.
void Stroke(cairo_t* cr, double width, bool bare)
{
    if (!bare) {
        // The halo goes down first and keeps the path for the black stroke on top: width 1 gets a
        // halo 3 wide, leaving one white pixel on either side.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, width + 2);
        cairo_stroke_preserve(cr);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// One command; false when it does not parse.
bool DrawCommand(cairo_t* cr, const std::string& command, const std::vector<double>& n, CursorImage& image)
{
    // A wrong count of numbers matches no branch and ends in the final false, just as an unknown
    // command does.
    const bool pairs = !n.empty() && n.size() % 2 == 0;
    if (command == "HOTSPOT" && n.size() == 2) {
        // Clamped to 0..31, so the hot spot lies inside the picture whatever the script says.
        image.hotX = std::clamp(static_cast<int>(n[0]), 0, CursorImage::kSize - 1);
        image.hotY = std::clamp(static_cast<int>(n[1]), 0, CursorImage::kSize - 1);
    } else if ((command == "POLY" || command == "DARK") && pairs && n.size() >= 6) {
        Path(cr, n, true);
        FillAndOutline(cr, command == "DARK");
    } else if ((command == "LINE" || command == "DARKLINE") && pairs && n.size() >= 4) {
        Path(cr, n, false);
        // Square caps lengthen the line by half its width at both ends. With Draw's half pixel
        // shift, a line from x 3 to 8 covers 3.0 to 9.0, the whole pixels 3 to 8; without the caps
        // both end pixels would be half covered.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
        Stroke(cr, 1, command == "DARKLINE");
    } else if (command == "BOX" && n.size() == 4) {
        // No cairo_new_path is needed: the drawing commands end in cairo_stroke, which clears the
        // path.
        cairo_rectangle(cr, n[0], n[1], n[2], n[3]);
        FillAndOutline(cr, false);
    } else if (command == "ROUND" && n.size() == 5) {
        // The radius is held to half the shorter side, so opposite corners cannot overlap: a 10 x
        // 6 box with r 5 uses 3.
        const double x = n[0], y = n[1], w = n[2], h = n[3], r = std::min({n[4], w / 2, h / 2});
        const double quarter = std::numbers::pi / 2;
        cairo_new_path(cr);
        // Angles grow clockwise because y points down. The arcs run top right, bottom right,
        // bottom left, top left, and cairo joins one to the next with the straight sides.
        cairo_arc(cr, x + w - r, y + r, r, -quarter, 0);
        cairo_arc(cr, x + w - r, y + h - r, r, 0, quarter);
        cairo_arc(cr, x + r, y + h - r, r, quarter, 2 * quarter);
        cairo_arc(cr, x + r, y + r, r, 2 * quarter, 3 * quarter);
        cairo_close_path(cr);
        FillAndOutline(cr, false);
    } else if (command == "RING" && n.size() == 4) {
        cairo_new_path(cr);
        cairo_arc(cr, n[0], n[1], n[2], 0, 2 * std::numbers::pi);
        Stroke(cr, n[3], false);
    } else {
        return false;
    }
    return true;
}

} // namespace

std::optional<CursorImage> Cursors::Draw(const std::string& script)
{
    CursorImage image;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, CursorImage::kSize, CursorImage::kSize);
    cairo_t* cr = cairo_create(surface);
    // Whole coordinates are pixel corners: strokes of one pixel fall on pixel centres.
    cairo_translate(cr, 0.5, 0.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    const bool good = ReadScriptLines(script, [&](const std::string& command, std::istringstream& in) {
        return DrawCommand(cr, command, Numbers(in), image);
    });
    cairo_destroy(cr);
    // Cairo may still hold pending drawing; the flush must come before the pixels are read
    // directly.
    cairo_surface_flush(surface);
    if (good) {
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        image.pixels.resize(CursorImage::kSize * CursorImage::kSize);
        // Copied row by row, as cairo's stride may be wider than 32 pixels. ARGB32 is already
        // premultiplied 32-bit pixels, so nothing needs converting.
        for (int y = 0; y < CursorImage::kSize; ++y)
            std::memcpy(&image.pixels[static_cast<std::size_t>(y * CursorImage::kSize)], data + y * stride,
                        CursorImage::kSize * sizeof(std::uint32_t));
    }
    // Destroyed on success and failure alike, and after the copy, because the data belongs to the
    // surface.
    cairo_surface_destroy(surface);
    if (!good)
        return std::nullopt;
    return image;
}

const CursorImage* Cursors::Image(HCURSOR cursor)
{
    static std::mutex mutex;
    // Drawn once per number; a cursor that does not draw is remembered as null.
    static std::map<int, std::unique_ptr<CursorImage>> drawn;
    if (!IsResourceCursor(cursor))
        return nullptr;
    const int number = static_cast<int>(cursor - kResourceCursorBase);
    // Held through the drawing too, so two threads asking for the same new number cannot both draw
    // it.
    std::lock_guard lock(mutex);
    auto found = drawn.find(number);
    if (found == drawn.end()) {
        std::unique_ptr<CursorImage> image;
        if (const auto script = FindResourceScript("CURSOR", number, &BuiltInCursorText))
            if (auto picture = Draw(*script))
                image = std::make_unique<CursorImage>(std::move(*picture));
        // Stored even when null, so a failing script is not tried again. Entries are not removed
        // and the picture sits behind a unique_ptr, so a returned pointer stays good as the map
        // grows.
        found = drawn.emplace(number, std::move(image)).first;
    }
    return found->second.get();
}

HCURSOR Cursors::LoadCursor(int resourceId)
{
    // Number 0 would give the bare base, which IsResourceCursor does not count as a resource
    // cursor.
    if (resourceId <= 0)
        return 0;
    const HCURSOR cursor = kResourceCursorBase + static_cast<HCURSOR>(resourceId);
    // Draws the picture now, so a nonzero handle has a picture behind it: number 7 gives 0x100007
    // if its script draws, else 0.
    return Image(cursor) ? cursor : 0;
}

HCURSOR Cursors::LoadSystemCursor(HCURSOR idc)
{
    return std::find(std::begin(kSystemCursors), std::end(kSystemCursors), idc) != std::end(kSystemCursors) ? idc : 0;
}

} // namespace korvane
