/*
 * Maps component type ids to creator functions for the code family, where the entries share one
 * template and differ in the kind it sets.
 */
#include "components/code/CodeCreators.h"

#include "components/code/CInstCode.h"

namespace korvane {

namespace {

// The kind is a template argument, so each instantiation is a plain function that fits the table.
template <int Kind>
CInstCustom* CreateCode(CInstModule&, CSynth* synth, CInstModule* parent, ComponentTypeRecord* record, int x, int y)
{
    auto* component = new CInstCode(synth, parent, record, x, y);
    component->SetKind(Kind);
    return component;
}

constexpr ComponentCreatorEntry kCreators[] = {
    {22, CreateCode<CInstCode::kAssembler>},
    {69, CreateCode<CInstCode::kCodeGEdit>},
    {154, CreateCode<CInstCode::kCode>},
    {155, CreateCode<CInstCode::kEvents>},
};

} // namespace

ComponentFactorySlice CodeCreators()
{
    return kCreators;
}

} // namespace korvane
