#pragma once
// CInstAddOnPlugin: the "Korvane plugin" component, which runs audio code from an add-on library (AddOnPlugin.h)
// in frames of 256 samples. Clicked while empty it offers the libraries of the install folder's "KVPlugins" folder;
// the chosen library's object declares the component's pins and computes every frame of every active lane. The
// library's file name is not stored with the schematic (as schematics have always had it): a loaded schematic
// brings the component back empty.
#include "components/host/AddOnPlugin.h"
#include "engine/CFramesBase.h"

#include <memory>
#include <string>

namespace korvane {

class CInstAddOnPlugin : public CFramesBase {
public:
    CInstAddOnPlugin(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);
    ~CInstAddOnPlugin() override;

    // Loads "<install folder>\KVPlugins\" + file name; false (with its message) when it cannot.
    bool LoadAddOnPlugin(const std::string& fileName);
    bool IsLoaded() const { return m_loaded; }
    const AddOnCallbacks* GetCallbacks() const { return m_pCallbacks.get(); }

    void Draw(graphics::Graphics* graphics, float zoom, CInstCustom* drawAt, const graphics::RectF* clip) override;
    void GetScreenRect(int& left, int& top, int& width, int& height, float zoom) override;
    bool HitTestControl(float x, float y) override;
    void OnMouse(MouseMessage& message) override;
    void L2R_TriggerId(int wave, int connector) override;
    std::string GetDisplayName() override;

    // The frame call-outs of the frame program and of the compile passes.
    void ProcessFrame() override;
    void AllocateFrameState(int* offset) override;
    void InitFrameLane(std::uint8_t* dataBlock, int lane) override;

private:
    struct ObjectFree {
        void operator()(CAddOnObject* object) const;
    };

    static int OutputOffset(void* owner, int output);
    static int InputOffset(void* owner, int input);
    void BuildPins();

    float m_bodyWidth = 6.0f;
    float m_bodyHeight = 6.0f;
    std::unique_ptr<CAddOnObject, ObjectFree> m_pObject;
    std::unique_ptr<AddOnCallbacks> m_pCallbacks;
    bool m_loaded = false;
};

} // namespace korvane
