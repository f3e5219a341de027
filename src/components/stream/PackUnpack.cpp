/*
 * Moves samples between four single-lane signals and the four lanes of one signal, and negotiates
 * the connection kinds this needs. The shared base class does the negotiating: initialisation and
 * relinking both end in one request to all inputs, and the derived classes differ only in their
 * program and the kind they ask for.
 */
#include "components/stream/PackUnpack.h"

#include "model/connectors/InputConnector.h"
#include "registry/ConnectionKind.h"

namespace korvane {

std::string PackProgramText()
{
    // fld and fstp move one float at a time, so each input gives only its lane 0.
    return "fld in0[0]; fstp out0[0]; fld in1[0]; fstp out0[1]; fld in2[0]; fstp out0[2]; fld in3[0]; fstp out0[3];\n";
}

std::string UnpackProgramText()
{
    // Only lane 0 of each output is written.
    return "fld in0[0]; fstp out0[0]; fld in0[1]; fstp out1[0]; fld in0[2]; fstp out2[0]; fld in0[3]; fstp out3[0];\n";
}

namespace {

const CInstStreamProgram::Info kPack{
    PackProgramText, "Pack",
    "Packs 4 mono channels into one Mono4 which can then be connected to Poly components to process 4 channels at "
    "the same time.\nThis component is used to enhance performance in the mono section by taking advantage of SSE"};
const CInstStreamProgram::Info kUnpack{
    UnpackProgramText, "Unpack",
    "Unpacks 4 mono channels that were previously packed into a Mono4 using the Pack component"};

} // namespace

CInstPackBase::CInstPackBase(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y,
                             const Info& info, int inputKind)
    : CInstStreamProgram(synth, parent, type, x, y, info), m_inputKind(inputKind)
{
}

void CInstPackBase::Initialise()
{
    L2R_ReLink(NewUniqueId(), 0);
}

void CInstPackBase::L2R_ReLink(int wave, int /*connector*/)
{
    // A wave that is not accepted stops here, before any request goes out to the inputs.
    if (!AcceptWave(wave))
        return;
    // The request gets its own id, shared by all inputs so that they belong to one wave.
    const int request = NewUniqueId();
    for (auto& input : m_inputs)
        input->R2L_SetInOutType(request, m_inputKind);
}

CInstPack::CInstPack(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstPackBase(synth, parent, type, x, y, kPack, kKindMono)
{
}

CInstUnpack::CInstUnpack(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstPackBase(synth, parent, type, x, y, kUnpack, kKindMono4)
{
}

} // namespace korvane
