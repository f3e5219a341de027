/*
 * Supplies the component's names and leaves the gathering of the help text to CInstModule, keeping
 * no copy of it.
 */
#include "components/gui/CInstTooltipHelp.h"

#include "model/modules/CInstModule.h"

namespace korvane {

namespace {

// The doubled backslash shows the user a literal \n to type, whereas the single one breaks the
// description's line.
const ComponentNames kNames{
    "Tooltip Help",
    "Allows you to add help text for your module. This appears as a tooltip when you hover over a component\n"
    "Start with the title then add \\n before writing the text. Use \\n subsequently to start a new paragraph"};

} // namespace

CInstTooltipHelp::CInstTooltipHelp(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kNames)
{
}

std::string CInstTooltipHelp::GetHelpText()
{
    return CInstModule::PullHelpText(*this);
}

} // namespace korvane
