#pragma once
// Components for developers of the system: Debug names a debug mode and registers with the engine, Debug String
// shows the debug listing of a connection, Message Log records what travels through a View connection, GUI Test is a
// placeholder with a fixed script, Log Data is an empty log, Crash names a kind of fault (and provokes none).
#include "components/data/CInstNamed.h"
#include "components/gui/CTextScriptBase.h"

#include <string>

namespace korvane {

class CInstDebug : public CInstNamed {
public:
    // Registers with the engine root, which then counts as debugging until the last Debug component goes.
    CInstDebug(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstDebug() override;
    void LeaveEngine() override;

    // Input 0 clears the text, input 1 reads the mode; both then fire output 1.
    void L2R_TriggerId(int wave, int connector) override;
    // Output 0 the text, output 1 the mode name.
    std::string R2L_GetString(int wave, int connector, void* context) override;

    int GetMode() const { return m_mode; }

private:
    CSynth* m_pSynth;
    int m_mode = 0;
    std::string m_modeName = "None";
    std::string m_text;
};

class CInstDebugString : public CInstNamed {
public:
    CInstDebugString(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    // Input 1 takes the debug listing of input 0's source.
    void L2R_TriggerId(int wave, int connector) override;
    std::string R2L_GetString(int wave, int connector, void* context) override;

private:
    std::string m_text;
};

class CInstMessageLog : public CInstNamed {
public:
    CInstMessageLog(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    // A redraw request at the View output is logged, not passed on.
    void R2L_Invalidate(int wave, int connector) override;
    // A push at the View input is logged and passed on; input 1 clears the log.
    void L2R_TriggerId(int wave, int connector) override;
    std::string R2L_GetString(int wave, int connector, void* context) override;

private:
    void Append(const char* operation, int wave);

    std::string m_log;
};

class CInstGUITest : public CTextScriptBase {
public:
    CInstGUITest(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string GetDisplayName() override;
};

class CInstLogData : public CInstNamed {
public:
    CInstLogData(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void L2R_TriggerId(int wave, int connector) override;
};

class CInstCrash : public CInstNamed {
public:
    CInstCrash(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    // Input 0 names the mode; the Crash input does nothing, so that a schematic can never take its host down.
    void L2R_TriggerId(int wave, int connector) override;
    std::string R2L_GetString(int wave, int connector, void* context) override;

private:
    int m_mode = 0;
    std::string m_modeText;
};

} // namespace korvane
