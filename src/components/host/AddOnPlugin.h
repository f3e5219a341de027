#pragma once
// The add-on interface: what a library built for the "Korvane plugin" component exports and receives. Its entry
// "main" takes the callback record and answers the add-on object. The record is three 32-bit words in this order;
// the object's ten operations stand in this slot order, which is the interface (no destructor is declared: it would
// move the slots). The component frees the object's memory without running any destructor, so an add-on object
// is made with plain new and owns nothing that needs one. All calls use the platform's C and C++ conventions.
#include <cstdint>

namespace korvane {

// The connection kind numbers an add-on declares its pins with are those of the schematic (1 String, 2 Float,
// 9 Trigger, 22 Frame, ...).
struct AddOnCallbacks {
    // The data offset of the owner's output (0 while the owner has no allocated outputs or for no such output).
    int (*outputOffset)(void* owner, int output);
    // The data offset the owner's input reads (0 for no such input).
    int (*inputOffset)(void* owner, int input);
    void* owner;
};

class CAddOnObject {
public:
    virtual int NumInputs() = 0;
    virtual int NumOutputs() = 0;
    virtual const char* InputName(int input) = 0;
    virtual const char* OutputName(int output) = 0;
    virtual int InputKind(int input) = 0;
    virtual int OutputKind(int output) = 0;
    // A trigger arrived on one of the component's inputs.
    virtual void OnInputTrigger(int wave, int connector) = 0;
    // Every 256 samples, once per active lane (0 to 3): fill the next frame of the outputs.
    virtual void ProcessFrame(std::uint8_t* dataBase, int frameLength, int lane) = 0;
    // The graph's data offsets are allocated: reserve more by advancing the counter, keeping the old value.
    virtual void AllocateData(int* offset) = 0;
    // The graph's data is initialised for a lane.
    virtual void InitData(std::uint8_t* dataBase, int lane) = 0;
};

using AddOnMainProc = CAddOnObject* (*)(AddOnCallbacks* callbacks);

static_assert(sizeof(void*) == 4 && sizeof(AddOnCallbacks) == 12, "the callback record is three 32-bit words");

} // namespace korvane
