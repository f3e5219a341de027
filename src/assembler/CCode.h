#pragma once
// The compiled program of one stream or code component: its connector declarations, its variables and four buffers
// of relocatable machine code, one per code stage (0 initialisation, 1 to 3 every sample). Variable displacements
// in the code stay zero until SetVarOffset gives each variable its place in the data block; table addresses are
// written by the assembler and listed as wave fixups, so that a stored code object gets this process's addresses
// when it is loaded.
//
// In the Events mode of a Code component the code object runs event scripts instead: it keeps the script source,
// its declarations text and one handler record per handler, dispatches triggers and MIDI events that reach the
// component's inputs to their handlers, keeps the named values the scripts set, and sends triggers and note events
// out of the component's outputs.
#include "assembler/CNamedValue.h"
#include "assembler/CVar.h"
#include "assembler/EventHandlerRecord.h"
#include "platform/Array.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace korvane {

class CArchive;
class CInstCustom;

class CCode {
public:
    static constexpr int kStageCount = 4;
    enum WaveKind { kOtherWave = 0, kSineWave = 1, kSawWave = 2, kTriangleWave = 3 };

    // Stage buffers of each size plus one byte; all lengths 0.
    CCode(CInstCustom* owner, int size0, int size1, int size2, int size3);
    // No owner and no buffers.
    CCode();
    ~CCode();
    CCode(const CCode&) = delete;
    CCode& operator=(const CCode&) = delete;

    // The first variable, in list order, whose name is exactly the given one; null when there is none.
    CVar* FindVar(const std::string& name) const;
    // Binds the variable of that name to its data offset and patches its references; a name without a variable
    // does nothing.
    void SetVarOffset(const std::string& name, std::int32_t offset);
    // Records a table address written at a code offset: kind 1 "sine", 2 "sawtooth", 3 "triangle", 0 any other.
    // Only stage-1 fixups below offset 32768 can be stored with the code object (see SaveBin).
    void AddWaveFixup(const std::string& tableName, int codeOffset, int stage = 1);
    void ClearWaveFixups();

    std::string GetListing() const;
    std::unique_ptr<CCode> Clone(CInstCustom* owner) const;
    void SaveBin(CArchive& archive) const;
    // Reads a stored code object. A record whose stage lengths, fixups or references do not fit its own code is
    // refused with the archive's format error; the object is then left as it was.
    void LoadBin(CArchive& archive, int version);

    // Whether a variable name is one that the stream component base binds to a pin: exactly "in" or "out"
    // followed by the decimal index of one of the component's inputs or outputs.
    static bool IsConnectorVarName(const std::string& name, int inputCount, int outputCount);
    static int WaveKindOf(const std::string& tableName);
    // The base address of the shared table of a kind; null for kind 0.
    static const float* WaveTableAddress(int kind);

    // Variables, in order of creation.
    int GetVarCount() const { return static_cast<int>(m_vars.size()); }
    CVar* GetVar(int i) const { return m_vars.at(static_cast<std::size_t>(i)).get(); }
    CVar* AddVar(std::unique_ptr<CVar> var);

    // Connector declarations, in text order: at most kMaxConnectors of each, as many as a component stores (one
    // byte each). A declaration past them declares no connector; the first one shows a message.
    static constexpr int kMaxConnectors = 255;
    void AddInput(const std::string& name, int kind);
    void AddOutput(const std::string& name, int kind);
    const CStringArray& GetInputNames() const { return m_inputNames; }
    const CArray<std::uint16_t>& GetInputKinds() const { return m_inputKinds; }
    const CStringArray& GetOutputNames() const { return m_outputNames; }
    const CArray<std::uint16_t>& GetOutputKinds() const { return m_outputKinds; }

    const CArray<std::uint16_t>& GetWaveFixupKinds() const { return m_waveFixupKinds; }
    const CArray<std::uint16_t>& GetWaveFixupOffsets() const { return m_waveFixupOffsets; }

