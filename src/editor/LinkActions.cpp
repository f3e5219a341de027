/*
 * Implements the undoable edits of links and of connector kinds on top of ComponentHandle. Each
 * action stores handles and connector indices when it is built, and Do and Undo pass them to the
 * handle's link operations. A link taken out of the design waits in m_kept until it is put back,
 * so the same link object returns with its own state. The copy constructors translate the handles
 * for a synchronised module and keep the indices, while the recompile, relink and after-change
 * answers are worked out from the ends of the link.
 */
#include "editor/LinkActions.h"

#include "editor/CSchematicModifier.h"
#include "editor/LinkKey.h"
#include "model/CInstCustom.h"
#include "model/links/CLink.h"
#include "registry/ConnectionKind.h"

#include <array>
#include <algorithm>

namespace korvane {

namespace {

// The components whose value a link into them overwrites: Float, Int, String, Boolean and Text.
constexpr std::array<std::int16_t, 5> kValueTypeIds{11, 29, 88, 406, 236};

// Modules are ruled out first, so their type id is never compared with the list.
bool HasOverwrittenValue(const ComponentHandle& handle)
{
    return !handle.IsModule() &&
           std::find(kValueTypeIds.begin(), kValueTypeIds.end(), handle.GetTypeId()) != kValueTypeIds.end();
}

// The wireless components at the two ends hear of a link change: a Wireless Input at the start sends its value
// again, a wireless output at the end reaches its receivers anew.
void RetriggerEnds(const ComponentHandle& start, const ComponentHandle& end)
{
    start.RetriggerWirelessInput();
    end.RetriggerWirelessOutput();
}

bool IsAudioRateInput(const ComponentHandle& handle, int index)
{
    return IsAudioRateKind(handle.GetConnectorKind(index));
}

// An index that is no input any more, or an audio-rate input.
bool InputNeedsRecompile(const ComponentHandle& handle, int index)
{
    return !handle.IsInputIndex(index) || IsAudioRateInput(handle, index);
}

} // namespace

// ---- CreateLinkAction ----

CreateLinkAction::CreateLinkAction(CSchematicModifier* controller, const ComponentHandle& output, int outputIndex,
                                   const ComponentHandle& input, int inputIndex, bool continuation)
    : EditAction(controller, continuation),
      m_output(output),
      m_input(input),
      m_outputIndex(outputIndex),
      m_inputIndex(inputIndex)
{
    // Read at construction, because once Do has made the link the old value may already be
    // overwritten.
    SaveInputValue();
}

CreateLinkAction::CreateLinkAction(const CreateLinkAction& original, const ComponentHandle& source,
                                   const ComponentHandle& target)
    : EditAction(original, source, target),
      m_output(Map(original.m_output, source, target)),
      m_input(Map(original.m_input, source, target)),
      m_outputIndex(original.m_outputIndex),
      m_inputIndex(original.m_inputIndex)
{
    // The copy reads the value of its own input component instead of taking the original's, so its
    // Undo restores what the copy held.
    SaveInputValue();
}

// Leaves m_savedValue empty when the component is not one of the listed kinds or has no data; Undo
// then restores no value. Only the first string is kept, which matches the one-element list
// RestoreValue sends.
void CreateLinkAction::SaveInputValue()
{
    if (!HasOverwrittenValue(m_input))
        return;
    const std::unique_ptr<CStringArray> data = m_input.GetComponent()->GetData();
    if (data && data->GetSize() > 0)
        m_savedValue = data->GetAt(0);
}

// Also serves as Redo. Reattaching the kept link, rather than making a second one, lets pointers
// that other actions hold to it stay valid across undo and redo.
void CreateLinkAction::Do()
{
    if (!m_controller)
        return;
    // A link kept by an earlier Undo goes back; the first execution makes the link.
    if (m_kept)
        m_output.ReattachLink(std::move(m_kept));
    else
        m_output.CreateLink(m_outputIndex, m_input, m_inputIndex, true);
}

// Takes the last link at the input, so it counts on the link of this action being last there,
// which holds when later edits of that input have been undone first.
void CreateLinkAction::Undo()
{
    if (!m_controller)
        return;
    // m_kept is replaced only when a link really came out.
    if (KeptLink link = m_input.DetachLastLink(m_inputIndex))
        m_kept = std::move(link);
    // The value goes back after the link is out, so the link no longer feeds the input when the
    // component takes its old value.
    if (m_savedValue)
        RestoreValue(m_input, *m_savedValue);
}

std::unique_ptr<EditAction> CreateLinkAction::CloneFor(const ComponentHandle& source,
                                                       const ComponentHandle& target) const
{
    return std::unique_ptr<EditAction>(new CreateLinkAction(*this, source, target));
}

// An index that no longer names a connector of the expected side counts as a reason to recompile,
// as does an audio-rate kind at either end.
bool CreateLinkAction::NeedsRecompile() const
{
    return !m_output.IsOutputIndex(m_outputIndex) || !m_input.IsInputIndex(m_inputIndex) ||
           IsAudioRateKind(m_output.GetConnectorKind(m_outputIndex)) || IsAudioRateInput(m_input, m_inputIndex);
}

bool CreateLinkAction::NeedsWirelessRelink() const
{
    return m_output.IsWireless() || m_input.IsWireless();
}

// The three flags are ignored, since the ends need the same notice after do, redo and undo.
void CreateLinkAction::AfterChange(bool, bool, bool)
{
    RetriggerEnds(m_output, m_input);
}

// ---- MoveLinkAction ----

MoveLinkAction::MoveLinkAction(CSchematicModifier* controller, const ComponentHandle& source, int sourceIndex,
                               const ComponentHandle& target, int targetIndex)
    : EditAction(controller),
      m_source(source),
      m_sourceIndex(sourceIndex),
      m_target(target),
      m_targetIndex(targetIndex)
{
}

// Both ends are translated, and the connector indices stay as they are because the copy's
// components are expected to have the same connectors.
MoveLinkAction::MoveLinkAction(const MoveLinkAction& original, const ComponentHandle& source,
                               const ComponentHandle& target)
    : EditAction(original, source, target),
      m_source(Map(original.m_source, source, target)),
      m_sourceIndex(original.m_sourceIndex),
      m_target(Map(original.m_target, source, target)),
      m_targetIndex(original.m_targetIndex)
{
}

// Guards Do and Undo alike, so a move that Do refuses is refused by Undo as long as the connectors
// stay the same. Two different inputs of one component are a valid move.
bool MoveLinkAction::IsValidMove() const
{
    return m_controller && !(m_source == m_target && m_sourceIndex == m_targetIndex) &&
           m_source.IsInputIndex(m_sourceIndex) && m_target.IsInputIndex(m_targetIndex);
}

void MoveLinkAction::Do()
{
    if (IsValidMove())
        m_source.MoveLastLinkEnd(m_sourceIndex, m_target, m_targetIndex);
}

// The same operation with the ends swapped. It moves the last link at the target input, so the
// link that Do brought there must still be the last one.
void MoveLinkAction::Undo()
{
    if (IsValidMove())
        m_target.MoveLastLinkEnd(m_targetIndex, m_source, m_sourceIndex);
}

std::unique_ptr<EditAction> MoveLinkAction::CloneFor(const ComponentHandle& source,
                                                     const ComponentHandle& target) const
{
    return std::unique_ptr<EditAction>(new MoveLinkAction(*this, source, target));
}

// Either input can make the recompile necessary: the source loses a link and the target gains one.
bool MoveLinkAction::NeedsRecompile() const
{
    return IsAudioRateInput(m_source, m_sourceIndex) || IsAudioRateKind(m_target.GetConnectorKind(m_targetIndex));
}

bool MoveLinkAction::NeedsWirelessRelink() const
{
    return m_source.IsWireless() || m_target.IsWireless();
}

// Both handles are at the end side of the link and its start does not change, so only wireless
// outputs are triggered, at the old input and at the new one.
void MoveLinkAction::AfterChange(bool, bool, bool)
{
    m_source.RetriggerWirelessOutput();
    m_target.RetriggerWirelessOutput();
}

// ---- ReorderInputLinksAction ----

ReorderInputLinksAction::ReorderInputLinksAction(CSchematicModifier* controller, const ComponentHandle& handle,
                                                 int inputIndex, int from, int to)
    : EditAction(controller),
      m_handle(handle),
      m_inputIndex(inputIndex),
      m_from(from),
      m_to(to)
{
}

// The places are copied unchanged, so the reorder in the copy relies on its input holding its
// links in the same order.
ReorderInputLinksAction::ReorderInputLinksAction(const ReorderInputLinksAction& original,
                                                 const ComponentHandle& source, const ComponentHandle& target)
    : EditAction(original, source, target),
      m_handle(Map(original.m_handle, source, target)),
      m_inputIndex(original.m_inputIndex),
      m_from(original.m_from),
      m_to(original.m_to)
{
}

void ReorderInputLinksAction::Do()
{
    if (m_controller)
        m_handle.MoveInputLink(m_inputIndex, m_from, m_to);
}

// Swaps the two places: a link that Do moved from 0 to 2 is moved from 2 to 0.
void ReorderInputLinksAction::Undo()
{
    if (m_controller)
        m_handle.MoveInputLink(m_inputIndex, m_to, m_from);
}

std::unique_ptr<EditAction> ReorderInputLinksAction::CloneFor(const ComponentHandle& source,
                                                              const ComponentHandle& target) const
{
    return std::unique_ptr<EditAction>(new ReorderInputLinksAction(*this, source, target));
}

// Only the kind of the input matters here, since a reorder neither adds nor removes a link.
bool ReorderInputLinksAction::NeedsRecompile() const
{
    return IsAudioRateInput(m_handle, m_inputIndex);
}

// ---- DetachLinkAction ----

DetachLinkAction::DetachLinkAction(CSchematicModifier* controller, const ComponentHandle& handle, int inputIndex)
    : EditAction(controller),
      m_handle(handle),
      m_inputIndex(inputIndex)
{
}

// Neither m_kept nor m_link is taken over; the copy's own Do fills them with the link it detaches.
DetachLinkAction::DetachLinkAction(const DetachLinkAction& original, const ComponentHandle& source,
                                   const ComponentHandle& target)
    : EditAction(original, source, target),
      m_handle(Map(original.m_handle, source, target)),
      m_inputIndex(original.m_inputIndex)
{
}

// Takes whichever link is last at the input when it runs. On an input without links m_kept ends up
// empty, and Undo then has nothing to put back.
void DetachLinkAction::Do()
{
    if (!m_controller)
        return;
    m_kept = m_handle.DetachLastLink(m_inputIndex);
    // m_link stays set after Undo has given the link back, because the relink and after-change
    // answers still have to find its ends. It does not own the link.
    if (m_kept)
        m_link = m_kept.get();
}

// The move hands ownership back with the link, so the action no longer deletes it while the design
// holds it.
void DetachLinkAction::Undo()
{
    if (m_controller)
        m_handle.ReattachLink(std::move(m_kept));
}

std::unique_ptr<EditAction> DetachLinkAction::CloneFor(const ComponentHandle& source,
                                                       const ComponentHandle& target) const
{
    return std::unique_ptr<EditAction>(new DetachLinkAction(*this, source, target));
}

bool DetachLinkAction::NeedsRecompile() const
{
    return InputNeedsRecompile(m_handle, m_inputIndex);
}

bool DetachLinkAction::NeedsWirelessRelink() const
{
    // The ends come from the link itself, as this action stores only the input side.
    const LinkKey ends = LinkKey::FromLink(LinkHandle(m_link));
    return ends.start.IsWireless() || ends.end.IsWireless();
}

void DetachLinkAction::AfterChange(bool, bool, bool)
{
    const LinkKey ends = LinkKey::FromLink(LinkHandle(m_link));
    RetriggerEnds(ends.start, ends.end);
}

// ---- DeleteLinkAction ----

DeleteLinkAction::DeleteLinkAction(CSchematicModifier* controller, const ComponentHandle& output,
                                   const ComponentHandle& input, int outputIndex, int inputIndex)
    : EditAction(controller),
      m_output(output),
      m_input(input),
      m_outputIndex(outputIndex),
      m_inputIndex(inputIndex)
{
}

DeleteLinkAction::DeleteLinkAction(const DeleteLinkAction& original, const ComponentHandle& source,
                                   const ComponentHandle& target)
    : EditAction(original, source, target),
      m_output(Map(original.m_output, source, target)),
      m_input(Map(original.m_input, source, target)),
      m_outputIndex(original.m_outputIndex),
      m_inputIndex(original.m_inputIndex)
{
}

// Finds its link by both ends instead of taking the last one, so other links at the same input
// stay. If two links join the same pair of connectors, the first of them goes.
void DeleteLinkAction::Do()
{
    if (m_controller)
        m_kept = m_input.DetachLinkFrom(m_inputIndex, m_output, m_outputIndex);
}

// With nothing kept, ReattachLink returns false and the design stays as it is.
void DeleteLinkAction::Undo()
{
    if (m_controller)
        m_input.ReattachLink(std::move(m_kept));
}

std::unique_ptr<EditAction> DeleteLinkAction::CloneFor(const ComponentHandle& source,
                                                       const ComponentHandle& target) const
{
    return std::unique_ptr<EditAction>(new DeleteLinkAction(*this, source, target));
}

// Only the input side decides; the kind of the output is not looked at.
bool DeleteLinkAction::NeedsRecompile() const
{
    return InputNeedsRecompile(m_input, m_inputIndex);
}

bool DeleteLinkAction::NeedsWirelessRelink() const
{
    return m_output.IsWireless() || m_input.IsWireless();
}

void DeleteLinkAction::AfterChange(bool, bool, bool)
{
    RetriggerEnds(m_output, m_input);
}

// ---- LinkPointsAction ----

LinkPointsAction::LinkPointsAction(CSchematicModifier* controller, const LinkHandle& link,
                                   std::vector<graphics::PointF> oldPoints, std::vector<graphics::PointF> newPoints)
    : EditAction(controller),
      m_link(link),
      m_oldPoints(std::move(oldPoints)),
      m_newPoints(std::move(newPoints)),
      m_zoom(controller ? controller->GetZoom() : 0.0f)
{
}

// The points and their zoom are taken over as they are, so the copy's link gets the same bends as
// the original's.
LinkPointsAction::LinkPointsAction(const LinkPointsAction& original, const ComponentHandle& source,
                                   const ComponentHandle& target)
    : EditAction(original, source, target),
      m_oldPoints(original.m_oldPoints),
      m_newPoints(original.m_newPoints),
      m_zoom(original.m_zoom)
{
    // The link of the copy is the one between the copies of the two ends, at the same connectors.
    const LinkKey key = LinkKey::FromLink(original.m_link);
    const ComponentHandle start = Map(key.start, source, target);
    // Searched from the end side, because FindLinkFrom goes through the links of an input and
    // compares their starts. The handle is empty when the copy has no such link.
    m_link = Map(key.end, source, target).FindLinkFrom(key.endIndex, start, key.startIndex);
}

void LinkPointsAction::Do()
{
    if (m_controller)
        m_link.SetBendPoints(m_newPoints, m_zoom);
}

// Passes the zoom stored at construction and not the current one, so the old points are read at
// the same scale even if the view has been zoomed since.
void LinkPointsAction::Undo()
{
    if (m_controller)
        m_link.SetBendPoints(m_oldPoints, m_zoom);
}

std::unique_ptr<EditAction> LinkPointsAction::CloneFor(const ComponentHandle& source,
                                                       const ComponentHandle& target) const
{
    return std::unique_ptr<EditAction>(new LinkPointsAction(*this, source, target));
}

// ---- ConnectorTypeAction ----

ConnectorTypeAction::ConnectorTypeAction(CSchematicModifier* controller, const ComponentHandle& handle,
                                         int connectorIndex, int newKind)
    : EditAction(controller),
      m_handle(handle),
      m_connectorIndex(connectorIndex),
      m_oldKind(handle.GetConnectorKind(connectorIndex)),
      m_newKind(newKind)
{
}

// Takes both kinds from the original and does not read the old one from the copy's connector, so
// Undo gives the copy the kind the original had.
ConnectorTypeAction::ConnectorTypeAction(const ConnectorTypeAction& original, const ComponentHandle& source,
                                         const ComponentHandle& target)
    : EditAction(original, source, target),
      m_handle(Map(original.m_handle, source, target)),
      m_connectorIndex(original.m_connectorIndex),
      m_oldKind(original.m_oldKind),
      m_newKind(original.m_newKind)
{
}

void ConnectorTypeAction::Do()
{
    if (m_controller)
        m_handle.SetConnectorKind(m_connectorIndex, m_newKind);
}

// m_oldKind was read when the action was built, so the action has to be created before the
// connector changes.
void ConnectorTypeAction::Undo()
{
    if (m_controller)
        m_handle.SetConnectorKind(m_connectorIndex, m_oldKind);
}

std::unique_ptr<EditAction> ConnectorTypeAction::CloneFor(const ComponentHandle& source,
                                                          const ComponentHandle& target) const
{
    return std::unique_ptr<EditAction>(new ConnectorTypeAction(*this, source, target));
}

// Looks at both kinds, so changing to audio rate and changing away from it each ask for a
// recompile, whichever direction is being run.
bool ConnectorTypeAction::NeedsRecompile() const
{
    return IsAudioRateKind(m_oldKind) || IsAudioRateKind(m_newKind);
}

bool ConnectorTypeAction::NeedsWirelessRelink() const
{
    return m_handle.IsWireless();
}

// Only a wireless component is initialised again; for other components the change of kind needs no
// further step here.
void ConnectorTypeAction::AfterChange(bool, bool, bool)
{
    if (m_handle.IsWireless())
        m_handle.ReInitialise();
}

} // namespace korvane
