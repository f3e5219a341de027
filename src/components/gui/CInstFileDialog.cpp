/*
 * Asks the user for a file path and hands it on. A trigger at the open input is moved to the
 * window thread, where Choose pulls the other inputs into a request, shows the dialog and fires
 * the outputs. A chosen path reaches m_path through ApplyUndoValue, whether from the undo record
 * or directly, so storing it and firing output 0 stay together.
 */
#include "components/gui/CInstFileDialog.h"

#include "components/data/DataPins.h"
#include "engine/CSynth.h"
#include "engine/EditorWindow.h"
#include "platform/NativePath.h"
#include "platform/PathSplitter.h"

namespace korvane {

namespace {

const ComponentNames kNames{
    "File Dialog",
    "Shows the standard file dialog. When a trigger is received the dialog is diplayed. File type filters can be "
    "provided but are optional\nThe complete path for the selected file is sent to the first output. The other two "
    "outputs trigger depending on whether the OK or Cancel buttons are pressed"};

// The order is that of the input connectors. kInputCount must stay last, because its value is the
// number of inputs before it.
enum Input { kOpen, kFilter, kType, kTitle, kFolder, kName, kExtension, kInputCount };

} // namespace

CInstFileDialog::CInstFileDialog(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kNames)
{
}

FileDialogRequest CInstFileDialog::BuildRequest(int wave)
{
    const auto linked = [this](int input) { return m_inputs[input]->GetLinkCount() > 0; };
    FileDialogRequest request;
    request.overwritePrompt = true;

    request.filter = "All files (*.*)|*.*||";
    const std::string filter = m_inputs[kFilter]->R2L_GetString(wave);
    if (!filter.empty())
        request.filter = filter;

    // Only a linked 0 asks for a save dialog; any other number, or no link, gives an open dialog.
    request.save = linked(kType) && m_inputs[kType]->R2L_GetInt(wave) == 0;
    request.title = linked(kTitle) ? m_inputs[kTitle]->R2L_GetString(wave) : "Choose File";

    const bool folderLinked = linked(kFolder);
    const std::string folderText = folderLinked ? m_inputs[kFolder]->R2L_GetString(wave) : std::string();
    CPathSplitter folder(folderText, true);
    // The base folder is asked for only where the start folder needs it: a relative path, a single folder name
    // (as "takes") or a linked empty text. Without a schematic's path it is the install folder, whose absence shows a
    // message, so a dialog that needs none must not ask.
    CSynth* synth = GetSynth();
    const bool singleName =
        !folderText.empty() && folder.GetDrive().empty() && !IsPathSeparator(folderText[0]) && !folder.IsRelative();
    if (synth && (folder.IsRelative() || singleName || (folderLinked && folder.GetFolder().empty()))) {
        const std::string base = synth->GetBaseFolder();
        // A lone "takes" with the base "/data/set" becomes "/data/set/takes", while a relative
        // path is resolved by the splitter.
        if (folder.IsRelative())
            folder.Parse(folder.MakeAbsolute(base), true);
        else if (singleName)
            folder.Parse(AddTrailingSeparator(base) + folderText, true);
        // This is tested after the steps above, so it sees their result and falls back to the base
        // only when there is still no folder.
        if (folderLinked && folder.GetFolder().empty())
            folder.Parse(base, true);
    }
    request.folder = ToNativePath(folder.GetPath());

    request.name = "filename";
    // The suggested name takes the dot and the next three characters from the filter input: "Wave
    // (*.wav)|*.wav||" gives "filename.wav". The default filter is not consulted, so without a
    // filter text the name has no extension.
    if (const auto dot = filter.find('.'); !filter.empty() && dot != std::string::npos)
        request.name += filter.substr(dot, 4);
    // A linked name replaces the suggestion even when its text is empty.
    if (linked(kName))
        request.name = m_inputs[kName]->R2L_GetString(wave);
    if (linked(kExtension))
        request.defaultExtension = m_inputs[kExtension]->R2L_GetString(wave);
    return request;
}

void CInstFileDialog::L2R_TriggerId(int wave, int connector)
{
    // The counts are checked once here, so BuildRequest and Choose can index the connectors
    // without checks of their own.
    if (ConnectorIndex(connector) != kOpen || GetInputCount() < kInputCount || GetOutputCount() < 3)
        return;
    // The wave is captured by value because the call may run after this method has returned.
    RunOnWindowThread([this, wave] { Choose(wave); });
}

void CInstFileDialog::Choose(int wave)
{
    const std::optional<std::string> chosen = GetDialogService().FileDialog(BuildRequest(wave));
    CSynth* synth = GetSynth();
    if (chosen) {
        // False means that no undo step was recorded, so the value is applied directly. Both ways
        // come before output 1 fires, so a receiver of OK can already read the new path.
        if (!RecordComponentText(synth, this, m_path, *chosen, 1)) {
            CStringArray values;
            values.Add(*chosen);
            ApplyUndoValue(values);
        }
        datapins::FireNew(*this, 1);
    } else {
        datapins::FireNew(*this, 2);
    }
    if (synth)
        synth->InvalidateArea(nullptr, false, 0, 0, 0, 0, false);
}

std::string CInstFileDialog::R2L_GetString(int, int, void*)
{
    return m_path;
}

void CInstFileDialog::ApplyUndoValue(const CStringArray& values)
{
    // An empty list leaves the path alone and fires nothing.
    if (values.GetSize() < 1)
        return;
    m_path = values[0];
    if (GetOutputCount() > 0)
        datapins::FireNew(*this, 0);
}

} // namespace korvane
