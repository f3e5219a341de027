#pragma once
// The types that travel through the component interface. Most are values owned by the component that answers a
// pull (areas, pens, fonts, graphs, arrays, bitmaps, ...) or records owned by other subsystems (code objects,
// sound processes, mouse messages); the component model only passes them on, so declarations suffice here.
#include "model/values/ArrayValues.h"

#include <cstdint>
#include <vector>

namespace korvane {

// Graphics layer.
namespace graphics {
class Graphics;
class Region;
class Pen;
class Font;
class StringFormat;
class Bitmap;
struct RectF;
} // namespace graphics

// Component model.
class CInstCustom;
class CInstModule;
class CLink;
class CAttachedModule;
class PointArray;
class SchematicWindow;

// Engine, assembler and the component subsystems.
class CSynth;
class CSoundProcess;
class CCompileTarget;
class BindingContext;
class CCode;
class CFloatBuffer;
class CKVBitmap;
class MemBuffer;
class CDatabase;
class CRecordset;
class CParserRule;
class CPresetSection;
struct VstParameterInfo;
struct MouseMessage;

// A colour is an ARGB word, 0xAARRGGBB.
using Colour = std::uint32_t;

// Lists the collection pulls and pushes append components to.
using ComponentList = std::vector<CInstCustom*>;

} // namespace korvane
