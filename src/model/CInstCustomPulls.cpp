// Base answers of the pull family: a class that does not answer a pull gives its empty value.
#include "model/CInstCustom.h"

namespace korvane {

// The offset is not advanced, so an unanswered request reserves no room in the layout. CInstModule
// overrides this and passes the request to its inner output component.
void CInstCustom::R2L_AllocateOffsets(int, int*, int) {}
void CInstCustom::R2L_BusAllocateOffsets(std::string, int, int*, int) {}
// Neither the buffer nor the position changes, so the code of the next source follows directly on
// what was written before.
void CInstCustom::R2L_Compile(int, CCompileTarget*, int, std::uint8_t*, int*, int) {}
void CInstCustom::R2L_BusCompile(std::string, int, CCompileTarget*, int, std::uint8_t*, int*, int) {}
// No data is written for a class without a stream, which matches the allocation pull reserving
// none for it.
void CInstCustom::R2L_InitData(int, BindingContext*, int) {}
void CInstCustom::R2L_InitDataAt(int, CSoundProcess*, int, int) {}
void CInstCustom::R2L_BusInitData(std::string, int, CSoundProcess*, int, int) {}
void CInstCustom::R2L_InitSound(std::string, int, BindingContext*, int) {}
// Offset 0 is the silent first cell of the data block, so reading an unanswered stream gives
// silence and not another component's data.
int CInstCustom::R2L_GetOffset(int) { return 0; }
// The bus pulls name their entry by a string in place of relying on the connector alone, and fall
// back to the same empty values as the plain ones.
int CInstCustom::R2L_BusGetOffset(std::string, int) { return 0; }
void CInstCustom::R2L_SetCapture(int, CLink*, int) {}
void CInstCustom::R2L_ReleaseCapture(int, int) {}
float CInstCustom::R2L_GetFloat(int, int) { return 0.0f; }
int CInstCustom::R2L_GetInt(int, int) { return 0; }
// The result is an empty string by value, so text callers need no null test, unlike callers of the
// pointer pulls below.
std::string CInstCustom::R2L_GetString(int, int, void*) { return {}; }
// Null is the empty value of every pull that returns a pointer, so callers test the result before
// they use it.
graphics::RectF* CInstCustom::R2L_GetArea(int, int) { return nullptr; }
// Zero is also a valid colour value, so a caller cannot tell an unanswered pull from a source that
// really gives 0. The same holds for the float, integer and boolean pulls.
Colour CInstCustom::R2L_GetColor(int, int) { return 0; }
graphics::Pen* CInstCustom::R2L_GetPen(int, float, int) { return nullptr; }
PointArray* CInstCustom::R2L_GetPointArray(int, int) { return nullptr; }
bool CInstCustom::R2L_GetBoolean(int, int) { return false; }
graphics::Font* CInstCustom::R2L_GetFont(int, float, int) { return nullptr; }
CKVBitmap* CInstCustom::R2L_GetKVBitmap(int, int) { return nullptr; }
graphics::StringFormat* CInstCustom::R2L_GetStringFormat(int, int) { return nullptr; }
CFloatBuffer* CInstCustom::R2L_GetGraph(int, int) { return nullptr; }
CCode* CInstCustom::R2L_GetCode(int, int) { return nullptr; }
float CInstCustom::R2L_BusGetFloat(std::string, int, int) { return 0.0f; }
int CInstCustom::R2L_BusGetInt(std::string, int, int) { return 0; }
std::string CInstCustom::R2L_BusGetString(std::string, int, int) { return {}; }
graphics::RectF* CInstCustom::R2L_BusGetArea(std::string, int, int) { return nullptr; }
Colour CInstCustom::R2L_BusGetColor(std::string, int, int) { return 0; }
CFloatBuffer* CInstCustom::R2L_BusGetGraph(std::string, int, int) { return nullptr; }
graphics::Pen* CInstCustom::R2L_BusGetPen(std::string, int, float, int) { return nullptr; }
bool CInstCustom::R2L_GetVstCanDo(int, std::string, int) { return false; }
VstParameterInfo* CInstCustom::R2L_GetVstParamInfo(int, int, int) { return nullptr; }
CInstCustom* CInstCustom::R2L_GetInstCustom(int, int) { return nullptr; }
void CInstCustom::R2L_Invalidate(int, int) {}
void CInstCustom::R2L_InvalidateArea(int, graphics::Region*, int) {}
// The list is left as it came, so entries gathered from other components survive a class that has
// none to add.
void CInstCustom::R2L_GetHostedPlugins(int, ComponentList*, int) {}
void CInstCustom::R2L_PresetChange(float, CInstCustom*, int) {}
// On false the four references are not written, so the caller must not read them unless it set
// them beforehand.
bool CInstCustom::R2L_GetWndArea(int, float&, float&, float&, float&, int) { return false; }
BitmapArrayValue* CInstCustom::R2L_GetBitmapArray(int, int) { return nullptr; }
graphics::Bitmap* CInstCustom::R2L_GetBitmap(int, int) { return nullptr; }
StringArrayValue* CInstCustom::R2L_GetStringArray(int, int) { return nullptr; }
IntArrayValue* CInstCustom::R2L_GetIntArray(int, int) { return nullptr; }
MemBuffer* CInstCustom::R2L_GetMem(int, int) { return nullptr; }
MemArrayValue* CInstCustom::R2L_GetMemArray(int, int) { return nullptr; }
FloatArrayValue* CInstCustom::R2L_GetFloatArray(int, int) { return nullptr; }
// A size of 0 agrees with R2L_Compile writing nothing; a class that overrides one has to keep the
// other in step, so that the announced size fits the code.
int CInstCustom::R2L_GetCodeSize(int, int, int) { return 0; }
graphics::RectF* CInstCustom::R2L_GetViewArea(int, int) { return nullptr; }
CDatabase* CInstCustom::R2L_GetDataBase(int, int) { return nullptr; }
FloatArrayValue* CInstCustom::R2L_BusGetFloatArray(std::string, int, int) { return nullptr; }
StringArrayValue* CInstCustom::R2L_BusGetStringArray(std::string, int, int) { return nullptr; }
void CInstCustom::R2L_BusSetInOutType(std::string, int, int, int) {}
float* CInstCustom::R2L_GetColourMatrix(int, int) { return nullptr; }
float* CInstCustom::R2L_BusGetColourMatrix(std::string, int, int) { return nullptr; }
void CInstCustom::R2L_GetCompileInsts(int, ComponentList*, int) {}
// No names are appended, and the array is not cleared either.
void CInstCustom::R2L_BusGetNames(int, CStringArray*, int) {}

} // namespace korvane
