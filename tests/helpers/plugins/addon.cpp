// An add-on for the "Korvane plugin" component: inputs "Gain" (Float) and "Go" (Trigger), output "Out" (Frame). It
// logs its calls; ProcessFrame fills its output's frame of the lane with the lane number plus the gain offset it
// was given, so a test sees which lanes ran.
#include "components/host/AddOnPlugin.h"

#include <cstring>
#include <string>

namespace {

using korvane::AddOnCallbacks;
using korvane::CAddOnObject;

std::string g_log;
AddOnCallbacks* g_callbacks = nullptr;

// The log keeps its first lines only (a benchmark calls the add-on millions of times).
void Log(const std::string& line)
{
    if (g_log.size() < 4096)
        g_log += line + "\n";
}

class FixtureAddOn : public CAddOnObject {
public:
    int NumInputs() override { return 2; }
    int NumOutputs() override { return 1; }
    const char* InputName(int input) override { return input == 0 ? "Gain" : "Go"; }
    const char* OutputName(int) override { return "Out"; }
    int InputKind(int input) override { return input == 0 ? 2 : 9; }
    int OutputKind(int) override { return 22; }
    void OnInputTrigger(int, int connector) override { Log("trigger " + std::to_string(connector)); }
    void ProcessFrame(std::uint8_t* data, int length, int lane) override
    {
        Log("frame " + std::to_string(length) + " lane " + std::to_string(lane));
        const int offset = g_callbacks->outputOffset(g_callbacks->owner, 0);
        auto* frame = reinterpret_cast<float*>(data + offset + 16 + 1024 * lane);
        for (int i = 0; i < length; ++i)
            frame[i] = static_cast<float>(lane);
    }
    void AllocateData(int* offset) override
    {
        m_ownOffset = *offset;
        *offset += 16;
        Log("allocate");
    }
    void InitData(std::uint8_t*, int lane) override { Log("init " + std::to_string(lane)); }

private:
    int m_ownOffset = 0;
};

} // namespace

extern "C" __attribute__((visibility("default"))) CAddOnObject* FixtureAddOnMain(AddOnCallbacks* callbacks) __asm__("main");

extern "C" CAddOnObject* FixtureAddOnMain(AddOnCallbacks* callbacks)
{
    g_callbacks = callbacks;
    g_log.clear();
    return new FixtureAddOn;
}

extern "C" __attribute__((visibility("default"))) const char* FixtureLog()
{
    return g_log.c_str();
}

extern "C" __attribute__((visibility("default"))) int FixtureOffset(int which, int index)
{
    return which == 0 ? g_callbacks->outputOffset(g_callbacks->owner, index)
                      : g_callbacks->inputOffset(g_callbacks->owner, index);
}
