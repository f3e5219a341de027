#pragma once
// AudioEffectX: the plug-in side of the VST 2 interface as a class. It owns the effect record handed to the host,
// routes the host's dispatcher, process and parameter calls to virtual operations (each with a neutral default) and
// the editor calls to its editor object, and wraps the calls a plug-in makes to its host. No exception leaves
// through the record's entry points.
#include "platform/VstInterface.h"
#include "vst/AEffEditor.h"

#include <memory>

namespace korvane::vst {

class AudioEffectX {
public:
    // Program and parameter counts as the host sees them.
    AudioEffectX(audioMasterCallback audioMaster, int programs, int parameters);
    virtual ~AudioEffectX();
    AudioEffectX(const AudioEffectX&) = delete;
    AudioEffectX& operator=(const AudioEffectX&) = delete;

    AEffect* getAeffect() { return &m_effect; }
    static AudioEffectX* FromEffect(AEffect* effect) { return static_cast<AudioEffectX*>(effect->object); }

    // ---- Host calls ----
    // effClose deletes the object.
    virtual VstIntPtr dispatcher(std::int32_t opcode, std::int32_t index, VstIntPtr value, void* ptr, float opt);
    virtual void setParameter(int /*index*/, float /*value*/) {}
    virtual float getParameter(int /*index*/) { return 0.0f; }
    virtual void process(float** /*inputs*/, float** /*outputs*/, int /*frames*/) {}
    virtual void processReplacing(float** /*inputs*/, float** /*outputs*/, int /*frames*/) {}
    virtual int getProgram() { return m_curProgram; }
    virtual void setProgram(int program) { m_curProgram = program; }
    virtual void setProgramName(char* /*name*/) {}
    virtual void getProgramName(char* name) { *name = 0; }
    virtual void getParameterLabel(int /*index*/, char* text) { *text = 0; }
    virtual void getParameterDisplay(int /*index*/, char* text) { *text = 0; }
    virtual void getParameterName(int /*index*/, char* text) { *text = 0; }
    virtual int getChunk(void** /*data*/, bool /*isPreset*/) { return 0; }
    virtual int setChunk(void* /*data*/, int /*byteSize*/, bool /*isPreset*/) { return 0; }
    virtual void setSampleRate(float rate) { m_sampleRate = rate; }
    virtual void setBlockSize(int size) { m_blockSize = size; }
    virtual void suspend() {}
    virtual void resume() {}
    virtual int processEvents(VstEvents* /*events*/) { return 0; }
    virtual bool canParameterBeAutomated(int /*index*/) { return true; }
    virtual bool string2parameter(int /*index*/, char* /*text*/) { return false; }
    virtual bool getProgramNameIndexed(int /*category*/, int /*index*/, char* /*text*/) { return false; }
    virtual bool getInputProperties(int /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual bool getOutputProperties(int /*index*/, VstPinProperties* /*properties*/) { return false; }
    virtual int getPlugCategory();
    virtual bool getEffectName(char* /*name*/) { return false; }
    virtual bool getVendorString(char* /*text*/) { return false; }
    virtual bool getProductString(char* /*text*/) { return false; }
    virtual int getVendorVersion() { return 0; }
    virtual int canDo(char* /*text*/) { return 0; }
    virtual bool getParameterProperties(int /*index*/, VstParameterProperties* /*properties*/) { return false; }

    // ---- What the plug-in tells its host through the record ----
    void setUniqueID(std::int32_t id) { m_effect.uniqueID = id; }
    void setNumInputs(int inputs) { m_effect.numInputs = inputs; }
    void setNumOutputs(int outputs) { m_effect.numOutputs = outputs; }
    void setInitialDelay(int delay) { m_effect.initialDelay = delay; }
    void isSynth(bool state) { SetFlag(effFlagsIsSynth, state); }
    void canProcessReplacing(bool state) { SetFlag(effFlagsCanReplacing, state); }
    void programsAreChunks(bool state) { SetFlag(effFlagsProgramChunks, state); }
    void hasVu(bool state) { SetFlag(effFlagsHasVu, state); }
    void hasClip(bool state) { SetFlag(effFlagsHasClip, state); }
    void hasEditor(bool state) { SetFlag(effFlagsHasEditor, state); }
    // The editor object, owned from here on (null removes it); the has-editor flag follows.
    void setEditor(std::unique_ptr<AEffEditor> editor);
    AEffEditor* getEditor() const { return m_editor.get(); }

    // ---- Calls to the host ----
    VstIntPtr Master(std::int32_t opcode, std::int32_t index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f);
    // The host's time information for the filter's fields, or null.
    VstTimeInfo* getTimeInfo(std::int32_t filter);
    // The host's answer to a capability: 1 yes, -1 no, 0 does not know.
    int canHostDo(const char* text);
    bool sendVstEventsToHost(VstEvents* events);
    bool updateDisplay();
    // Asks the host for events (MIDI) in every block.
    void wantEvents(int filter = 1);
    // Tells the host that a parameter moved (automation recording).
    void automateParameter(int index, float value);
    // The parameter takes the value (setParameter), then the host hears of it (automateParameter).
    void setParameterAutomated(int index, float value);
    float getSampleRate() const { return m_sampleRate; }
    int getBlockSize() const { return m_blockSize; }

protected:
    audioMasterCallback m_audioMaster;
    float m_sampleRate = 44100.0f;
    int m_blockSize = 1024;
    int m_curProgram = 0;

private:
    void SetFlag(std::int32_t flag, bool state);

    AEffect m_effect{};
    std::unique_ptr<AEffEditor> m_editor;
};

} // namespace korvane::vst
