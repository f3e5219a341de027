// Base answers of the push family: a push that a class does not handle is ignored. The relink waves, which the
// base passes on, are with the other link services in CInstCustom.cpp.
#include "model/CInstCustom.h"

namespace korvane {

void CInstCustom::L2R_TriggerId(int, int) {}
void CInstCustom::L2R_BusTriggerId(std::string, int, int) {}
void CInstCustom::L2R_MidiEvent(int, int, int, int, int, int) {}
void CInstCustom::L2R_MidiAllNotesOff(int, int) {}
void CInstCustom::L2R_PolyDisplayCollect(int, ComponentList*, int) {}
void CInstCustom::L2R_PolyDisplayUpdate(int, CSoundProcess*, int, int) {}
// The collecting pushes return their findings through the list, and here it is left untouched, so
// a walk over many components can share one list.
void CInstCustom::L2R_GetCompileInsts(int, ComponentList*, int) {}
void CInstCustom::L2R_BusGetCompileInsts(std::string, int, ComponentList*, int) {}
void CInstCustom::L2R_GetGuiInsts(int, ComponentList*, int) {}
void CInstCustom::L2R_GetPresetInsts(ComponentList*, int) {}
void CInstCustom::L2R_MouseMessage(int, MouseMessage*, int) {}
void CInstCustom::L2R_Draw(int, graphics::Graphics*, float, float, float, int, void*, graphics::RectF*) {}
// Unlike a plain push this one answers, and false lets the caller go on to the next candidate.
bool CInstCustom::L2R_HitTest(bool, int, float, float, int) { return false; }
// Zero is the answer when nothing linked reports a type.
int CInstCustom::L2R_GetLinkedType(int, int) { return 0; }
void CInstCustom::L2R_SetLinkKind(int, int, int, int) {}
void CInstCustom::L2R_SetVstParameter(int, int, float, int) {}
void CInstCustom::L2R_SetNProgs(int, int) {}
void CInstCustom::L2R_SetCurrentProg(int, int, int) {}
void CInstCustom::L2R_PresetSection(CPresetSection*, int) {}
void CInstCustom::L2R_SaveCurrentProg(int) {}
void CInstCustom::L2R_SetLock(int, int) {}
// Null means no rule, so the caller has to test it before use.
CParserRule* CInstCustom::L2R_GetRule(int, int) { return nullptr; }
void CInstCustom::L2R_ReLinkStream(int, int) {}
void CInstCustom::L2R_OffsetChange(int, int) {}
void CInstCustom::L2R_DataChange(int, int) {}
void CInstCustom::L2R_BusReLink(std::string, int, int) {}
void CInstCustom::L2R_BusOffsetChange(int, std::string, int) {}
void CInstCustom::L2R_GetWirelessOuts(int, ComponentList*, int) {}
// The value is -1 and not 0, which keeps cursor number 0 apart from having no wish for a cursor.
int CInstCustom::L2R_GetMouseCursor(int, int, float, float) { return -1; }
void CInstCustom::L2R_ViewAreaChanged(int, int) {}
void CInstCustom::L2R_RecordSet(int, CRecordset*, int) {}
// A class that does not track running voices reports that it is not running.
bool CInstCustom::L2R_AmIRunning(int, int) { return false; }
// The four voice pushes do nothing together: a class that starts something on a new voice has to
// override the release as well, or it never learns that the voice ended.
void CInstCustom::L2R_VoiceNew(int, int, int, float, CInstCustom*, int) {}
void CInstCustom::L2R_VoiceAttack(int, int, int, float, int) {}
void CInstCustom::L2R_VoiceUpdate(int, int, int, float, int) {}
void CInstCustom::L2R_VoiceRelease(int, int, int, float, int) {}

} // namespace korvane
