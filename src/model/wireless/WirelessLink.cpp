/*
 * Holds the rules both wireless ends apply to a flags byte and a connector kind, and draws their
 * symbol. The kind tests build on IsWirelessStreamKind, so a change there also shifts the
 * fixed-audio and follow answers. They keep no state.
 */
#include "model/wireless/WirelessLink.h"

#include "model/CInstCustom.h"
#include "platform/graphics/Brush.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Pen.h"
#include "registry/ConnectionKind.h"

namespace korvane {

namespace {
constexpr std::int16_t kModulePropertiesGuiId = 400;
constexpr graphics::ARGB kMatchedColour = 0xff96ff96;
constexpr graphics::ARGB kUnmatchedColour = 0xff8c8c8c;
constexpr float kDotSize = 0.27f;
constexpr float kPenWidth = 0.2f;
} // namespace

bool IsWirelessStreamKind(std::uint8_t flags, int kind)
{
    // The adaptive bit is tested first and so wins over the fixed bit: flags 3 give true for
    // whatever kind is passed, flags 1 give false.
    if (flags & kWirelessStreamAdaptive)
        return true;
    if (flags & kWirelessFixedKind)
        return false;
    return kind == kKindPoly || kind == kKindMono || kind == kKindMono4 || kind == kKindStream;
}

bool IsWirelessFixedAudioKind(std::uint8_t flags, int kind)
{
    return (flags & kWirelessFixedKind) && !IsWirelessStreamKind(flags, kind) &&
           (kind == kKindPoly || kind == kKindMono || kind == kKindMono4);
}

bool FollowsWirelessAudioKind(std::uint8_t flags, int kind)
{
    if (kind == kKindStream)
        return true;
    const bool audio = kind == kKindPoly || kind == kKindMono || kind == kKindMono4;
    // For kind Poly, flags 0 and 3 follow a request, while flags 1 refuse it.
    return audio && (!(flags & kWirelessFixedKind) || IsWirelessStreamKind(flags, kind));
}

std::uint8_t ReadWirelessFlags(CArchive& ar, int version)
{
    const std::uint8_t flags = ar.ReadByte();
    // The old boolean is folded to 1, the fixed-kind bit; a raw 2 would otherwise read as the
    // adaptive bit.
    if (version < 60)
        return flags != 0 ? 1 : 0;
    return flags;
}

void AdoptPropertiesCaption(std::string& caption, CInstCustom* neighbour)
{
    if (caption.empty() && neighbour && neighbour->GetTypeId() == kModulePropertiesGuiId)
        caption = "Properties";
}

void DrawWirelessSymbol(graphics::Graphics* graphics, const WirelessSymbolShape& shape, bool matched, float x, float y,
                        float scale)
{
    if (!graphics)
        return;
    const graphics::ARGB colour = matched ? kMatchedColour : kUnmatchedColour;
    // The pen width scales with the symbol, so its proportions hold at each zoom.
    const graphics::Pen pen(colour, kPenWidth * scale);
    const graphics::SolidBrush brush(colour);
    for (const WirelessSymbolShape::Arc& arc : {shape.outer, shape.inner}) {
        graphics->DrawArc(&pen, x + arc.left * scale, y + arc.top * scale, arc.width * scale, arc.height * scale,
                          arc.start, arc.sweep);
    }
    graphics->FillEllipse(&brush, x + shape.dotLeft * scale, y + shape.dotTop * scale, kDotSize * scale,
                          kDotSize * scale);
}

} // namespace korvane
