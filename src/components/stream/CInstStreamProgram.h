#pragma once
// CInstStreamProgram: a stream component whose program is a fixed text chosen by its class. The class describes
// itself once (text builder, names, whether one code object serves the whole class); the constructor builds the
// text and assembles it, per instance or through the class-wide code object.
#include "engine/CInstDynBase2.h"

#include <memory>
#include <string>

namespace korvane {

class CCode;

class CInstStreamProgram : public CInstDynBase2 {
public:
    struct Info {
        // Builds the program text; called once per construction.
        std::string (*text)();
        const char* displayName;
        const char* description;
        // The class-wide code object that every instance copies, or null for one code object per instance.
        std::unique_ptr<CCode>* sharedCode = nullptr;
        // Run with the engine before the text is built (the wavetable oscillators start their table there).
        void (*prepare)() = nullptr;
    };

    CInstStreamProgram(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                       const Info& info);

    std::string GetDisplayName() override;
    std::string GetDescription() override;
    // The last engine closes: a class-wide code object goes, and the next instance built assembles it anew.
    void OnEngineClose() override;

protected:
    const Info& m_info;
};

} // namespace korvane

// The constructor of a stream program class that only passes its class description, in one line of its source:
// KORVANE_STREAM_PROGRAM_CONSTRUCTOR(CInstStreamAdd, kAdd)
#define KORVANE_STREAM_PROGRAM_CONSTRUCTOR(Class, info)                                                            \
    Class::Class(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)                      \
        : CInstStreamProgram(synth, parent, type, x, y, info)                                                      \
    {                                                                                                              \
    }
