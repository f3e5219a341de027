/*
 * Runs hand-assembled 32-bit x86 code through ExecutableBuffer and CallGeneratedCode, and pins the
 * numbers NextRandom returns. A buffer starts out writable, so code is copied in first, then the
 * buffer is switched to executable and called. The generated code reports back through the data
 * block, which the tests read after the call. The random tests share one generator state, so each
 * seeds it before drawing.
 */
#include "platform/ExecutableBuffer.h"
#include "platform/GeneratedCodeCall.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace korvane {
namespace {

// Switches back to writable before the copy, so a buffer that has already run can be loaded again.
// The code must fit in buffer.Size(), as nothing here checks it.
void RunCode(ExecutableBuffer& buffer, const std::vector<std::uint8_t>& code, void* data, std::int32_t counter)
{
    buffer.MakeWritable();
    std::memcpy(buffer.Data(), code.data(), code.size());
    buffer.MakeExecutable();
    CallGeneratedCode(buffer.Data(), data, counter);
}

TEST(ExecutableBufferTest, BuffersAreWholePagesAndSwitchAccess)
{
    ExecutableBuffer buffer(10);
    EXPECT_GE(buffer.Size(), 10u);
    EXPECT_EQ(0u, buffer.Size() % 4096);
    EXPECT_FALSE(buffer.IsExecutable());
    // Byte 9 is the last of the 10 asked for, and it reads as zero before anything is written.
    EXPECT_EQ(0, buffer.Data()[9]);
    buffer.MakeExecutable();
    EXPECT_TRUE(buffer.IsExecutable());
}

TEST(ExecutableBufferTest, GeneratedCodeGetsDataBlockAndCounter)
{
    ExecutableBuffer buffer(64);
    alignas(16) std::int32_t data[4] = {0, 0, 0, 0};
    // mov [edi],ecx; mov eax,esp; and eax,15; mov [edi+4],eax; ret
    RunCode(buffer, {0x89, 0x0F, 0x8B, 0xC4, 0x83, 0xE0, 0x0F, 0x89, 0x47, 0x04, 0xC3}, data, 777);
    EXPECT_EQ(777, data[0]);
    EXPECT_EQ(12, data[1]); // 16-byte aligned at the call, return address pushed
}

TEST(ExecutableBufferTest, CallerRegistersSurviveCodeThatClobbersThem)
{
    ExecutableBuffer buffer(64);
    alignas(16) std::int32_t data[4] = {};
    // xor ebx,ebx; xor esi,esi; xor edi,edi; xor ebp,ebp; xor ecx,ecx; xor edx,edx; ret
    RunCode(buffer, {0x31, 0xDB, 0x31, 0xF6, 0x31, 0xFF, 0x31, 0xED, 0x31, 0xC9, 0x31, 0xD2, 0xC3}, data, 1);
    // The loop runs after the code has zeroed the registers its caller relies on. If the call did
    // not restore them, the sum 0 + 1 + ... + 9 = 45 or the return from the test could go wrong.
    volatile int survived = 0;
    for (int i = 0; i < 10; ++i)
        survived = survived + i;
    EXPECT_EQ(45, survived);
}

TEST(RandomTest, TheLibrarySequence)
{
    SeedRandom(1);
    for (int expected : {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358})
        EXPECT_EQ(expected, NextRandom());
    SeedRandom(12345);
    for (int i = 0; i < 1000; ++i) {
        const int value = NextRandom();
        EXPECT_GE(value, 0);
        EXPECT_LE(value, kRandomMax);
    }
}

} // namespace
} // namespace korvane
