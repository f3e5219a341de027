/*
 * Gives the editor one interface to a component, be it a primitive, a module or a module
 * reference, by forwarding to the model object behind a raw pointer. An empty handle, or a
 * component of the wrong sort, gets a neutral answer such as false, 0, -1 or an empty rectangle.
 * Connectors share one index range, inputs first and outputs after them, which Input and Output
 * translate back. Positions are in grid units and are multiplied by s for pixels. The parent's
 * container owns a component until RemoveFromParent; after that it must go through
 * ReinsertIntoParent or DeleteComponent to have an owner again or be freed.
 */
#include "editor/ComponentHandle.h"

#include "drawing/MouseMessage.h"
#include "editor/EditorDrawing.h"
#include "editor/ModuleExporters.h"
#include "engine/CSynth.h"
#include "model/CInstCustom.h"
#include "model/SchematicContainer.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "model/links/CLink.h"
#include "model/modules/CInstAllIn.h"
#include "model/modules/CInstAllOut.h"
#include "model/modules/CInstModule.h"
#include "model/modules/ModuleBoundaryTypes.h"
#include "model/persistence/SchematicStatistics.h"
#include "model/wireless/CInstWirelessIn.h"
#include "model/wireless/CInstWirelessOut.h"
#include "platform/EditorSettings.h"
#include "platform/FolderFunctions.h"
#include "platform/MessageBox.h"
#include "platform/NativePath.h"
#include "platform/graphics/Bitmap.h"
#include "platform/window/CWnd.h"
#include "registry/ComponentTypeRecord.h"

#include <algorithm>
#include <memory>

