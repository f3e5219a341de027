#pragma once
// The device a user picks in a sound-card component's list (Direct Sound Out, ASIO Out, ASIO In) is stored with the
// design: a click that changes it is recorded in the schematic window's undo history as a change of the component's
// state (the selected index, -1 for none), so that the design counts as changed and the choice undoes and redoes.
#include "platform/Array.h"

namespace korvane {

class CListSelectorBase;
struct MouseMessage;

// The list's own click handling (a press on an item selects or deselects it, starting or stopping the driver);
// when the selection changed, the change is handed to the engine's schematic window to record.
void ChooseDeviceByClick(CListSelectorBase& list, MouseMessage& message);

// The undo value of such a record: the selection becomes the stored index, through the list's own Select or
// Deselect (so the driver starts or stops); nothing when it is already that index or the text is no index.
void ApplyDeviceChoice(CListSelectorBase& list, const CStringArray& values);

} // namespace korvane
