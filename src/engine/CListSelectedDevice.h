#pragma once
// The device side of a sound-card component whose list selection is its device.
#include "engine/CSoundCardOutput.h"

namespace korvane {

// Derived is the component (a list selector); Interface the device interface it offers the engine. The selected
// item is the device, and stopping the driver clears the selection.
template <class Derived, class Interface>
class CListSelectedDevice : public Interface {
public:
    bool HasDeviceSelected() const override { return Self().GetFirstSelected() >= 0; }
    int GetSelectedDevice() const override { return Self().GetFirstSelected(); }
    void StopOutput() override { Self().ClearSelection(); }

private:
    const Derived& Self() const { return static_cast<const Derived&>(*this); }
    Derived& Self() { return static_cast<Derived&>(*this); }
};

} // namespace korvane
