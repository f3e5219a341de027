#pragma once
// Module input components. Each one stands inside a module for one of the module's outer input connectors: a pull
// made inside on its output goes out through that connector to the sources outside, and a push arriving at the
// outer connector leaves through its output 0 (the module carries that direction). The generic one (type id 138)
// takes the connection kind of what it is linked to; the typed ones keep the kind of their type.
#include "model/CInstCustom.h"
#include "model/CallOrEmpty.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace korvane {

// The part shared with the attached modules' proxy inputs: the pairing with the outer connector and its removal
// and restoration with undo.
class CModuleInputBase : public CInstCustom {
public:
    CModuleInputBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CModuleInputBase() override;

    void SetModuleInputIndex(int index) override;
    // Leaving: the own links go, then the outer connector is held here with its links unhooked and the module
    // lays out the rest. Coming back undoes both in reverse.
    void DetachLinks() override;
    void AttachLinks() override;

    // The module's outer input connector held while this component is removed with undo; owned meanwhile.
    std::unique_ptr<InputConnector> m_pRemovedConnector;
    // Index of the paired outer input connector; -1 until the module assigns it.
    int m_inIndex = -1;
};

class CInstAllIn : public CModuleInputBase {
public:
    CInstAllIn(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void LoadData(CArchive& ar, int version) override;
    void SaveData(CArchive& ar) override;
    void OutputLinksChanged(int index) override;

    // Pulls forwarded to the outer input connector m_inIndex.
    void R2L_AllocateOffsets(int wave, int* offset, int connector) override;
    void R2L_Compile(int wave, CCompileTarget* target, int stage, std::uint8_t* buffer, int* position,
                     int connector) override;
    void R2L_InitData(int wave, BindingContext* context, int connector) override;
    void R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector) override;
    int R2L_GetOffset(int connector) override;
    FloatArrayValue* R2L_GetFloatArray(int wave, int connector) override;
    void R2L_BusAllocateOffsets(std::string bus, int wave, int* offset, int connector) override;
    void R2L_BusCompile(std::string bus, int wave, CCompileTarget* target, int stage, std::uint8_t* buffer,
                        int* position, int connector) override;
    void R2L_BusInitData(std::string bus, int wave, CSoundProcess* process, int lane, int connector) override;
    void R2L_InitSound(std::string bus, int wave, BindingContext* context, int connector) override;
    int R2L_BusGetOffset(std::string bus, int connector) override;
    float R2L_BusGetFloat(std::string bus, int wave, int connector) override;
    int R2L_BusGetInt(std::string bus, int wave, int connector) override;
    std::string R2L_BusGetString(std::string bus, int wave, int connector) override;
    graphics::RectF* R2L_BusGetArea(std::string bus, int wave, int connector) override;
    Colour R2L_BusGetColor(std::string bus, int wave, int connector) override;
    CFloatBuffer* R2L_BusGetGraph(std::string bus, int wave, int connector) override;
    graphics::Pen* R2L_BusGetPen(std::string bus, int wave, float scale, int connector) override;
    bool R2L_GetVstCanDo(int wave, std::string capability, int connector) override;
    FloatArrayValue* R2L_BusGetFloatArray(std::string bus, int wave, int connector) override;
    StringArrayValue* R2L_BusGetStringArray(std::string bus, int wave, int connector) override;
    void R2L_BusSetInOutType(std::string bus, int wave, int kind, int connector) override;
    float* R2L_BusGetColourMatrix(std::string bus, int wave, int connector) override;
    void R2L_SetCapture(int wave, CLink* link, int connector) override;
    void R2L_ReleaseCapture(int wave, int connector) override;
    float R2L_GetFloat(int wave, int connector) override;
    int R2L_GetInt(int wave, int connector) override;
    std::string R2L_GetString(int wave, int connector, void* context) override;
    graphics::RectF* R2L_GetArea(int wave, int connector) override;
    Colour R2L_GetColor(int wave, int connector) override;
    graphics::Pen* R2L_GetPen(int wave, float scale, int connector) override;
    bool R2L_GetBoolean(int wave, int connector) override;
    graphics::Font* R2L_GetFont(int wave, float scale, int connector) override;
    CKVBitmap* R2L_GetKVBitmap(int wave, int connector) override;
    graphics::StringFormat* R2L_GetStringFormat(int wave, int connector) override;
    CFloatBuffer* R2L_GetGraph(int wave, int connector) override;
    CInstCustom* R2L_GetInstCustom(int wave, int connector) override;
    void R2L_Invalidate(int wave, int connector) override;
    void R2L_InvalidateArea(int wave, graphics::Region* region, int connector) override;
    void R2L_PresetChange(float value, CInstCustom* component, int connector) override;
    std::string GetDisplayName() override;
    std::string GetDescription() override;
    CInstCustom* Clone(CInstModule* target) override;
    bool IsOutputTemplate(std::int16_t index) override;
    void SetOutputType(int index, int kind) override;
    bool IsGenericModuleInput(int value) override;
    bool R2L_GetWndArea(int wave, float& x, float& y, float& width, float& height, int connector) override;
    BitmapArrayValue* R2L_GetBitmapArray(int wave, int connector) override;
    graphics::Bitmap* R2L_GetBitmap(int wave, int connector) override;
    StringArrayValue* R2L_GetStringArray(int wave, int connector) override;
    IntArrayValue* R2L_GetIntArray(int wave, int connector) override;
    MemBuffer* R2L_GetMem(int wave, int connector) override;
    MemArrayValue* R2L_GetMemArray(int wave, int connector) override;
    void R2L_SetInOutType(int wave, int kind, int connector) override;
    bool IsOutputStream(std::int16_t index) override;
    graphics::RectF* R2L_GetViewArea(int wave, int connector) override;
    CDatabase* R2L_GetDataBase(int wave, int connector) override;
    float* R2L_GetColourMatrix(int wave, int connector) override;
    void R2L_GetCompileInsts(int wave, ComponentList* list, int connector) override;
    void R2L_BusGetNames(int wave, CStringArray* names, int connector) override;

    // Added after the component interface: true only for the proxies inside attached modules.
    virtual bool IsAttachedProxy();

    // The kind was chosen, does not follow streams, and is Poly, Mono or Mono4.
    bool IsFixedAudioKind();

    std::uint8_t m_flags = 0;
    // Drawn beside the outer connector; "<0>" draws nothing there.
    std::string m_label;

private:
    // The outer input connector; null, after the consistency message, while the index is unset.
    InputConnector* OuterInput(const char* message);
    template <typename Ask>
    auto Forward(const char* message, Ask&& ask)
    {
        return CallOrEmpty<std::invoke_result_t<Ask, InputConnector&>>(OuterInput(message), ask);
    }
    // The module realigns its outer input kinds when it has a parent itself.
    void RealignModuleInputs();
};

} // namespace korvane
