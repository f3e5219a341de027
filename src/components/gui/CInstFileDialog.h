#pragma once
// CInstFileDialog: "File Dialog" shows the platform's open or save file dialog when triggered at input 0 and hands
// the chosen path on through output 0; outputs 1 and 2 tell OK and Cancel. With a schematic window the choice is
// recorded there as an undoable change, whose execution stores the path; without one the path is stored directly.
#include "components/data/CInstNamed.h"
#include "platform/window/DialogService.h"

#include <string>

namespace korvane {

class CInstFileDialog : public CInstNamed {
public:
    CInstFileDialog(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y);

    // Input 0 shows the dialog on the window thread; there the trigger returns once it has closed, from another
    // thread at once.
    void L2R_TriggerId(int wave, int connector) override;
    std::string R2L_GetString(int wave, int connector, void* context) override;
    // The first text becomes the chosen path and output 0 fires with a new wave (the undo steps call it).
    void ApplyUndoValue(const CStringArray& values) override;
    bool TriggerOnLink(int) override { return false; }

    // The dialog the inputs ask for, pulled under the wave.
    FileDialogRequest BuildRequest(int wave);

    std::string m_path;

private:
    // Shows the dialog, records the choice and fires OK or Cancel.
    void Choose(int wave);
};

} // namespace korvane
