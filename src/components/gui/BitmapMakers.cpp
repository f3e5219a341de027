/*
 * Makes, copies, scales, loads and saves pictures in answer to triggers. A handler pulls its
 * inputs, puts the result into the m_pBitmap of its holder base and fires its outputs last, so
 * that a consumer answering with a pull already finds the finished picture. The two components
 * with a View output let that chain paint before they fire. Saving holds no picture and works
 * directly on the one it pulls.
 */
#include "components/gui/BitmapMakers.h"

#include "components/data/DataPins.h"
#include "drawing/ImageEncoder.h"
#include "drawing/PictureRecord.h"
#include "platform/EditorSettings.h"
#include "platform/NativePath.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>
#include <cmath>

namespace korvane {

using graphics::Bitmap;
using graphics::PixelFormat;
using namespace datapins;

namespace {

const ComponentNames kCreate{"Bitmap Create", "Used for creating a custom bitmap with a specifed width and height"};
const ComponentNames kDrawView{"Bitmap Draw", "Allows you to draw on a bitmap."};
const ComponentNames kSampleHold{"Bitmap Sample & Hold",
                                 "Holds the state of an input bitmap when it receives a trigger"};
const ComponentNames kLoad{"Bitmap Load", "Loads a bitmap specified by an input path"};
const ComponentNames kResize{"Bitmap Resize", "Resizes the input Bitmap by the specified scale factor"};
const ComponentNames kSave{"Bitmap Save", "Saves the input bitmap in the specified path"};

// The encoder name that stores no picture.
constexpr const char* kNoEncoder = "none";
// A side beyond this cannot be made; the picture layer refuses it as it refuses 0.
constexpr double kLargestSide = 32768.0;

const Bitmap* PullBitmap(CInstCustom& component, int input)
{
    return component.m_inputs[input]->R2L_GetBitmap(component.NewUniqueId());
}

std::unique_ptr<Bitmap> CopyOf(const Bitmap* picture)
{
    return picture ? PremultipliedCopy(*picture) : nullptr;
}

} // namespace

int ResizedSide(int size, float factor)
{
    // The product is formed in double, so a large size times a large factor cannot overflow an int
    // before it is limited. A size of 101 at 0.5 gives 50.5 and so 50; 100 at -0.005 gives -0.5
    // and so 0.
    const double side = std::trunc(static_cast<double>(size) * static_cast<double>(factor));
    // Caught before the clamp, whose comparisons would let a NaN through to the int conversion,
    // where the result is undefined. It arises from a NaN factor or from 0 times infinity.
    if (std::isnan(side))
        return 0;
    // The limits keep the conversion in range: an infinite side becomes 32768, and -5 becomes -1.
    return static_cast<int>(std::clamp(side, -1.0, kLargestSide));
}

CInstBitmapCreate::CInstBitmapCreate(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CBitmapHolder(synth, parent, type, x, y, kCreate)
{
}

void CInstBitmapCreate::L2R_TriggerId(int, int connector)
{
    if (ConnectorIndex(connector) != 3)
        return;
    const int width = PullInt(*this, 0);
    const int height = PullInt(*this, 1);
    const float step = PullFloat(*this, 2);
    m_pBitmap = std::make_unique<Bitmap>(width, height, PixelFormat::Format32bppARGB);
    PaintThroughView(1, step);
    // Output 1 is the View chain, already served by the painting, so only 0 and 2 get a trigger.
    FireNew(*this, 0);
    FireNew(*this, 2);
}

CInstBitmapDrawView::CInstBitmapDrawView(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CBitmapHolder(synth, parent, type, x, y, kDrawView)
{
}

void CInstBitmapDrawView::L2R_TriggerId(int, int)
{
    const Bitmap* picture = PullBitmap(*this, 0);
    if (!picture)
        return;
    const float step = m_inputs[1]->GetLinkCount() > 0 ? PullFloat(*this, 1) : GetEditorSettings().m_defaultZoom;
    // The chain paints into this copy and leaves the lender's picture alone. The copy is complete
    // before the old picture is dropped, so the source may even be this component's own picture.
    m_pBitmap = CopyOf(picture);
    PaintThroughView(1, step);
    FireNew(*this, 0);
    FireNew(*this, 2);
}

CInstBitmapSampleHold::CInstBitmapSampleHold(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                             int y)
    : CBitmapHolder(synth, parent, type, x, y, kSampleHold)
{
}

void CInstBitmapSampleHold::L2R_TriggerId(int, int connector)
{
    if (ConnectorIndex(connector) != 1)
        return;
    m_pBitmap = CopyOf(PullBitmap(*this, 0));
    FireNew(*this, 0);
    FireNew(*this, 1);
}

void CInstBitmapSampleHold::LoadData(CArchive& ar, int)
{
    // Emptied first, so that a record without a picture leaves nothing behind from before.
    m_pBitmap.reset();
    if (ar.ReadByte() == 1)
        m_pBitmap = ReadPictureRecord(ar, "Bitmap Sample & Hold");
}

void CInstBitmapSampleHold::SaveData(CArchive& ar)
{
    // The encoder name is pulled only when there is a picture; otherwise the name for no encoder
    // stands in, and both cases share one exit. The comparison is exact, so "None" would store a
    // PNG.
    const std::string encoder = m_pBitmap ? PullString(*this, 2) : kNoEncoder;
    if (encoder == kNoEncoder) {
        ar << std::uint8_t{0};
        return;
    }
    ar << std::uint8_t{1};
    WritePictureRecord(ar, m_pBitmap.get(), ImageEncoderForName(encoder));
}

CInstBitmapLoad::CInstBitmapLoad(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CBitmapHolder(synth, parent, type, x, y, kLoad)
{
}

void CInstBitmapLoad::L2R_TriggerId(int, int connector)
{
    const int input = ConnectorIndex(connector);
    if (input == 2) {
        m_pBitmap.reset();
        return;
    }
    if (input != 1)
        return;
    const std::string path = PullString(*this, 0);
    if (IsExistingFile(path)) {
        // Dropped before the read: an existing file that does not decode leaves the component
        // empty, while a path to no file keeps the earlier picture.
        m_pBitmap.reset();
        if (std::unique_ptr<Bitmap> read = Bitmap::FromFile(path))
            m_pBitmap = ReencodedCopy(*read, ImageEncoderForName("bmp"));
    }
    FireNew(*this, 0);
    FireNew(*this, 1);
}

bool CInstBitmapLoad::TriggerOnLink(int)
{
    return false;
}

CInstBitmapResize::CInstBitmapResize(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CBitmapHolder(synth, parent, type, x, y, kResize)
{
}

void CInstBitmapResize::L2R_TriggerId(int, int connector)
{
    if (ConnectorIndex(connector) != 2)
        return;
    const Bitmap* picture = PullBitmap(*this, 0);
    const float factor = PullFloat(*this, 1);
    if (!picture)
        return;
    // Each side is truncated by itself, so the proportions can shift: 5 by 3 at 0.5 becomes 2 by
    // 1.
    const int width = ResizedSide(picture->GetWidth(), factor);
    const int height = ResizedSide(picture->GetHeight(), factor);
    m_pBitmap = std::make_unique<Bitmap>(width, height, PixelFormat::Format32bppARGB);
    {
        // The block destroys the graphics before the outputs fire, so nothing is still attached to
        // the bitmap when consumers pull it.
        graphics::Graphics graphics(*m_pBitmap);
        graphics.DrawImage(picture, graphics::RectF{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)});
    }
    FireNew(*this, 0);
    FireNew(*this, 1);
}

CInstBitmapSave::CInstBitmapSave(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kSave)
{
}

void CInstBitmapSave::L2R_TriggerId(int, int connector)
{
    if (ConnectorIndex(connector) != 2)
        return;
    const Bitmap* picture = PullBitmap(*this, 0);
    if (!picture)
        return;
    const std::string path = PullString(*this, 1);
    // Written straight from the lender's picture, as nothing here changes or keeps it.
    picture->Save(path, ImageEncoderForName(PullString(*this, 3)));
    FireNew(*this, 0);
}

} // namespace korvane
