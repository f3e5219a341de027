#pragma once
// AEffEditor: the plug-in's editor as the VST 2 interface sees it. The host hands it its editor window (open),
// asks for the size it needs (getRect), takes it down (close) and calls idle on its user-interface thread; a
// posted update runs in the next idle call, so postUpdate is safe from any thread.
#include "platform/VstInterface.h"

#include <atomic>

namespace korvane::vst {

class AudioEffectX;

class AEffEditor {
public:
    explicit AEffEditor(AudioEffectX* effect) : m_effect(effect) {}
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    // Stores the address of the editor's rectangle; answers whether there is one.
    virtual bool getRect(ERect** rect)
    {
        *rect = nullptr;
        return false;
    }
    // The host's window (an X window id on Linux) to show the editor in.
    virtual bool open(void* window)
    {
        m_systemWindow = window;
        return false;
    }
    virtual void close() {}
    virtual void idle()
    {
        if (m_updateFlag.exchange(false))
            update();
    }
    virtual void update() {}
    void postUpdate() { m_updateFlag = true; }
    bool IsUpdatePosted() const { return m_updateFlag; }

protected:
    AudioEffectX* m_effect;
    void* m_systemWindow = nullptr;
    std::atomic<bool> m_updateFlag = false;
};

} // namespace korvane::vst
