#pragma once
// EditorEnvironment: what the program hosting the editor (the design environment's document) offers the engine
// root. The host implements it and attaches it with CSynth::SetEnvironment; the engine never owns it.
namespace korvane {

class EditorEnvironment {
public:
    virtual ~EditorEnvironment() = default;
    // The document holding the engine's schematic changed (true) or was saved (false).
    virtual void SetModified(bool modified) = 0;
    // The engine's monitor flag; what it means is the host's business, and a host may ignore it.
    virtual void SetMonitorMode(bool) {}
    // The engine's sound stopped by itself (its device or sound server went away); the host may say so.
    virtual void SoundStopped() {}
};

} // namespace korvane
