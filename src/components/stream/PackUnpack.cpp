#include "components/stream/PackUnpack.h"

namespace korvane {

std::string PackProgramText()
{
    return "fld in0[0]; fstp out0[0]; fld in1[0]; fstp out0[1]; fld in2[0]; fstp out0[2]; fld in3[0]; fstp out0[3];\n";
}

std::string UnpackProgramText()
{
    return "fld in0[0]; fstp out0[0]; fld in0[1]; fstp out1[0]; fld in0[2]; fstp out2[0]; fld in0[3]; fstp out3[0];\n";
}

} // namespace korvane