    // Stage code: the buffer, the bytes written and the bytes the buffer may hold.
    std::uint8_t* GetStageCode(int stage) { return m_stageCode.at(static_cast<std::size_t>(stage)).data(); }
    const std::uint8_t* GetStageCode(int stage) const { return m_stageCode.at(static_cast<std::size_t>(stage)).data(); }
    std::int32_t GetStageLength(int stage) const { return m_stageLength.at(static_cast<std::size_t>(stage)); }
    void SetStageLength(int stage, std::int32_t length);
    std::int32_t GetStageCapacity(int stage) const { return m_stageCapacity.at(static_cast<std::size_t>(stage)); }

    // ---- Events mode ----

    // A trigger reached the input of that name: runs the script of its (input, "trigger") handler.
    void OnTrigger(const std::string& inputName);
    // A MIDI event reached the input of that name: keeps it as the last MIDI event and runs the script of its
    // (input, "midievent") handler.
    void OnMidiEvent(const std::string& inputName, int status, int channel, int data1, int data2);
    // The script of the first handler for that object and event (exact names); empty when there is none.
    std::string FindHandlerScript(const std::string& objectName, const std::string& eventName) const;
    // The declarations text, then the text of every handler in order.
    std::string GetEventScriptText() const;
    void AddHandler(const std::string& objectName, const std::string& eventName, const std::string& script);
    void ClearHandlers();
    int GetHandlerCount() const { return static_cast<int>(m_handlers.size()); }
    const EventHandlerRecord& GetHandler(int i) const { return *m_handlers.at(static_cast<std::size_t>(i)); }

    // Named values: set by scripts, created on first use, kept for the life of the code object.
    void SetNamedValue(const std::string& name, float value);
    float GetNamedValue(const std::string& name) const; // 0 for a name never set
    CNamedValue* FindNamedValue(const std::string& name) const;

    // Every output of the owner with that name sends a trigger (a note event: the status, channel 1, data 64 and
    // 100), each with a new unique id. Nothing happens without an owner.
    void SendTrigger(const std::string& name);
    void SendNoteEvent(const std::string& name, int status);

    const std::string& GetDeclarationsText() const { return m_declarations; }
    void SetDeclarationsText(const std::string& text) { m_declarations = text; }
    const std::string& GetEventScriptSource() const { return m_eventScript; }
    void SetEventScriptSource(const std::string& text) { m_eventScript = text; }
    // Status, channel, data 1 and data 2 of the last MIDI event dispatched.
    const std::array<std::uint8_t, 4>& GetLastMidiEvent() const { return m_lastMidiEvent; }
    // Empties the input and output declarations (the event script's declaration scan refills them).
    void ClearConnectors();

    CInstCustom* GetOwner() const { return m_owner; }
    void SetOwner(CInstCustom* owner) { m_owner = owner; }

private:
    void ApplyWaveFixups();
    void CheckLoadedReferences() const;
    void AllocateStage(int stage, std::int32_t capacity, std::size_t bufferBytes);
    void IndexVars();
    // Whether one more connector of the list fits; the first refusal since the lists were emptied shows "message".
    static bool HasRoomForConnector(const CStringArray& names, bool& refused, const char* message);

    CArray<std::uint16_t> m_waveFixupKinds;
    CArray<std::uint16_t> m_waveFixupOffsets;
    CArray<std::uint8_t> m_waveFixupStorable; // whether the stored record can carry the fixup
    std::vector<std::unique_ptr<CVar>> m_vars;
    std::unordered_map<std::string, CVar*> m_firstVarByName; // FindVar's answer for each name

    CStringArray m_inputNames;
    CArray<std::uint16_t> m_inputKinds;
    // Whether a declaration past kMaxConnectors was refused since the lists were last emptied.
    bool m_inputsRefused = false;
    bool m_outputsRefused = false;
    CStringArray m_outputNames;
    CArray<std::uint16_t> m_outputKinds;
    std::array<std::vector<std::uint8_t>, kStageCount> m_stageCode;
    std::array<std::int32_t, kStageCount> m_stageLength{};
    std::array<std::int32_t, kStageCount> m_stageCapacity{};
    std::vector<std::unique_ptr<EventHandlerRecord>> m_handlers;
    std::string m_declarations;
    std::string m_eventScript;
    CInstCustom* m_owner = nullptr;
    std::vector<std::unique_ptr<CNamedValue>> m_namedValues;
    std::array<std::uint8_t, 4> m_lastMidiEvent{};
};

} // namespace korvane
