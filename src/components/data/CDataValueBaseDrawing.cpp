// The block of the value components: a green body with its shadow, the white edit field with the value text, the
// connectors of input 0 and output 0, and the emblem of the attached module.
#include "components/data/CDataValueBase.h"

#include "drawing/CaptionLabel.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "registry/ComponentTypeRecord.h"

namespace korvane {

namespace {

constexpr graphics::ARGB kShadowColour = 0x80808080;
constexpr graphics::ARGB kBodyColour = 0xFF006000;
constexpr graphics::ARGB kFieldColour = 0xFFFFFFFF;
constexpr graphics::ARGB kReferenceFieldColour = 0xFF808080;
constexpr graphics::ARGB kTextColour = 0xFF000000;
constexpr float kShadowOffset = 0.4f;

} // namespace

// DrawAlternate adds one unit back to the y it receives, so the block lands at m_y although m_y -
// 1 is passed. With m_y = 10 and zoom 8, py is 72 and gy becomes 72 / 8 + 1 = 10.
void CDataValueBase::Draw(graphics::Graphics* graphics, float zoom, CInstCustom*, const graphics::RectF*)
{
    DrawAlternate(graphics, m_x * zoom, (m_y - 1.0f) * zoom, zoom);
    DrawCaptionLabel(*graphics, kCaptionColour, m_caption, m_x * zoom, (m_y - 1.5f) * zoom, 1.1f * zoom,
                     static_cast<std::int32_t>((m_editWidth + 4.0f) * zoom));
}

// Takes its position in pixels and turns it back into units by dividing by the zoom, so a zero
// zoom has to leave before that division. Shadows are painted first, then the body, then
// connectors and field, since later fills cover earlier ones.
void CDataValueBase::DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom)
{
    const TypeRecordEditArea* area = EditArea();
    if (!area || zoom == 0.0f)
        return;
    const float z = zoom;
    const float gx = px / z, gy = py / z + 1.0f;
    const float ax = static_cast<float>(area->x), ay = static_cast<float>(area->y);
    const float ah = static_cast<float>(area->height), w = m_editWidth;

    // The body reaches one unit past the field at both sides and 0.4 above and below. A field 5
    // wide and 2 high gives a body of 7 by 2.8 units.
    const graphics::RectF body{(gx + ax - 1.0f) * z, (gy + ay - 0.4f) * z, (w + 2.0f) * z, (ah + 0.8f) * z};
    const float emblemX = body.GetRight() - AttachedModuleSlot::kEmblemWidth * z;
    const float emblemY = body.GetBottom() - 1.25f * z;
    const float shift = kShadowOffset * z;
    graphics::SolidBrush shadow(kShadowColour);
    graphics->FillRectangle(&shadow, body.X + shift, body.Y + shift, body.Width, body.Height);
    if (m_attached.m_flag)
        graphics->FillEllipse(&shadow, emblemX + shift, emblemY + shift, AttachedModuleSlot::kEmblemWidth * z,
                              AttachedModuleSlot::kEmblemHeight * z);
    // A block may lack either connector, so the array size is tested before element 0 is touched.
    if (m_inputs.GetSize() > 0)
        m_inputs[0]->DrawShadow(graphics, z, gx, gy);
    if (m_outputs.GetSize() > 0)
        m_outputs[0]->DrawShadow(graphics, z, gx, gy);

    graphics::SolidBrush bodyBrush(kBodyColour);
    graphics->FillRectangle(&bodyBrush, body.X, body.Y, body.Width, body.Height);
    if (m_attached.m_flag) {
        graphics->FillEllipse(&bodyBrush, emblemX, emblemY, AttachedModuleSlot::kEmblemWidth * z,
                              AttachedModuleSlot::kEmblemHeight * z);
        AttachedModuleSlot::DrawEmblemSymbol(*graphics, emblemX, emblemY, z);
    }
    if (m_inputs.GetSize() > 0)
        m_inputs[0]->Draw(graphics, z, gx, gy);
    if (m_outputs.GetSize() > 0)
        m_outputs[0]->Draw(graphics, z, gx, gy);

    // CurrentEntry sets the flag when the value comes through a reference. The entry can still be
    // null then, which the text below shows as NULL.
    bool throughReference = false;
    const CValueBase* entry = CurrentEntry(throughReference);
    const bool greyed = CurrentReference() && !m_isVariable;
    graphics::SolidBrush field(greyed ? kReferenceFieldColour : kFieldColour);
    graphics->FillRectangle(&field, (gx + ax) * z, (gy + ay) * z, w * z, ah * z);

    const std::string text = throughReference ? (entry ? entry->GetValue() : std::string("NULL")) : m_valueText;
    // The size is in pixels and follows the zoom: a field 2 units high at zoom 10 gives 15.
    graphics::Font font("Arial", (ah - 0.5f) * z, graphics::FontStyleRegular, graphics::UnitPixel);
    graphics::StringFormat format;
    format.SetAlignment(graphics::StringAlignmentNear);
    format.SetLineAlignment(graphics::StringAlignmentCenter);
    graphics::SolidBrush ink(kTextColour);
    // The hint belongs to the shared graphics object, so it is put back after the text for
    // whatever is drawn next.
    const int hint = graphics->GetTextRenderingHint();
    graphics->SetTextRenderingHint(graphics::TextRenderingHintAntiAlias);
    graphics->DrawString(text, &font, graphics::RectF{(gx + ax) * z, (gy + ay + 0.125f) * z, w * z, (ah - 0.125f) * z},
                         &format, &ink);
    graphics->SetTextRenderingHint(hint);
}

} // namespace korvane
