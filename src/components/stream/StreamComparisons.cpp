/*
 * Turns the SSE compare instruction into four component classes, each passing its predicate number
 * through TwoOperandProgramText. The shared base has two names to choose from, the Info's for the
 * Poly ids and a separate Mono one, since one class is registered under both kinds of id.
 * GetDisplayName picks between them from the type id.
 */
#include "components/stream/StreamComparisons.h"

#include "components/stream/StreamArithmetic.h"

namespace korvane {

namespace {

// The ids the factory table gives the Poly types; the same four classes reappear there as 322 to
// 325, which fall outside this range and so get the Mono names.
constexpr int kFirstPolyComparisonId = 318;
constexpr int kLastPolyComparisonId = 321;

const CInstStreamProgram::Info kLess{[] { return TwoOperandProgramText("cmpps xmm0,in1,1;"); }, "Poly Less",
                                     "Calculates whether one signal is less than another in value"};
const CInstStreamProgram::Info kLessOrEqual{[] { return TwoOperandProgramText("cmpps xmm0,in1,2;"); },
                                            "Poly Less or Equal To",
                                            "Calculates one signal is less than or equal to another signal in value"};
// Predicate 6 is not-less-or-equal: lanes 0.5 and 0.5 give 0, while predicate 5 below,
// not-less-than, gives all ones.
const CInstStreamProgram::Info kGreater{[] { return TwoOperandProgramText("cmpps xmm0,in1,6;"); }, "Poly Greater",
                                        "Calculates whether one signal is greater than another in value"};
const CInstStreamProgram::Info kGreaterOrEqual{
    [] { return TwoOperandProgramText("cmpps xmm0,in1,5;"); }, "Poly Greater or Equal To",
    "Calculates whether one signal is greater than or equal to another signal in value"};

} // namespace

// The Mono name is kept as a bare pointer, so it must outlive the component; the subclasses pass
// string literals.
CInstStreamComparison::CInstStreamComparison(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                             int y, const Info& info, const char* monoDisplayName)
    : CInstStreamProgram(synth, parent, type, x, y, info), m_monoDisplayName(monoDisplayName)
{
}

std::string CInstStreamComparison::GetDisplayName()
{
    const int id = GetTypeId();
    if (id >= kFirstPolyComparisonId && id <= kLastPolyComparisonId)
        return m_info.displayName;
    return m_monoDisplayName;
}

CInstStreamLess::CInstStreamLess(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstStreamComparison(synth, parent, type, x, y, kLess, "Mono Less")
{
}

CInstStreamLessOrEqual::CInstStreamLessOrEqual(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x,
                                               int y)
    : CInstStreamComparison(synth, parent, type, x, y, kLessOrEqual, "Mono Less or Equal To")
{
}

CInstStreamGreater::CInstStreamGreater(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstStreamComparison(synth, parent, type, x, y, kGreater, "Mono Greater")
{
}

CInstStreamGreaterOrEqual::CInstStreamGreaterOrEqual(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type,
                                                     int x, int y)
    : CInstStreamComparison(synth, parent, type, x, y, kGreaterOrEqual, "Mono Greater or Equal To")
{
}

} // namespace korvane
