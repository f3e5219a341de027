#pragma once
// CInstWirelessOut: the transmitting end of a wireless link, type id 401 "Wireless Output" and type id 419 "Module
// Wireless Output". A transmitter matches the wireless inputs of the same connection kind and the byte-equal caption
// that lie in its scope of the module tree: a Wireless Output reaches the sub-modules of the module holding it; a
// Module Wireless Output makes that module the transmitter and reaches the other sub-modules of its parent. A nearer
// matching transmitter takes over the part of the tree below it.
//
// Every push that arrives at its input goes to the output connector of every receiver, so the receivers' consumers
// see it as if they were linked to the transmitter's source; pulls come the other way through the receivers. The
// engine root's relink pass rebuilds the matches of every registered transmitter.
#include "model/CInstCustom.h"

#include <cstdint>
#include <vector>

namespace korvane {

class CInstWirelessIn;

// The Module Wireless Output's type id.
constexpr std::int16_t kModuleWirelessOutputId = 419;

class CInstWirelessOut : public CInstCustom {
public:
    // With an engine root the transmitter registers itself in its wireless-output and detachable-source lists; no
    // match is made until the next relink pass.
    CInstWirelessOut(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstWirelessOut() override;
    void LeaveEngine() override;

    // ---- Overrides, in the order of the component interface ----
    void Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip) override;
    void DrawAlternate(graphics::Graphics* graphics, float px, float py, float zoom) override;
    // Payload: the input kind as int32, then the flags byte.
    void LoadData(CArchive& ar, int version) override;
    void SaveData(CArchive& ar) override;
    void Initialise() override;
    void InputLinksChanged(int index) override;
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
    void L2R_SetVstParameter(int wave, int parameter, float value, int connector) override;
    void L2R_SetNProgs(int count, int connector) override;
    void L2R_SetCurrentProg(int program, int connector, int force) override;
    void L2R_PresetSection(CPresetSection* section, int connector) override;
    void L2R_SaveCurrentProg(int connector) override;
    void L2R_SetLock(int value, int connector) override;
    CParserRule* L2R_GetRule(int wave, int connector) override;
    void DetachLinks() override;
    void AttachLinks() override;
    std::string GetDisplayName() override;
    std::string GetDescription() override;
    CInstCustom* Clone(CInstModule* target) override;
    bool IsInputTemplate(std::int16_t index) override;
    void SetInputType(int index, int kind) override;
    bool IsGenericModuleOutput(int value) override;
    void L2R_ReLinkStream(int wave, int connector) override;
    void L2R_OffsetChange(int wave, int connector) override;
    void OnRemove() override;
    void OnRestore() override;
    void L2R_ReLink(int wave, int connector) override;
    void L2R_BusReLink(std::string bus, int wave, int connector) override;
    void R2L_SetInOutType(int wave, int kind, int connector) override;
    bool IsWirelessOutput() override;
    void L2R_GetWirelessOuts(int wave, ComponentList* list, int connector) override;
    bool IsInputStream(std::int16_t index) override;
    int L2R_GetMouseCursor(int wave, int connector, float x, float y) override;
    void L2R_ViewAreaChanged(int wave, int connector) override;
    void L2R_RelinkInLinksChanged(int wave, int connector) override;
    void InitialiseQuiet() override;
    bool L2R_AmIRunning(int wave, int connector) override;
    void L2R_VoiceNew(int wave, int voice, int note, float velocity, CInstCustom* source, int connector) override;
    void L2R_VoiceAttack(int wave, int voice, int note, float velocity, int connector) override;
    void L2R_VoiceUpdate(int wave, int voice, int note, float velocity, int connector) override;
    void L2R_VoiceRelease(int wave, int voice, int note, float velocity, int connector) override;
    // Added after the component interface: true for the Module Wireless Output (type id 419).
    virtual bool IsModuleVariant();

    // ---- Matching ----
    // The receiver's output kind equals this input kind and the captions are byte-equal.
    bool Matches(CInstWirelessIn* receiver);
    // Equal input kinds and byte-equal captions.
    bool MatchesOutput(CInstWirelessOut* other);
    // Appends a matching receiver; false for one that does not match.
    bool AddReceiver(CInstWirelessIn* receiver);
    // Inserts a matching receiver at the index (a negative index counts as 0, one at or past the end appends); a
    // receiver already listed is not inserted again.
    bool InsertReceiver(CInstWirelessIn* receiver, std::int16_t index);
    void RemoveReceiver(CInstWirelessIn* receiver);
    // Every receiver forgets its transmitters, then the receiver list is emptied (the relink pass rebuilds both).
    void ClearReceivers();
    // Searches the scope for matching receivers, appending to the list, and tells each its transmitter.
    void Relink();
    // Each receiver's list position becomes its order index.
    void RenumberReceivers();
    bool IsFirstReceiver(CInstWirelessIn* receiver);
    bool IsLastReceiver(CInstWirelessIn* receiver);
    // Moves a receiver of a list of at least two to another valid position, then renumbers.
    void MoveReceiver(CInstWirelessIn* receiver, std::int16_t index);
    void CollectReceivers(std::vector<CInstWirelessIn*>& receivers);
    const std::vector<CInstWirelessIn*>& GetReceivers() const { return m_receivers; }

    // The module whose sub-modules the search starts from: the parent module, or for the module variant the
    // parent's parent; null when there is none.
    CInstModule* GetOrigin();
    bool IsStreamKind();
    bool IsFixedAudioKind();
    void DrawSymbol(graphics::Graphics* graphics, float x, float y, float scale);

    // Matched receivers in search order (for a View transmitter: in order-index order).
    std::vector<CInstWirelessIn*> m_receivers;
    // Last wave number answered; -1 at creation.
    int m_lastRequestId = -1;
    // kWirelessFixedKind, kWirelessStreamAdaptive.
    std::uint8_t m_flags = 0;

private:
    int InputKind();
    // Visits output connector 0 of every receiver in list order; the list may change during a delivery.
    template <typename Visit>
    void ForEachReceiverOutput(Visit&& visit)
    {
        for (std::size_t i = 0; i < m_receivers.size(); ++i) {
            if (OutputConnector* output = ReceiverOutput(i))
                visit(*output);
        }
    }
    // Output connector 0 of the receiver at the list position; null without one.
    OutputConnector* ReceiverOutput(std::size_t index);
    // Joins or leaves the engine's wireless-output and detachable-source lists.
    void Register();
    void Unregister();
    // Takes this transmitter out of every receiver's transmitter list and empties the receiver list.
    void ForgetReceivers();
    // The engine root given at construction; null for a transmitter outside any engine.
    CSynth* m_pSynth;
};

} // namespace korvane
