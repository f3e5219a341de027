#pragma once
// CInstTextData: the "Text" component. It holds several lines of text that the user types into its box on the
// schematic (in a CMultiLineEditWnd opened by a click) and hands them on through its String output. Pulls of other
// kinds convert the text on request: a boolean, an area, a colour, a pen, a font, a string format, a graph and a
// float array; each conversion replaces the object it made at the previous pull of its kind, which the consumer
// borrows until then. A MIDI event arriving at it becomes one line of readable text.
//
// Payload: the width's and the height's float bits (int32 each), then the text as an archive string.
#include "components/gui/CMultiLineEditWnd.h"
#include "model/CInstCustom.h"
#include "model/values/ArrayValues.h"
#include "platform/graphics/GraphicsTypes.h"
#include "runtime/CFloatBuffer.h"

#include <memory>
#include <string>

namespace korvane {

namespace graphics {
class Font;
class Pen;
class StringFormat;
} // namespace graphics

class CInstTextData : public CInstCustom {
public:
    CInstTextData(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstTextData() override;
    // Its windows close unreported.
    void LeaveEngine() override;

    std::string GetDisplayName() override { return "Text"; }
    std::string GetDescription() override
    {
        return "Allows you to enter or view several lines of text at a time.\nUse this to provide inputs to buses or "
               "drop lists";
    }

    // ---- Pulls (CInstTextDataConversions.cpp) ----
    std::string R2L_GetString(int wave, int connector, void* context) override;
    // True for TRUE, YES, T, Y and ON in any case, exactly.
    bool R2L_GetBoolean(int wave, int connector) override;
    // "x,y,w,h"; missing leading fields are 0 ("5" is (0, 0, 0, 5)).
    graphics::RectF* R2L_GetArea(int wave, int connector) override;
    // ParseColourString of the text.
    Colour R2L_GetColor(int wave, int connector) override;
    // "colour,thickness,style": the colour field's colour, 0.2 grid units and solid when missing.
    graphics::Pen* R2L_GetPen(int wave, float scale, int connector) override;
    // "face,size,style": Arial of 1 grid unit, regular, unless at least face and size are given.
    graphics::Font* R2L_GetFont(int wave, float scale, int connector) override;
    // "style,horizontal,vertical" as numbers or keywords.
    graphics::StringFormat* R2L_GetStringFormat(int wave, int connector) override;
    // One element per field; none (null) for an empty text.
    CFloatBuffer* R2L_GetGraph(int wave, int connector) override;
    FloatArrayValue* R2L_GetFloatArray(int wave, int connector) override;

    // ---- Pushes and editor operations (CInstTextData.cpp) ----
    // Input 0: the text becomes its string and goes on with the wave.
    void L2R_TriggerId(int wave, int connector) override;
    // The event as one line of text ("NOTEON note=60 vel=100 ch=1"); other statuses keep the text.
    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector) override;
    std::unique_ptr<CStringArray> GetData() override;
    // The undo steps' value: the first text, pushed with a new id.
    void ApplyUndoValue(const CStringArray& values) override;
    // A left press opens the edit window over the text area.
    void OnMouse(MouseMessage& message) override;
    // 1 <= x < width + 1 and 0 <= y < height.
    bool HitTestControl(float x, float y) override;
    // 1: the editor shows its text cursor over the box.
    int GetEditAreaAt(float, float) override { return 1; }
    bool IsResizable() override { return true; }
    // Whole size in grid units: the text area is 4 narrower and 2 lower (at least 1 each).
    void SetSize(float width, float height) override;
    void GetScreenRect(int& left, int& top, int& width, int& height, float zoom) override;
    void LoadData(CArchive& ar, int version) override;
    void SaveData(CArchive& ar) override;

    // ---- Drawing (CInstTextDataDrawing.cpp) ----
    void Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip) override;
    void DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom) override;

    // ---- The edit window's calls ----
    // The window's text changed: it becomes the text, pushed with a new id when an engine root is reached.
    void OnEditChange();
    // The edit ended: a code text edit notification (identifier 101) to the engine's schematic window.
    void SendEditNotify(const std::string& oldText, const std::string& newText, bool tabPressed,
                        bool clickedOutside);

    // The edit window's rectangle in pixels of a view at the zoom and origin.
    RECT GetEditRect(float zoom, float originX, float originY) const;

    const std::string& GetText() const { return m_text; }
    float GetTextWidth() const { return m_width; }
    float GetTextHeight() const { return m_height; }
    CMultiLineEditWnd& EditWindow() { return m_editWnd; }
    CMultiLineEditWnd& Painter() { return m_painter; }

private:
    // The edit rectangle of a text area whose top-left corner is at these pixels.
    RECT EditRectAt(float left, float top, float zoom) const;
    // The text split into fields (line breaks as commas).
    CStringArray Fields() const;
    // Output 0 with the wave.
    void PushText(int wave);
    // The engine redraws the block when it shows this component's module.
    void RedrawBlock();

    std::string m_text;
    graphics::RectF m_area{0, 0, 0, 0};
    Colour m_colour = 0xFF000000;
    std::unique_ptr<graphics::Pen> m_pen;
    std::unique_ptr<graphics::Font> m_font;
    std::unique_ptr<graphics::StringFormat> m_format;
    std::unique_ptr<CFloatBuffer> m_graph;
    std::unique_ptr<FloatArrayValue> m_floatArray;
    CMultiLineEditWnd m_editWnd;
    CMultiLineEditWnd m_painter;
    float m_width = 10.0f;
    float m_height = 14.0f;
};

} // namespace korvane
