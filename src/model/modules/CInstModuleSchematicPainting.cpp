// The module's own schematic, painted at a zoom and scroll origin: the editor's view of its inside.
#include "model/modules/CInstModule.h"

#include "engine/CSynth.h"
#include "model/SchematicContainer.h"
#include "platform/EditorSettings.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/StringFormat.h"

#include <cstdio>

namespace korvane {

using namespace graphics;

namespace {

// The variable overlay of the component the engine inspects: the current variable base and its variable count.
void DrawVariableOverlay(Graphics& graphics, CSynth& synth)
{
    // The longest text is 34 characters with 32-bit ints ("base=" and " nVars=" plus two numbers
    // of up to 11 characters), so 64 bytes hold it with its terminator.
    char text[64];
    std::snprintf(text, sizeof text, "base=%d nVars=%d", synth.m_varBase, synth.m_pVarTarget->GetVarCount());
    const Font font("Arial Black", 14.0f, FontStyleRegular, UnitPixel);
    StringFormat format;
    format.SetAlignment(StringAlignmentNear);
    format.SetLineAlignment(StringAlignmentCenter);
    const SolidBrush blue(0xFF0000FF);
    graphics.DrawString(text, &font, RectF{0.0f, 0.0f, 300.0f, 20.0f}, &format, &blue);
}

} // namespace

void CInstModule::PaintSchematic(Graphics* graphics, float zoom, float originX, float originY,
                                 const ComponentList& drawList, const ComponentList& skipList, bool linkFilter,
                                 CInstCustom* drawAt, const RectF* clip, bool panelFlag, bool componentsFirst,
                                 bool noLinks)
{
    // Painted before the translation, so the overlay keeps its place at the top left while the
    // schematic scrolls, and the schematic is painted over it. DrawVariableOverlay dereferences
    // the variable target unchecked, so both pointers are tested here.
    if (m_pSynth && m_pSynth->m_pVarTarget)
        DrawVariableOverlay(*graphics, *m_pSynth);
    // With the origin at (100, 50), everything PaintAll draws moves by (-100, -50). The zoom is
    // not applied here but handed to PaintAll.
    graphics->TranslateTransform(-originX, -originY);
    m_pContainer->PaintAll(graphics, zoom, drawList, skipList, linkFilter, drawAt, clip, panelFlag, componentsFirst,
                           noLinks);
    // The shift is undone by its opposite, not by a saved state, so PaintAll has to leave the
    // transform as it found it.
    graphics->TranslateTransform(originX, originY);
}

void CInstModule::PaintSchematicAt(Graphics* graphics, const ComponentList& drawList, const ComponentList& skipList,
                                   bool linkFilter, const RectF* clip, bool panelFlag, bool componentsFirst,
                                   bool noLinks)
{
    PaintSchematic(graphics, m_zoom, m_originX, m_originY, drawList, skipList, linkFilter, nullptr, clip, panelFlag,
                   componentsFirst, noLinks);
}

void CInstModule::PaintSchematicPlain(Graphics* graphics)
{
    // Empty lists, no clip and no single component to draw at. The links-on-top setting goes in as
    // componentsFirst.
    PaintSchematic(graphics, m_zoom, m_originX, m_originY, {}, {}, true, nullptr, nullptr, false,
                   GetEditorSettings().m_linksOnTop, false);
}

} // namespace korvane
