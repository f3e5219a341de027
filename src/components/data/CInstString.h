#pragma once
// CInstString: the String value component (type ids 88 and 117, the instance-variable form). It holds a text,
// shows it in its edit field and passes it on like the other value components, and answers the pulls of drawing
// components by parsing its text on the spot (StringConversions): colour, pen, font, text format, area, graph and
// float array. Each object lives until the next pull of its kind. MIDI events that reach it become readable text.
#include "components/data/CDataValueBase.h"
#include "runtime/CFloatBuffer.h"

#include <memory>

namespace korvane {

class CInstString : public CDataValueBase {
public:
    CInstString(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstString() override;

    void L2R_TriggerId(int wave, int connector) override;
    // With a context (the module reference through which the text is read): the reference's entry for this
    // variable, "null" when it has none. Without: the value-pull rule with input 0's text.
    std::string R2L_GetString(int wave, int connector, void* context) override;
    graphics::RectF* R2L_GetArea(int wave, int connector) override;
    Colour R2L_GetColor(int wave, int connector) override;
    graphics::Pen* R2L_GetPen(int wave, float scale, int connector) override;
    graphics::Font* R2L_GetFont(int wave, float scale, int connector) override;
    graphics::StringFormat* R2L_GetStringFormat(int wave, int connector) override;
    // The stored text (not pulled) as a comma list of numbers; null for an empty list.
    CFloatBuffer* R2L_GetGraph(int wave, int connector) override;
    FloatArrayValue* R2L_GetFloatArray(int wave, int connector) override;
    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector) override;
    void ApplyValueText() override;
    void TakeAttachedValue(int wave, int connector) override;
    void SaveData(CArchive& ar) override;
    void LoadData(CArchive& ar, int version) override;
    std::string GetDisplayName() override { return "String"; }
    std::string GetDescription() override { return "Text string data component"; }

    const std::string& GetValue() const { return m_valueText; }
    void SetValue(const std::string& value) { m_valueText = value; }

private:
    // The own text as a pull without a reference answers it.
    std::string OwnText(int wave, int connector);

    graphics::RectF m_area;
    Colour m_colour = 0xFF000000;
    std::unique_ptr<graphics::Pen> m_pen;
    std::unique_ptr<graphics::Font> m_font;
    std::unique_ptr<graphics::StringFormat> m_format;
    std::unique_ptr<CFloatBuffer> m_graph;
    std::unique_ptr<FloatArrayValue> m_floatArray;
};

} // namespace korvane
