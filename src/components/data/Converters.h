#pragma once
// Small converters and text utilities: Format String (a user format applied to one number), String Add, New Line,
// Float to Trigger, Code to Str'g (the listing of a compiled code object), Float to String (registered, with no
// behaviour of its own) and Float to Poly (a float value in one four-lane slot of poly stream code).
#include "components/data/CInstPassEvery.h"
#include "components/data/CInstPassOnce.h"

#include <string>

namespace korvane {

// Formats input 0's number with the format at input 1 (see NumberFormat.h): as a double when input 0's first link
// comes from a Float output, else truncated to an integer. The text is kept until the next push; a format
// holding "%s" or "%n" anywhere, or an unlinked number, gives the empty text.
class CInstFormatString : public CInstNamed {
public:
    CInstFormatString(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string R2L_GetString(int wave, int connector, void* context) override;
    void L2R_TriggerId(int wave, int connector) override;

private:
    void Format(int wave);

    std::string m_formatted;
};

// Input 0's text followed by input 1's (input 1 pulled first).
class CInstStringAdd : public CInstPassOnce {
public:
    CInstStringAdd(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string R2L_GetString(int wave, int connector, void* context) override;
};

class CInstNewLine : public CInstNamed {
public:
    CInstNewLine(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string R2L_GetString(int wave, int connector, void* context) override;
    bool TriggerOnLink(int index) override;
};

class CInstFloatToTrigger : public CInstPassEvery {
public:
    CInstFloatToTrigger(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

class CInstCodeToString : public CInstPassEvery {
public:
    CInstCodeToString(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    std::string R2L_GetString(int wave, int connector, void* context) override;
};

class CInstFloatToString : public CInstNamed {
public:
    CInstFloatToString(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
};

// Input 0's value in a four-lane slot of its own. The lanes of the main process receive it once per
// initialisation wave; in a poly section every voice lane receives it again when its voice starts (the section's
// walk registers the component like an envelope), so later values reach new voices.
class CInstFloatToPoly : public CInstNamed {
public:
    CInstFloatToPoly(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    void R2L_AllocateOffsets(int wave, int* offset, int connector) override;
    int R2L_GetOffset(int connector) override;
    void R2L_InitData(int wave, BindingContext* context, int connector) override;
    void R2L_InitDataAt(int wave, CSoundProcess* process, int lane, int connector) override;
    void OnVoiceStart(int wave, CSoundProcess* process, int lane) override;
    void L2R_TriggerId(int wave, int connector) override;

    float GetValue() const { return m_value; }

private:
    void WriteLane(CSoundProcess* process, int lane);

    int m_lastAllocationId = -1;
    int m_lastInitId = -1;
    int m_dataOffset = 0;
    float m_value = 0.0f;
};

} // namespace korvane
