#include "components/data/DataCreators.h"

#include "components/data/CInstFindFiles.h"
#include "components/data/CInstShellExecute.h"
#include "components/data/DatabaseComponents.h"
#include "components/data/DebugComponents.h"
#include "components/data/FloatHistory.h"
#include "components/data/FloatStack.h"
#include "components/data/StringComponents.h"
#include "components/data/Switches.h"
#include "components/data/TextFiles.h"

namespace korvane {

namespace {

constexpr ComponentCreatorEntry kCreators[] = {
    {52, CreateComponent<CInstLogData>},
    {68, CreateComponent<CInstMessageLog>},
    {70, CreateComponent<CInstGUITest>},
    {90, CreateComponent<CInstIntSampleAndHold>},
    {93, CreateComponent<CInstIntSwitch>},
    {94, CreateComponent<CInstStringSelect>},
    {97, CreateComponent<CInstFloatSwitch>},
    {100, CreateComponent<CInstFloatSampleAndHold>},
    {101, CreateComponent<CInstFloatSelect>},
    {104, CreateComponent<CInstStringSampleAndHold>},
    {125, CreateComponent<CInstStringSwitch>},
    {204, CreateComponent<CInstCrash>},
    {238, CreateComponent<CInstFloatStack>},
    {260, CreateComponent<CInstDebug>},
    {271, CreateComponent<CInstFindFiles>},
    {277, CreateComponent<CInstSortStringArray>},
    {279, CreateComponent<CInstDebugString>},
    {286, CreateComponent<CInstShellExecute>},
    {287, CreateComponent<CInstTextSave>},
    {288, CreateComponent<CInstTextLoad>},
    {351, CreateComponent<CInstDataBase>},
    {352, CreateComponent<CInstQuery>},
    {353, CreateComponent<CInstGetFields>},
    {354, CreateComponent<CInstRecordLoop>},
    {431, CreateComponent<CInstASCIIToString>},
    {432, CreateComponent<CInstStringToASCII>},
    {433, CreateComponent<CInstStringExtract>},
    {434, CreateComponent<CInstStringLength>},
    {435, CreateComponent<CInstStringFind>},
    {436, CreateComponent<CInstStringSplit>},
    {437, CreateComponent<CInstStringReplace>},
    {438, CreateComponent<CInstStringToStringArray>},
    {441, CreateComponent<CInstStringArrayToString>},
    {449, CreateComponent<CInstFloatHistory>},
    {450, CreateComponent<CInstGraphSwitch>},
};

} // namespace

ComponentFactorySlice DataCreators()
{
    return kCreators;
}

} // namespace korvane
