/*
 * Draws and stores one value and copies it into the generated code's data. The handle is bound to
 * m_value, which InitLane, DrawFigure and SaveData each read directly, so a drag shows at once in
 * the drawing but not in lanes already running.
 */
#include "components/stream/CInstSlider.h"

#include "assembler/CCode.h"
#include "assembler/CVar.h"
#include "drawing/MouseMessage.h"
#include "engine/CSoundProcess.h"
#include "model/modules/CInstModule.h"

#include <cstring>

namespace korvane {

CInstSlider::CInstSlider(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CStreamControl(synth, parent, type, x, y, 18.0f, 2.0f, false)
{
    AddHandle(1, 0.5f, 0.5f, 1.5f, 1.0f, &m_value, nullptr, 0x80FFFF00).m_scaleWidth = 0;
    PlaceOutput();
    m_text = "float value=1.0;\nmovaps xmm0,value;\nmovaps out0,xmm0;\n";
    Assemble();
}

std::string CInstSlider::GetDisplayName()
{
    return "Slider";
}

void CInstSlider::InitLane(int /*wave*/, CSoundProcess* process, int lane, int /*connector*/)
{
    const CVar* cell = m_pCode ? m_pCode->FindVar("value") : nullptr;
    // The cell holds four packed floats, so lane 2 is written 8 bytes past its start.
    if (cell)
        std::memcpy(process->GetDataBlock() + cell->GetDataOffset() + 4 * lane, &m_value, 4);
}

void CInstSlider::OnMouse(MouseMessage& message)
{
    const CInstModule* parent = GetParent();
    if (parent && parent->m_editorFlag)
        return;
    StartDrag(message);
}

// Nothing is derived from m_value, so there is nothing to update here.
void CInstSlider::OnHandleMoved(CValueHandleBase& /*handle*/) {}

void CInstSlider::DrawFigure(graphics::Graphics& graphics, float zoom)
{
    const graphics::Pen pen = FigurePen(zoom);
    // With a width of 18, a value of 0.5 and a zoom of 10 the line stands at 90.
    const float x = zoom * m_value * m_width;
    graphics.DrawLine(&pen, x, 0.0f, x, zoom * m_height);
}

void CInstSlider::Draw(graphics::Graphics* graphics, float zoom, CInstCustom* /*drawAt*/,
                       const graphics::RectF* /*clip*/)
{
    FillFace(graphics, zoom * m_x, zoom * m_y, zoom);
    DrawControl(graphics, BodyLeft(zoom), BodyTop(zoom), zoom);
    DrawConnectors(graphics, zoom);
}

void CInstSlider::SaveData(CArchive& ar)
{
    ar << m_width << m_height << m_value;
}

void CInstSlider::LoadData(CArchive& ar, int /*version*/)
{
    ar >> m_width >> m_height >> m_value;
    // The loaded width and height may differ from the constructor's, so the output is placed
    // again.
    PlaceOutput();
}

} // namespace korvane
