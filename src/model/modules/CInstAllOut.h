#pragma once
// Module output components. Each one stands inside a module for one of the module's outer output connectors: a
// push that reaches its input goes out through that connector to the consumers outside, and a pull arriving at the
// outer connector is answered through its input 0 (the module carries that direction). The generic one (type id
// 139) takes the connection kind of what it is linked to; the typed ones keep the kind of their type.
#include "model/CInstCustom.h"
#include "model/CallOrEmpty.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace korvane {

// The part shared with the attached modules' proxy outputs: the pairing with the outer connector and its removal
// and restoration with undo.
class CModuleOutputBase : public CInstCustom {
public:
    CModuleOutputBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CModuleOutputBase() override;

    void SetModuleOutputIndex(int index) override;
    void DetachLinks() override;
    void AttachLinks() override;

    // The module's outer output connector held while this component is removed with undo; owned meanwhile.
    std::unique_ptr<OutputConnector> m_pRemovedConnector;
    // Index of the paired outer output connector; -1 until the module assigns it.
    int m_outIndex = -1;
};

class CInstAllOut : public CModuleOutputBase {
public:
    CInstAllOut(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    void LoadData(CArchive& ar, int version) override;
    void SaveData(CArchive& ar) override;
    void Initialise() override;
    void InputLinksChanged(int index) override;

    // Pushes forwarded out of the outer output connector m_outIndex.
    void L2R_TriggerId(int wave, int connector) override;
    void L2R_BusTriggerId(std::string bus, int wave, int connector) override;
    void L2R_MidiEvent(int wave, int status, int channel, int data1, int data2, int connector) override;
    void L2R_MidiAllNotesOff(int wave, int connector) override;
    void L2R_GetCompileInsts(int wave, ComponentList* list, int connector) override;
    void L2R_BusGetCompileInsts(std::string bus, int wave, ComponentList* list, int connector) override;
    void L2R_GetGuiInsts(int wave, ComponentList* list, int connector) override;
    void L2R_GetPresetInsts(ComponentList* list, int connector) override;
    void L2R_MouseMessage(int wave, MouseMessage* message, int connector) override;
    void L2R_Draw(int wave, graphics::Graphics* graphics, float originX, float originY, float scale, int connector,
                  void* drawContext, graphics::RectF* area) override;
    bool L2R_HitTest(bool operate, int wave, float x, float y, int connector) override;
    void L2R_SetLinkKind(int first, int second, int kind, int connector) override;
    void L2R_SetVstParameter(int wave, int parameter, float value, int connector) override;
    void L2R_SetNProgs(int count, int connector) override;
    void L2R_SetCurrentProg(int program, int connector, int force) override;
    void L2R_PresetSection(CPresetSection* section, int connector) override;
    void L2R_SaveCurrentProg(int connector) override;
    void L2R_SetLock(int value, int connector) override;
    CParserRule* L2R_GetRule(int wave, int connector) override;
    std::string GetDisplayName() override;
    std::string GetDescription() override;
    CInstCustom* Clone(CInstModule* target) override;
    bool IsInputTemplate(std::int16_t index) override;
    void SetInputType(int index, int kind) override;
    bool IsGenericModuleOutput(int value) override;
    void L2R_ReLinkStream(int wave, int connector) override;
    void L2R_OffsetChange(int wave, int connector) override;
    void L2R_DataChange(int wave, int connector) override;
    void L2R_ReLink(int wave, int connector) override;
    void L2R_BusReLink(std::string bus, int wave, int connector) override;
    void L2R_BusOffsetChange(int wave, std::string bus, int connector) override;
    void R2L_SetInOutType(int wave, int kind, int connector) override;
    void L2R_GetWirelessOuts(int wave, ComponentList* list, int connector) override;
    bool IsInputStream(std::int16_t index) override;
    int L2R_GetMouseCursor(int wave, int connector, float x, float y) override;
    void L2R_ViewAreaChanged(int wave, int connector) override;
    void L2R_RelinkInLinksChanged(int wave, int connector) override;
    bool L2R_AmIRunning(int wave, int connector) override;
    void L2R_VoiceNew(int wave, int voice, int note, float velocity, CInstCustom* source, int connector) override;
    void L2R_VoiceAttack(int wave, int voice, int note, float velocity, int connector) override;
    void L2R_VoiceUpdate(int wave, int voice, int note, float velocity, int connector) override;
    void L2R_VoiceRelease(int wave, int voice, int note, float velocity, int connector) override;

    // Added after the component interface: true only for the proxies inside attached modules.
    virtual bool IsAttachedProxy();

    // The kind was chosen, does not follow streams, and is Poly, Mono or Mono4.
    bool IsFixedAudioKind();
    // Sets the input's kind, relinks a Stream output outside and lets a Template input adopt its source's kind;
    // with the flag update the flags follow the chosen kind.
    void SetInputTypeAndRelink(int index, int kind, bool updateFlags);

    // The last relink id acted on by a fixed audio-kind output.
    int m_lastRequestId = -1;
    std::uint8_t m_flags = 0;

private:
    // The outer output connector; null, after the consistency message, while the index is unset.
    OutputConnector* OuterOutput(const char* message);
    template <typename Send>
    auto Forward(const char* message, Send&& send)
    {
        return CallOrEmpty<std::invoke_result_t<Send, OutputConnector&>>(OuterOutput(message), send);
    }
    // The module realigns its outer output kinds when it has a parent itself.
    void RealignModuleOutputs();
};

} // namespace korvane
