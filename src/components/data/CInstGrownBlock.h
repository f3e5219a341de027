#pragma once
// CInstGrownBlock: the block drawing of the components whose connectors grow with their links (Selector,
// Multiplexer, Bus Create, Bus Extract). The block is a grey box 6 units wide whose height follows the connector
// count, with a shadow 0.4 units right and down; the caption sits above it. Each class draws its own face over
// the box (the route line, the channel labels) in DrawAlternate.
#include "components/data/BusChannels.h"
#include "components/data/CInstNamed.h"
#include "platform/graphics/GraphicsTypes.h"

#include <string>

namespace korvane {

class CInstGrownBlock : public CInstNamed {
public:
    using CInstNamed::CInstNamed;

    // One unit left of the grid position, 8 units wide, (2m + 1) units high with m the largest of the least
    // half-height, inputs + 1 and outputs + 1.
    void GetScreenRect(int& left, int& top, int& width, int& height, float zoom) override;
    // DrawAlternate at the grid position, then the caption 1.5 units above it.
    void Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip) override;

protected:
    static constexpr float kBoxWidth = 6.0f;

    virtual int LeastHalfHeight() const { return 3; }
    // Shadow and body of the box at the grid point (x, y), `height` units high; rounded corners or square ones.
    static void FillBox(graphics::Graphics& graphics, float x, float y, float height, float zoom, bool rounded);
    // A channel's label: a grey tab 1.6 units high centred on the row at y, the name in white, shortened with
    // "..." to fit the tab. Nothing for an empty name.
    static void DrawChannelLabel(graphics::Graphics& graphics, const std::string& name, float x, float y,
                                 float width, float zoom);
    // A bus block: the square box `rows` connector rows high, the type record's drawing, a label per channel
    // connector (connector k sits at row k; the connectors from `first` on are the channels, the ones beyond the
    // list labelled "*n/a"), then the connectors. The labels start `inset` units inside the box and are
    // `narrower` units narrower than it.
    void DrawBusBlock(graphics::Graphics& graphics, float x, float y, float zoom, int rows, int first,
                      const BusChannels& channels, float inset, float narrower);
    // The connector's link colour, when its connection kind has one.
    static bool LinkColourOf(const InputConnector* input, graphics::ARGB& colour);
    static bool LinkColourOf(const OutputConnector* output, graphics::ARGB& colour);
};

} // namespace korvane
