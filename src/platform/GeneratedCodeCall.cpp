#include "platform/GeneratedCodeCall.h"

// cdecl: [esp+4] code, [esp+8] data block, [esp+12] sample counter. The caller's esp is kept on the aligned stack
// below the call, so that it is found again whatever the called code leaves in the other registers.
asm(R"(
    .text
    .p2align 4
    .globl korvane_call_generated_code
    .hidden korvane_call_generated_code
    .type korvane_call_generated_code, @function
korvane_call_generated_code:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 20(%esp), %eax
    movl 24(%esp), %edi
    movl 28(%esp), %ecx
    movl %esp, %esi
    andl $-16, %esp
    subl $12, %esp
    pushl %esi
    call *%eax
    movl (%esp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
    .size korvane_call_generated_code, .-korvane_call_generated_code
)");

extern "C" void korvane_call_generated_code(const void* code, void* dataBlock, std::int32_t sampleCounter);

namespace korvane {

void CallGeneratedCode(const void* code, void* dataBlock, std::int32_t sampleCounter)
{
    korvane_call_generated_code(code, dataBlock, sampleCounter);
}

} // namespace korvane