namespace korvane {

namespace {

// Connection kinds the poly section test looks at.
constexpr int kPolyKind = 5;
constexpr int kTemplateKind = 20;
constexpr int kStreamKind = 39;
// Component types the poly section test looks for.
constexpr std::int16_t kPolyToMonoId = 8;
constexpr std::int16_t kSignalAnalyserId = 145;
// Wireless components: output, input, and the module wireless output.
constexpr std::int16_t kWirelessOutputId = 401;
constexpr std::int16_t kWirelessInputId = 402;
constexpr std::int16_t kModuleWirelessOutputId = 419;
// The separator of a generic module input's caption and label, and the label of an empty one.
constexpr const char* kCaptionSeparator = "\\n";
// Stored as the label when the text ends right after the separator, whereas an empty m_label means
// there was no separator at all. GetEditableCaption needs the difference to give back the text as
// it was entered.
constexpr const char* kEmptyLabel = "<0>";
// Cursor resources: the text cursor over a component's text, the ordinary one elsewhere.
constexpr int kTextCursorId = 169;
constexpr int kArrowCursorId = 104;

bool IsWirelessType(std::int16_t id)
{
    return id == kWirelessOutputId || id == kWirelessInputId || id == kModuleWirelessOutputId;
}

// The hit square of a connector at its grid point.
graphics::RectF HitSquare(int gx, int gy, float s)
{
    // The square is two grid units wide with the grid point at its centre: for gx 4 and s 10 it
    // runs from 30 to 50, around 40.
    return {s * static_cast<float>(gx) - s, s * static_cast<float>(gy) - s, 2 * s, 2 * s};
}

// Makes the target folder with every missing level, then exports the module through the registered exporter; 0
// for other components, and (with a message) when the program registered no exporter.
int ExportWith(CInstModule* module, int (*exporter)(CInstModule&), const std::string& folder, const char* missing)
{
    if (!module)
        return 0;
    // Tested before the folder is made, so a missing exporter leaves no empty folder behind.
    if (!exporter) {
        ShowMessage(missing);
        return 0;
    }
    CreateFolderPath(ToNativePath(folder));
    return exporter(*module);
}

} // namespace

CInstModule* ComponentHandle::Module() const
{
    // The cast is valid only because IsModule has been asked first. The methods for modules all
    // start here, so null covers both an empty handle and any other component.
    return component && component->IsModule() ? static_cast<CInstModule*>(component) : nullptr;
}

InputConnector* ComponentHandle::Input(int i) const
{
    return IsInputIndex(i) ? component->m_inputs.GetAt(i).get() : nullptr;
}

OutputConnector* ComponentHandle::Output(int i) const
{
    // Takes the shared index back to the output's own: with 3 inputs, index 4 is output 1.
    return IsOutputIndex(i) ? component->m_outputs.GetAt(i - GetInputCount()).get() : nullptr;
}

// ---- Structure ----

bool ComponentHandle::IsModule() const
{
    return component && component->IsModule();
}

bool ComponentHandle::IsModuleReference() const
{
    return component && component->IsModuleRef();
}

ComponentHandle ComponentHandle::GetParent() const
{
    return ComponentHandle(component ? component->GetParent() : nullptr);
}

int ComponentHandle::GetInputCount() const
{
    return component ? component->GetInputCount() : 0;
}

int ComponentHandle::GetOutputCount() const
{
    return component ? component->GetOutputCount() : 0;
}

int ComponentHandle::GetConnectorCount() const
{
    return GetInputCount() + GetOutputCount();
}

// Gives -1 for an empty handle or a component without a type record. A module answers 1 without
// its record being consulted.
std::int16_t ComponentHandle::GetTypeId() const
{
    if (!component)
        return -1;
    if (component->IsModule())
        return 1;
    return component->GetTypeRecord() ? component->GetTypeRecord()->GetTypeId() : std::int16_t(-1);
}

ComponentHandle ComponentHandle::CloneInto(const ComponentHandle& target) const
{
    CInstModule* module = target.Module();
    // Besides an empty source, this rejects a target that is no module and a container that cannot
    // take one more component. Callers must therefore expect an empty handle back.
    if (!component || !module || !module->GetContainer()->HasRoomFor(1))
        return {};
    return ComponentHandle(component->Clone(module));
}

ComponentHandle ComponentHandle::CloneIntoParent() const
{
    // A component without a parent gives an empty target, which CloneInto turns down.
    return CloneInto(GetParent());
}

SchematicContainer* ComponentHandle::ParentContainer() const
{
    return component && component->GetParent() ? component->GetParent()->GetContainer() : nullptr;
}

namespace {

bool HoldsComponent(const SchematicContainer* container, const CInstCustom* component)
{
    // An index alone proves nothing, because the slot of a removed component can be empty or taken
    // by another, so the pointer in the slot is compared. A null container ends the test before
    // the component is touched, which lets RemoveFromParent and ReinsertIntoParent call this with
    // an empty handle.
    return container && container->GetComponentOrNull(component->GetIndex()) == component;
}

} // namespace

// Frees the component whether or not the design holds it. Every handle to it, this one included,
// is left pointing at freed memory and must not be used again.
void ComponentHandle::DeleteComponent() const
{
    if (!component)
        return;
    SchematicContainer* container = ParentContainer();
    // A held component has to leave its container first, since the container owns it and would
    // otherwise free it a second time. One that is out has no other owner, so its raw pointer is
    // wrapped here to be destroyed.
    if (HoldsComponent(container, component))
        SchematicContainer::Destroy(container->RemoveComponent(component));
    else
        SchematicContainer::Destroy(std::unique_ptr<CInstCustom>(component));
}

void ComponentHandle::RemoveFromParent() const
{
    SchematicContainer* container = ParentContainer();
    if (!HoldsComponent(container, component))
        return;
    // From here on whoever removed it holds the component (see the declaration).
    container->RemoveComponent(component).release();
    // The component keeps its parent pointer after removal. ReinsertIntoParent depends on that to
    // find the container it came from.
    CInstModule* parent = component->GetParent();
    parent->LayoutConnectors();
    parent->SetSize(static_cast<float>(parent->GetWidth() + 2), static_cast<float>(parent->GetHeight()));
}

void ComponentHandle::ReinsertIntoParent() const
{
    SchematicContainer* container = ParentContainer();
    // Inserting a component that is already held would give it two owners, so a repeated call does
    // nothing.
    if (!container || HoldsComponent(container, component))
        return;
    // Ownership passes back to the container here; from now on the caller must not delete the
    // component on its own account.
    container->InsertComponent(std::unique_ptr<CInstCustom>(component));
    component->GetParent()->LayoutConnectors();
}

bool ComponentHandle::IsInParent() const
{
    return component && HoldsComponent(ParentContainer(), component);
}

void ComponentHandle::RelayoutParent() const
{
    if (component && component->GetParent())
        component->GetParent()->LayoutConnectors();
}

// Orders by column first and by row only within the same column: (3, 9) comes before (4, 1), and
// (3, 2) before (3, 9). Components at the same place count as equal, as a sort's comparison
// requires.
bool ComponentHandle::LessByPosition(const ComponentHandle& a, const ComponentHandle& b)
{
    const GridRect ra = a.GetGridRect();
    const GridRect rb = b.GetGridRect();
    return ra.left != rb.left ? ra.left < rb.left : ra.top < rb.top;
}

// ---- Geometry ----

GridRect ComponentHandle::GetGridRect() const
{
    GridRect r;
    // A scale of 1 makes the screen rectangle come out in grid units, which GetPixelRect then
    // multiplies by its own scale.
    if (component)
        component->GetScreenRect(r.left, r.top, r.width, r.height, 1.0f);
    return r;
}

graphics::RectF ComponentHandle::GetPixelRect(float s) const
{
    const GridRect r = GetGridRect();
    return {static_cast<float>(r.left) * s, static_cast<float>(r.top) * s, static_cast<float>(r.width) * s,
            static_cast<float>(r.height) * s};
}

void ComponentHandle::MoveBy(int dx, int dy, int dz) const
{
    if (!component)
        return;
    // The component leaves the view before its position changes and enters it again afterwards.
    // ResizeBy and SetSize put the same pair around their changes.
    component->OnViewLeave();
    component->MoveBy(dx, dy, dz);
    component->OnViewEnter();
}

void ComponentHandle::ResizeBy(float dw, float dh) const
{
    if (!component)
        return;
    const GridRect r = GetGridRect();
    // Rounds to the nearest whole unit by adding a half and cutting, with 2 as the least size: 5 +
    // 0.4 gives 5, 5 + 0.5 gives 6, and 3 - 4 gives 2. The limit is applied before the cut, so a
    // negative sum never reaches the cast.
    const auto side = [](int size, float delta) {
        return static_cast<float>(static_cast<int>(std::max(2.0f, static_cast<float>(size) + delta + 0.5f)));
    };
    component->OnViewLeave();
    component->SetSize(side(r.width, dw), side(r.height, dh));
    component->OnViewEnter();
}

void ComponentHandle::SetSize(int w, int h) const
{
    if (!component)
        return;
    component->OnViewLeave();
    component->SetSize(static_cast<float>(std::max(w, 2)), static_cast<float>(std::max(h, 2)));
    component->OnViewEnter();
}

bool ComponentHandle::IsResizable() const
{
    return component && component->IsResizable();
}

bool ComponentHandle::HitResizeGrip(float px, float py, float s) const
{
    if (!IsResizable())
        return false;
    const graphics::RectF r = GetPixelRect(s);
    // The grip is the grid cell in the bottom right corner, made one pixel larger so that the edge
    // itself still counts. With s 10 and a right edge at 140, px from 130 up to but not including
    // 141 hits.
    const float left = r.X + r.Width - s;
    const float top = r.Y + r.Height - s;
    const float side = s + 1;
    return left <= px && px < left + side && top <= py && py < top + side;
}

bool ComponentHandle::HitPropertiesButton(float px, float py, float s) const
{
    if (!HasPropertiesGui())
        return false;
    const graphics::RectF r = GetPixelRect(s);
    // The button is two units square, at the bottom and one unit in from the right edge. With s 10
    // and a right edge at 140 it covers 110 to 130, so it ends where the resize grip begins.
    const float left = r.X + r.Width - 3 * s;
    const float top = r.Y + r.Height - 2 * s;
    return left <= px && px < left + 2 * s && top <= py && py < top + 2 * s;
}

graphics::RectF ComponentHandle::GetCaptionBox(CWnd* window, float s) const
{
    if (!component)
        return {};
    // Declared before the graphics so that it is destroyed after it; a bitmap placed here by
    // MeasuringGraphics outlives the drawing object.
    std::unique_ptr<graphics::Bitmap> probe;
    const auto graphics = MeasuringGraphics(window, probe);
    const float size = 1.1f * s;
    // A fixed word gives the line height, so the box has a height even when the caption is empty.
    const float lineHeight = MeasureTextBox(*graphics, "Dummy", "Arial", size, graphics::FontStyleRegular, 1000).Height;
    const graphics::RectF r = GetPixelRect(s);
    const float margin = IsModule() ? 1.0f : 0.0f;
    // This is the box for an empty caption. With s 10, m_x 5, m_y 8 and a line height of 12, a
    // component that is no module gets X 50, Y 65 - 3.6 = 61.4 and height 16.8; a module's box
    // starts one unit further left.
    graphics::RectF box{(static_cast<float>(component->m_x) - margin) * s,
                        (static_cast<float>(component->m_y) - 1.5f) * s - 0.3f * lineHeight, r.Width - 2 * s,
                        1.4f * lineHeight};
    const std::string& caption = component->GetCaption();
    if (!caption.empty()) {
        const graphics::RectF text = MeasureTextBox(*graphics, caption, "Arial", size, graphics::FontStyleRegular, 1000);
        // Stays 0 for a component that is neither a module nor has a type record, so its box moves
        // left by half the text's whole width.
        float available = 0.0f;
        if (CInstModule* module = Module())
            available = static_cast<float>(module->GetWidth()) * s;
        else if (component->GetTypeRecord())
            available = r.Width;
        // Text wider than the component sticks out equally on both sides. For a width of 80 over
        // an available 60 the box moves 10 to the left; shorter text leaves it where it is.
        if (text.Width > available)
            box.X -= (text.Width - available) * 0.5f;
        box.Width = text.Width + 0.6f * text.Height;
    }
    return box;
}

bool ComponentHandle::HitCaptionBox(CWnd* window, float px, float py, float s) const
{
    if (!component)
        return false;
    const graphics::RectF box = GetCaptionBox(window, s);
    // The left and top edges belong to the box, the right and bottom ones do not.
    return box.X <= px && px < box.X + box.Width && box.Y <= py && py < box.Y + box.Height;
}

// ---- Mouse delivery ----

bool ComponentHandle::Deliver(int type, float px, float py, float s, graphics::Graphics* graphics) const
{
    if (!component)
        return false;
    // Pixels are cut to whole numbers here, while the message's own coordinates are in grid units
    // and keep their fraction. The message points at this local array, so the pointer is good only
    // until Deliver returns.
    const std::int32_t pixel[2] = {static_cast<std::int32_t>(px), static_cast<std::int32_t>(py)};
    MouseMessage message;
    message.m_pGraphics = graphics;
    message.m_x = px / s;
    message.m_y = py / s;
    message.m_untransformedX = message.m_x;
    message.m_untransformedY = message.m_y;
    message.m_scale = s;
    message.m_pPixelPoint = pixel;
    message.m_type = type;
    component->OnMouse(message);
    // The component reports back through the message itself: true means its OnMouse marked the
    // event as handled.
    return message.m_handled != 0;
}

bool ComponentHandle::OnLButtonDown(float px, float py, float s, graphics::Graphics* g) const
{
    return Deliver(MouseMessage::kLeftDown, px, py, s, g);
}

bool ComponentHandle::OnLButtonUp(float px, float py, float s, graphics::Graphics* g) const
{
    return Deliver(MouseMessage::kLeftUp, px, py, s, g);
}

bool ComponentHandle::OnLButtonUpCaptured(float px, float py, float s, graphics::Graphics* g) const
{
    return Deliver(MouseMessage::kLeftUpCaptured, px, py, s, g);
}

bool ComponentHandle::OnMouseMove(float px, float py, float s, graphics::Graphics* g) const
{
    return Deliver(MouseMessage::kMove, px, py, s, g);
}

bool ComponentHandle::OnMouseDrag(float px, float py, float s, graphics::Graphics* g) const
{
    return Deliver(MouseMessage::kMoveCaptured, px, py, s, g);
}

bool ComponentHandle::OnRButtonDown(float px, float py, float s, graphics::Graphics* g) const
{
    return Deliver(MouseMessage::kRightDown, px, py, s, g);
}

bool ComponentHandle::OnRButtonUp(float px, float py, float s, graphics::Graphics* g) const
{
    return Deliver(MouseMessage::kRightUp, px, py, s, g);
}

bool ComponentHandle::OnLButtonDblClk(float px, float py, float s, graphics::Graphics* g) const
{
    return Deliver(MouseMessage::kLeftDoubleClick, px, py, s, g);
}

bool ComponentHandle::OnRButtonDblClk(float px, float py, float s, graphics::Graphics* g) const
{
    return Deliver(MouseMessage::kRightDoubleClick, px, py, s, g);
}

bool ComponentHandle::HitTestControl(float px, float py, float s) const
{
    if (!component)
        return false;
    // The point is passed on relative to the component's own origin and in grid units. With s 10
    // and m_x 5, a px of 70 becomes 2.
    return component->HitTestControl((px - s * component->m_x) / s, (py - s * component->m_y) / s);
}

bool ComponentHandle::HitTestPanel(float px, float py, float s) const
{
    if (!component)
        return false;
    return component->HitTestPanel((px - s * component->m_x) / s, (py - s * component->m_y) / s);
}

int ComponentHandle::GetControlCursorId(float a, float b) const
{
    if (!component)
        return -1;
    // Area 1 stands for the text; any other answer gives the arrow. An empty handle gives -1,
    // which is no cursor.
    return component->GetEditAreaAt(a, b) == 1 ? kTextCursorId : kArrowCursorId;
}

// ---- Connectors ----

int ComponentHandle::GetConnectorAt(int px, int py, float s) const
{
    if (!component)
        return -1;
    // Inputs are tried first, so where the hit areas of an input and an output overlap the input
    // wins. An output's index is raised by the number of inputs to fit the shared range.
    if (const InputConnector* input = component->FindInputConnectorAt(px, py, s))
        return input->m_index;
    const OutputConnector* output = component->FindOutputConnectorAt(px, py, s);
    return output ? GetInputCount() + output->m_index : -1;
}

bool ComponentHandle::IsInputIndex(int i) const
{
    const int inputs = GetInputCount();
    return inputs > 0 && i >= 0 && i < inputs;
}

bool ComponentHandle::IsOutputIndex(int i) const
{
    const int inputs = GetInputCount();
    const int outputs = GetOutputCount();
    // With 2 inputs and 1 output, only index 2 passes. The connector methods rely on this test and
    // IsInputIndex to keep bad indexes away from the component.
    return outputs > 0 && i >= 0 && i >= inputs && i < inputs + outputs;
}

bool ComponentHandle::InputHasLinks(int i) const
{
    const InputConnector* input = Input(i);
    return input && input->GetLinkCount() > 0;
}

bool ComponentHandle::ConnectorHasLinks(int i) const
{
    if (const InputConnector* input = Input(i))
        return input->GetLinkCount() > 0;
    const OutputConnector* output = Output(i);
    return output && output->GetLinkCount() > 0;
}

graphics::RectF ComponentHandle::GetConnectorRect(int i, float s) const
{
    if (const InputConnector* input = Input(i))
        return HitSquare(input->GridX(), input->GridY(), s);
    if (const OutputConnector* output = Output(i))
        return HitSquare(output->GridX(), output->GridY(), s);
    return {};
}

graphics::PointF ComponentHandle::GetConnectorCentre(int i, float s) const
{
    const graphics::RectF r = GetConnectorRect(i, s);
    return {r.X + r.Width * 0.5f, r.Y + r.Height * 0.5f};
}

graphics::RectF ComponentHandle::GetLastSourceRect(int i, float s) const
{
    const InputConnector* input = Input(i);
    if (!input || input->GetLinkCount() == 0)
        return {};
    // Of several links on the input, the last in its list counts. The result is empty when that
    // link has no start, or a start without an owner.
    const CLink* link = input->GetLink(input->GetLinkCount() - 1);
    const OutputConnector* start = link ? link->GetStart() : nullptr;
    return start && start->GetOwner() ? HitSquare(start->GridX(), start->GridY(), s) : graphics::RectF{};
}

int ComponentHandle::GetConnectorKind(int i) const
{
    if (const InputConnector* input = Input(i))
        return input->GetType();
    const OutputConnector* output = Output(i);
    return output ? output->GetType() : 0;
}

int ComponentHandle::GetInputKind(int i) const
{
    const InputConnector* input = Input(i);
    return input ? input->GetType() : 0;
}

int ComponentHandle::GetOutputKind(int i) const
{
    const OutputConnector* output = Output(i);
    return output ? output->GetType() : 0;
}

void ComponentHandle::SetConnectorKind(int i, int kind) const
{
    // An index in neither range changes nothing. Outputs are addressed by their own number, so the
    // input count is taken off first.
    if (IsInputIndex(i))
        component->SetInputType(i, kind);
    else if (IsOutputIndex(i))
        component->SetOutputType(i - GetInputCount(), kind);
}

bool ComponentHandle::IsTemplateConnector(int i) const
{
    if (IsInputIndex(i))
        return component->IsInputTemplate(static_cast<std::int16_t>(i));
    return IsOutputIndex(i) && component->IsOutputTemplate(static_cast<std::int16_t>(i - GetInputCount()));
}

bool ComponentHandle::IsStreamConnector(int i) const
{
    if (IsInputIndex(i))
        return component->IsInputStream(static_cast<std::int16_t>(i));
    return IsOutputIndex(i) && component->IsOutputStream(static_cast<std::int16_t>(i - GetInputCount()));
}

bool ComponentHandle::HasSeveralTemplateConnectors() const
{
    if (!component)
        return false;
    int count = 0;
    // Counting stops at the second template connector, since two are enough for the answer.
    for (int i = 0; i < GetInputCount() && count <= 1; ++i)
        count += component->IsInputTemplate(static_cast<std::int16_t>(i)) ? 1 : 0;
    for (int i = 0; i < GetOutputCount() && count <= 1; ++i)
        count += component->IsOutputTemplate(static_cast<std::int16_t>(i)) ? 1 : 0;
    return count > 1;
}

bool ComponentHandle::IsSingleGenericPin() const
{
    if (!component)
        return false;
    int count = 0;
    // Inputs are asked about being a generic module output and outputs about being a generic
    // module input. The result is true for exactly one match over both sides.
    for (int i = 0; i < GetInputCount(); ++i)
        count += component->IsGenericModuleOutput(i) ? 1 : 0;
    for (int i = 0; i < GetOutputCount(); ++i)
        count += component->IsGenericModuleInput(i) ? 1 : 0;
    return count == 1;
}

std::string ComponentHandle::GetConnectorName(int i) const
{
    if (CInstModule* module = Module()) {
        // A module's connector takes its name from the caption of the component inside the module
        // that it stands for. The inner count and pointer are both checked, and a connector
        // without such a component has an empty name.
        if (IsInputIndex(i) && i < module->GetInnerInputCount() && module->GetInnerInput(i))
            return module->GetInnerInput(i)->GetCaption();
        const int o = i - GetInputCount();
        if (IsOutputIndex(i) && o < module->GetInnerOutputCount() && module->GetInnerOutput(o))
            return module->GetInnerOutput(o)->GetCaption();
        return {};
    }
    if (const InputConnector* input = Input(i))
        return input->GetBusName();
    const OutputConnector* output = Output(i);
    return output ? output->GetBusName() : std::string();
}

bool ComponentHandle::JoinsPolyToMonoAndAnalyser(int i, const ComponentHandle& other, int j) const
{
    if (!component || !other.component)
        return false;
    const int k1 = GetConnectorKind(i);
    const int k2 = other.GetConnectorKind(j);
    const auto templateOrStream = [](int kind) { return kind == kTemplateKind || kind == kStreamKind; };
    // One side must be of the poly kind and the other poly, template or stream. Kinds 5 and 20
    // apply, in either order; 20 and 39 do not, because neither is 5.
    const bool applies = (k1 == kPolyKind && (templateOrStream(k2) || k2 == kPolyKind)) ||
                         (k2 == kPolyKind && templateOrStream(k1));
    if (!applies || !other.IsInputIndex(j))
        return false;
    // Both walks use the same id and add to the same list, so the search below sees the two sides
    // as one section.
    const int id = component->NewUniqueId();
    ComponentList list;
    if (InputConnector* input = Input(i))
        input->L2R_GetCompileInsts(id, &list);
    else if (OutputConnector* output = Output(i))
        output->R2L_GetCompileInsts(id, &list);
    // When both arguments name the same connector, the first walk has already covered it.
    if (!(other.component == component && j == i))
        other.Input(j)->L2R_GetCompileInsts(id, &list);
    bool polyToMono = false;
    bool analyser = false;
    for (CInstCustom* member : list) {
        // An empty entry counts as type 0, which matches neither of the wanted types.
        const std::int16_t type = member ? member->GetTypeId() : 0;
        polyToMono = polyToMono || type == kPolyToMonoId;
        analyser = analyser || type == kSignalAnalyserId;
        // The two may lie anywhere in the list and in either order; the search ends as soon as
        // both have been seen.
        if (polyToMono && analyser)
            return true;
    }
    return false;
}

// ---- Modules ----

bool ComponentHandle::IsPanelShown() const
{
    const CInstModule* module = Module();
    return module && module->GetShownPanel();
}

bool ComponentHandle::IsPanelFree() const
{
    CInstModule* module = Module();
    return module && module->IsPanelFree();
}

graphics::RectF ComponentHandle::GetPanelRect(float s) const
{
    CInstModule* module = Module();
    if (!module)
        return {};
    return {module->GetPanelLeft() * s, module->GetPanelTop() * s, module->GetPanelWidth() * s,
            module->GetPanelHeight() * s};
}

void ComponentHandle::SetPanelRect(float x, float y, float w, float h, float s) const
{
    // The reverse of GetPanelRect: pixels are divided by s, so s must not be 0.
    if (CInstModule* module = Module())
        module->SetPanelRect(x / s, y / s, w / s, h / s);
}

graphics::PointF ComponentHandle::GetPanelOffset(float s) const
{
    // Two grid units to the right for any component, module or not; only an empty handle gives no
    // offset.
    return component ? graphics::PointF{2 * s, 0} : graphics::PointF{};
}

bool ComponentHandle::IsPanelEdgeStuck(int edge) const
{
    CInstModule* module = Module();
    return module && module->GetShownPanel() && module->GetPanelStateBit(edge);
}

bool ComponentHandle::HasPropertiesGui() const
{
    CInstModule* module = Module();
    return module && module->FindPropertiesGui();
}

bool ComponentHandle::IsPropertiesShown() const
{
    CInstModule* module = Module();
    return module && module->IsPropertiesShown();
}

bool ComponentHandle::IsPanelEditOff() const
{
    const CInstModule* module = Module();
    // Also true for an empty handle, for components that are no modules and for a module that
    // shows no panel. A false answer therefore guarantees a module with its panel shown and in
    // edit mode.
    return !(module && module->GetShownPanel() && module->m_panelEditMode);
}

void ComponentHandle::TogglePanelEdit() const
{
    if (CInstModule* module = Module())
        module->m_panelEditMode = module->m_panelEditMode ? 0 : 1;
}

bool ComponentHandle::HasFrontPanelGuis() const
{
    CInstModule* module = Module();
    return module && module->CountFrontPanelGuis() > 0;
}

bool ComponentHandle::ShowsNoFrontPanel() const
{
    CInstModule* module = Module();
    // Two cases count: the module shows no panel at all, or it shows its properties and has no
    // front panel GUI. Anything that is no module gives false, so false does not mean that a front
    // panel is visible.
    return module && (!module->GetShownPanel() || (module->IsPropertiesShown() && !module->FindFrontPanelGui()));
}

void ComponentHandle::ToggleProperties() const
{
    CInstModule* module = Module();
    if (module && module->HasPropertiesGui())
        module->ToggleProperties();
}

void ComponentHandle::ToggleFrontPanel() const
{
    if (CInstModule* module = Module())
        module->ToggleFrontPanel();
}

bool ComponentHandle::CanEditFrontPanel() const
{
    CInstModule* module = Module();
    // Both conditions must hold, and ToggleFrontPanelRecord asks here again, so a caller cannot
    // switch the record on a module that is closed to editing.
    return module && module->IsEditableInBasicMode() && module->CanEditFrontPanel();
}

bool ComponentHandle::CanEditProperties() const
{
    CInstModule* module = Module();
    return module && module->IsEditableInBasicMode() && module->CanEditProperties();
}

void ComponentHandle::ToggleFrontPanelRecord() const
{
    // Module() can be used without a null test, because CanEditFrontPanel is true only for a
    // module.
    if (CanEditFrontPanel())
        Module()->ToggleFrontPanelRecord();
}

void ComponentHandle::TogglePropertiesRecord() const
{
    if (CanEditProperties())
        Module()->TogglePropertiesRecord();
}

ComponentHandle ComponentHandle::GetFrontPanelRecordGui() const
{
    CInstModule* module = Module();
    // With the record off the handle is empty, even if the module would have a component to give.
    // The other record getters follow the same rule.
    return ComponentHandle(module && module->IsFrontPanelRecordOn() ? module->GetFrontPanelRecordGui() : nullptr);
}

ComponentHandle ComponentHandle::GetFrontPanelRecordItem2() const
{
    CInstModule* module = Module();
    return ComponentHandle(module && module->IsFrontPanelRecordOn() ? module->GetFrontPanelRecordInput() : nullptr);
}

ComponentHandle ComponentHandle::GetFrontPanelRecordItem3() const
{
    CInstModule* module = Module();
    return ComponentHandle(module && module->IsFrontPanelRecordOn() ? module->GetFrontPanelRecordOutput() : nullptr);
}

ComponentHandle ComponentHandle::GetPropertiesRecordGui() const
{
    CInstModule* module = Module();
    return ComponentHandle(module && module->IsPropertiesRecordOn() ? module->GetPropertiesRecordGui() : nullptr);
}

ComponentHandle ComponentHandle::GetPropertiesRecordItem2() const
{
    CInstModule* module = Module();
    return ComponentHandle(module && module->IsPropertiesRecordOn() ? module->GetPropertiesRecordOutput() : nullptr);
}

std::uint8_t ComponentHandle::GetPanelGuiFlag() const
{
    CInstModule* module = Module();
    return module ? module->GetPanelGuiFlag() : 0;
}

void ComponentHandle::TogglePanelGuiFlag() const
{
    if (CInstModule* module = Module())
        module->TogglePanelGuiFlag();
}

bool ComponentHandle::GetEditorFlag() const
{
    const CInstModule* module = Module();
    return module && (module->m_editorFlag & 1);
}

void ComponentHandle::SetEditorFlag(bool on) const
{
    // Only the lowest bit is changed and the rest are kept: 6 becomes 7 when switched on, and 7
    // becomes 6 when switched off.
    if (CInstModule* module = Module())
        module->m_editorFlag = static_cast<std::uint8_t>(on ? (module->m_editorFlag | 1) : (module->m_editorFlag & ~1));
}

float ComponentHandle::GetZoom() const
{
    const CInstModule* module = Module();
    // 0 means that there is no module here, so it should not be used as a scale to divide by.
    return module ? module->GetZoom() : 0.0f;
}

void ComponentHandle::SetZoom(float zoom) const
{
    if (CInstModule* module = Module())
        module->SetZoom(zoom);
}

graphics::PointF ComponentHandle::GetViewOrigin() const
{
    graphics::PointF origin;
    if (const CInstModule* module = Module())
        module->GetViewOrigin(origin.X, origin.Y);
    return origin;
}

void ComponentHandle::SetViewOrigin(float x, float y) const
{
    if (CInstModule* module = Module())
        module->SetViewOrigin(x, y);
}

bool ComponentHandle::IsEditableInBasicMode() const
{
    CInstModule* module = Module();
    return module && module->IsEditableInBasicMode();
}

bool ComponentHandle::HasOnlyMonoOrMidiConnectors() const
{
    CInstModule* module = Module();
    return module && module->HasOnlyMonoOrMidiConnectors();
}

ModuleStatistics ComponentHandle::GetStatistics() const
{
    CInstModule* module = Module();
    if (!module)
        return {};
    SchematicStatistics record;
    // Modules and primitives are added together as the number of components; links are reported on
    // their own.
    module->GetContainer()->CountStatistics(record);
    return {record[SchematicStatistics::kModules] + record[SchematicStatistics::kPrimitives],
            record[SchematicStatistics::kLinks]};
}

bool ComponentHandle::Open(SchematicWindow* window, float zoom, int originX, int originY) const
{
    CSynth* synth = component ? component->GetSynth() : nullptr;
    // Both ways of opening go through the synth, so a component that belongs to none cannot be
    // opened.
    if (!synth)
        return false;
    if (CInstModule* module = Module()) {
        synth->ShowModule(module, window, zoom, originX, originY);
        return true;
    }
    // A reference is not a module to Module(), so it is handled apart, with the component itself
    // passed on. Any other primitive has nothing to open and gives false.
    if (!IsModuleReference())
        return false;
    synth->ShowReferencedModule(component, window, zoom, originX, originY);
    return true;
}

int ComponentHandle::ExportAsPlugin() const
{
    return ExportWith(Module(), GetModuleExporters().plugin, GetEditorSettings().m_pluginsFolder,
                      "ComponentHandle::ExportAsPlugin> no plug-in exporter registered");
}

int ComponentHandle::ExportAsApplication() const
{
    return ExportWith(Module(), GetModuleExporters().application, GetEditorSettings().m_exeFolder,
                      "ComponentHandle::ExportAsApplication> no application exporter registered");
}

// ---- Synchronised copies ----

std::int16_t ComponentHandle::GetSyncId() const
{
    const CInstModule* module = Module();
    // Zero and negative stored ids both read as 0, meaning no id, so callers have a single value
    // to test.
    return module && module->m_syncId > 0 ? module->m_syncId : std::int16_t(0);
}

void ComponentHandle::SetSyncId(std::int16_t id) const
{
    if (CInstModule* module = Module())
        module->m_syncId = id;
}

bool ComponentHandle::HasSyncId() const
{
    return GetSyncId() > 0;
}

bool ComponentHandle::IsSyncedWith(const ComponentHandle& other) const
{
    // HasSyncId is needed because two modules without an id would otherwise both give 0 and pass
    // for copies of each other.
    return IsModule() && other.IsModule() && HasSyncId() && GetSyncId() == other.GetSyncId();
}

void ComponentHandle::EnsureSyncId() const
{
    CInstModule* module = Module();
    // An id that is already there is kept, since replacing it would cut the module off from the
    // copies that share it.
    if (!module || module->m_syncId > 0)
        return;
    // Without a synth there is no source of new ids, and the module stays without one. Callers
    // cannot take an id for granted after this call.
    if (CSynth* synth = module->GetSynth())
        module->m_syncId = synth->NewSyncId();
}

int ComponentHandle::CountSyncedCopies() const
{
    CInstModule* module = Module();
    return module && module->m_syncId > 0 ? module->CountSyncedCopies() : 0;
}

ComponentHandle ComponentHandle::GetSyncRoot() const
{
    // The module itself is tried first and then its parents outward, so the nearest module with
    // synchronised copies wins. A component that is no module starts at its parent.
    if (CInstModule* module = Module(); module && module->HasSyncedCopies())
        return *this;
    for (CInstModule* parent = component ? component->GetParent() : nullptr; parent; parent = parent->GetParent())
        if (parent->HasSyncedCopies())
            return ComponentHandle(parent);
    return {};
}

namespace {

// Compares how many links each connector has, not where they lead. The counts of connectors must
// match first, or the loops would index past the end of the shorter list.
bool SameConnectorLinks(CInstCustom& a, CInstCustom& b)
{
    if (a.GetInputCount() != b.GetInputCount() || a.GetOutputCount() != b.GetOutputCount())
        return false;
    for (int i = 0; i < a.GetInputCount(); ++i)
        if (a.m_inputs.GetAt(i)->GetLinkCount() != b.m_inputs.GetAt(i)->GetLinkCount())
            return false;
    for (int i = 0; i < a.GetOutputCount(); ++i)
        if (a.m_outputs.GetAt(i)->GetLinkCount() != b.m_outputs.GetAt(i)->GetLinkCount())
            return false;
    return true;
}

bool SameTree(CInstModule& a, CInstModule& b)
{
    const SchematicContainer* ca = a.GetContainer();
    const SchematicContainer* cb = b.GetContainer();
    // Two missing containers are equal; one missing and one present are not.
    if (!ca || !cb)
        return ca == cb;
    // Checking the counts first rejects different modules cheaply and makes each index of the loop
    // valid in both containers.
    if (ca->GetLinkCount() != cb->GetLinkCount() || ca->GetComponentCount() != cb->GetComponentCount())
        return false;
    // Components are compared pairwise by index, so the same components stored in a different
    // order make the modules unequal.
    for (int i = 0; i < ca->GetComponentCount(); ++i) {
        CInstCustom* x = ca->GetComponent(i);
        CInstCustom* y = cb->GetComponent(i);
        if (!x || !y)
            return false;
        // A pair of modules is compared by what they contain, recursively. The link counts on the
        // inner modules' own connectors are not looked at, nor are captions, positions or sizes
        // anywhere.
        if (x->IsModule() || y->IsModule()) {
            if (!x->IsModule() || !y->IsModule() ||
                !SameTree(*static_cast<CInstModule*>(x), *static_cast<CInstModule*>(y)))
                return false;
            continue;
        }
        // A component without a type record is never equal to anything, so a module holding one
        // does not even equal itself.
        if (!x->GetTypeRecord() || !y->GetTypeRecord() || x->GetTypeId() != y->GetTypeId() ||
            !SameConnectorLinks(*x, *y))
            return false;
    }
    return true;
}

} // namespace

bool ComponentHandle::IsStructurallyEqual(const ComponentHandle& other) const
{
    CInstModule* a = Module();
    CInstModule* b = other.Module();
    return a && b && SameTree(*a, *b);
}

// ---- Wireless components ----

bool ComponentHandle::IsWireless() const
{
    return component && !component->IsModule() && IsWirelessType(component->GetTypeId());
}

bool ComponentHandle::HoldsWireless() const
{
    CInstModule* module = Module();
    // The component may be a wireless end itself or a module with one inside.
    // InsertComponentsAction uses this to decide whether the links must be matched again.
    return IsWireless() || (module && module->HoldsWirelessEnds());
}

void ComponentHandle::RetriggerWirelessInput() const
{
    if (!component || component->IsModule() || component->GetTypeId() != kWirelessInputId)
        return;
    // The input's signal leaves through its output 0, so that connector is triggered, under a new
    // id. Nothing is sent when no link is attached.
    if (component->GetOutputCount() > 0 && component->m_outputs.GetAt(0)->GetLinkCount() > 0)
        component->m_outputs.GetAt(0)->L2R_TriggerId(component->NewUniqueId());
}

void ComponentHandle::RetriggerWirelessOutput() const
{
    if (!component || component->IsModule() || component->GetTypeId() != kWirelessOutputId)
        return;
    // Here the component itself is triggered, on its input 0, since a wireless output has no need
    // of a linked output connector. It happens only when something is linked to that input.
    if (component->GetInputCount() > 0 && component->m_inputs.GetAt(0)->GetLinkCount() > 0)
        component->L2R_TriggerId(component->NewUniqueId(), 0);
}

// ---- Values ----

bool ComponentHandle::HasValueEdit() const
{
    return component && component->HasValueEdit();
}

void ComponentHandle::BeginValueEdit() const
{
    if (component)
        component->BeginValueEdit();
}

void ComponentHandle::ReInitialise() const
{
    if (component)
        component->InitialiseQuiet();
}

// ---- Texts ----

std::string ComponentHandle::GetCaption() const
{
    return component ? component->GetCaption() : std::string();
}

std::string ComponentHandle::GetDescription() const
{
    return component ? component->GetDescription() : std::string();
}

std::string ComponentHandle::GetEditableCaption() const
{
    if (!component)
        return {};
    const std::string& caption = component->GetCaption();
    // Only a generic module input carries a label beside its caption. The type test also makes the
    // cast below valid.
    if (component->IsModule() || component->GetTypeId() != kGenericModuleInputId)
        return caption;
    const std::string& label = static_cast<const CInstAllIn*>(component)->m_label;
    if (label == kEmptyLabel)
        return caption + kCaptionSeparator;
    // Caption "Gain" with label "In" gives Gain\nIn, where the separator is a backslash and the
    // letter n, not a line break. With no label the caption stands alone.
    return label.empty() ? caption : caption + kCaptionSeparator + label;
}

void ComponentHandle::SetEditableCaption(const std::string& text) const
{
    if (!component)
        return;
    if (component->IsModule() || component->GetTypeId() != kGenericModuleInputId) {
        component->SetCaption(text);
        return;
    }
    auto* input = static_cast<CInstAllIn*>(component);
    // The first separator splits the text; any later one stays part of the label.
    const std::size_t at = text.find(kCaptionSeparator);
    if (at == std::string::npos) {
        input->SetCaption(text);
        // The old label has to go, or GetEditableCaption would append it to the new caption.
        input->m_label.clear();
        return;
    }
    // The 2 is the length of the separator. In Gain\nIn it is found at 4, so the caption is the
    // first 4 characters and the label starts at 6.
    const std::string label = text.substr(at + 2);
    input->SetCaption(text.substr(0, at));
    // With nothing after the separator the marker is stored, so the next GetEditableCaption shows
    // the separator again instead of dropping it.
    input->m_label = label.empty() ? std::string(kEmptyLabel) : label;
}

std::string GetComponentTipText(const ComponentHandle& handle)
{
    CInstCustom* component = handle.GetComponent();
    if (!component)
        return {};
    std::string name = component->GetDisplayName();
    std::string description = component->GetDescription();
    if (component->IsModule()) {
        auto* module = static_cast<CInstModule*>(component);
        // A module with its own tooltip help replaces the name and clears the description, so the
        // tip consists of that text alone.
        if (module->FindTooltipHelp()) {
            name = module->GetTooltipText();
            description.clear();
        } else {
            if (!component->GetCaption().empty())
                name = component->GetCaption();
            // The general text takes the place of the module's own description, but only if there
            // is something inside to look at; an empty module keeps its description.
            if (module->GetContainer() && module->GetContainer()->GetComponentCount() > 0)
                description = "Module component - these are built from low-level primitives and other modules. "
                              "Double-click to go inside";
        }
    } else if (component->GetTypeRecord() && component->GetTypeRecord()->HasTag("beta")) {
        name += " (R&D)";
    }
    // A real line break separates the two parts here, and it is left out when there is no
    // description, so the tip has no blank second line.
    return description.empty() ? name : name + "\n" + description;
}

} // namespace korvane
