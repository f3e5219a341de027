#pragma once
// Small services the data components share: firing an output, pulling an input with a new wave, and the limits
// that sizes and indices from inputs and stored records must keep.
#include "model/CInstCustom.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"

#include <cstdint>
#include <string>

namespace korvane::datapins {

// The most elements an array, graph or response accepts from an input (a Set index must stay below it).
constexpr int kMaxElements = 1 << 24;
// The largest memory block a component allocates for an input or a mipmap build, in bytes.
constexpr std::uint32_t kMaxBlockBytes = 1u << 28;

inline void Fire(CInstCustom& component, int output, int wave)
{
    component.m_outputs[output]->L2R_TriggerId(wave);
}

inline void FireNew(CInstCustom& component, int output)
{
    Fire(component, output, component.NewUniqueId());
}

inline int PullInt(CInstCustom& component, int input)
{
    return component.m_inputs[input]->R2L_GetInt(component.NewUniqueId());
}

inline float PullFloat(CInstCustom& component, int input)
{
    return component.m_inputs[input]->R2L_GetFloat(component.NewUniqueId());
}

inline std::string PullString(CInstCustom& component, int input)
{
    return component.m_inputs[input]->R2L_GetString(component.NewUniqueId());
}

// Fires output 1 of the component with a new wave; raises std::invalid_argument when it has no second output.
// Poly to Graph's generated code calls it.
void TriggerSecondOutput(CInstCustom& component);

// A count read from a stored record: each element takes at least elementBytes; a count that cannot fit in the
// bytes left fails the load with the archive's error.
void CheckStoredCount(CArchive& ar, std::int32_t count, std::uint32_t elementBytes, const char* what);

} // namespace korvane::datapins
