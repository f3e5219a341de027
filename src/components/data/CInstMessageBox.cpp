/*
 * Turns a push at input 0 into a message box and keeps the answer for later pulls. L2R_TriggerId
 * gathers the text, title, icon and buttons, waits in ButtonBox, and pushes on once the box is
 * answered. R2L_GetBoolean only reads the stored answer, so pulling the output opens nothing.
 */
#include "components/data/CInstMessageBox.h"

#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/window/DialogService.h"

namespace korvane {

namespace {

const ComponentNames kMessageBoxNames{"Message Box", "Displays a message box showing the supplied text"};

// Numbers other than 1 and 2, negative ones included, get the plain OK box.
MessageButtons ButtonsOfType(int type)
{
    switch (type) {
    case 1:
        return MessageButtons::OkCancel;
    case 2:
        return MessageButtons::YesNo;
    default:
        return MessageButtons::Ok;
    }
}

// 0 and numbers outside 1 to 4 show no icon.
MessageIcon IconOfNumber(int icon)
{
    switch (icon) {
    case 1:
        return MessageIcon::Information;
    case 2:
        return MessageIcon::Question;
    case 3:
        return MessageIcon::Exclamation;
    case 4:
        return MessageIcon::Stop;
    default:
        return MessageIcon::None;
    }
}

} // namespace

CInstMessageBox::CInstMessageBox(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CInstNamed(synth, parent, type, x, y, kMessageBoxNames)
{
}

void CInstMessageBox::L2R_TriggerId(int wave, int connector)
{
    if (ConnectorIndex(connector) != 0)
        return;
    ButtonBoxRequest request;
    // Each input is pulled with an id of its own, not with the push's wave.
    request.text = m_inputs[1]->R2L_GetString(NewUniqueId());
    request.title = m_inputs[2]->R2L_GetString(NewUniqueId());
    const int icon = m_inputs[3]->R2L_GetInt(NewUniqueId());
    const int type = m_inputs[4]->R2L_GetInt(NewUniqueId());
    // A linked title that reads empty stays empty; the fallback is for an input without links.
    if (request.title.empty() && m_inputs[2]->GetLinkCount() == 0)
        request.title = "Korvane";
    request.icon = IconOfNumber(icon);
    request.buttons = ButtonsOfType(type);
    // Stored before the push leaves, so whatever pulls the output in response reads this answer.
    m_answer = GetDialogService().ButtonBox(request);
    m_outputs[0]->L2R_TriggerId(wave);
}

bool CInstMessageBox::R2L_GetBoolean(int, int)
{
    return m_answer == kAnswerOk || m_answer == kAnswerYes;
}

bool CInstMessageBox::TriggerOnLink(int)
{
    return false;
}

} // namespace korvane
