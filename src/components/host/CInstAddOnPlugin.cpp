/*
 * Runs the object of an add-on library as a component of the frame engine. A click on the empty
 * component opens the chooser, and LoadAddOnPlugin then opens the library, calls its entry
 * function and builds the pins from what the object reports. From then on the frame and trigger
 * methods forward to that object. It finds its connectors' data offsets through a callback table
 * that holds this component as owner.
 */
#include "components/host/CInstAddOnPlugin.h"

#include "components/host/CDlgVstSelect.h"
#include "drawing/MouseMessage.h"
#include "drawing/RoundRect.h"
#include "engine/CSoundProcess.h"
#include "engine/CSynth.h"
#include "model/connectors/InputConnector.h"
#include "model/connectors/OutputConnector.h"
#include "platform/ContainedPath.h"
#include "platform/FolderFunctions.h"
#include "platform/MessageBox.h"
#include "platform/SharedLibrary.h"
#include "platform/graphics/Graphics.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace korvane {

namespace {

constexpr const char* kAddOnFolder = "\\KVPlugins\\";
constexpr graphics::ARGB kBrowseFill = 0x80FFFFFF;
constexpr graphics::ARGB kBrowseText = 0x80FF0000;
constexpr int kOutputX = 8;

std::string AddOnFolder()
{
    return GetInstallFolder() + kAddOnFolder;
}

// Add-on libraries stay loaded while the process runs: their objects' code may be referred to after the component
// that loaded them is gone.
std::vector<std::unique_ptr<SharedLibrary>>& KeptLibraries()
{
    static std::vector<std::unique_ptr<SharedLibrary>> libraries;
    return libraries;
}

} // namespace

// The storage goes back through the global operator delete and no destructor runs, so the entry
// function must return memory obtained from the matching operator new.
void CInstAddOnPlugin::ObjectFree::operator()(CAddOnObject* object) const
{
    ::operator delete(static_cast<void*>(object));
}

CInstAddOnPlugin::CInstAddOnPlugin(CSynth* synth, CInstModule* parent, ComponentTypeRecord* type, int x, int y)
    : CFramesBase(synth, parent, type, x, y)
{
}

CInstAddOnPlugin::~CInstAddOnPlugin() = default;

// The add-on calls this through the callback table, so the owner arrives as an untyped pointer. A
// null owner or an index past the end gives offset 0: with two outputs, index 2 returns 0.
int CInstAddOnPlugin::OutputOffset(void* owner, int output)
{
    const auto* component = static_cast<const CInstAddOnPlugin*>(owner);
    if (!component || output < 0 || output >= static_cast<int>(component->m_outOffsets.size()))
        return 0;
    return component->m_outOffsets[static_cast<std::size_t>(output)];
}

// The offset is asked from the connector at each call and not cached here. Bad indexes give 0, as
// for outputs.
int CInstAddOnPlugin::InputOffset(void* owner, int input)
{
    auto* component = static_cast<CInstAddOnPlugin*>(owner);
    if (!component || input < 0 || input >= component->GetInputCount())
        return 0;
    return component->m_inputs[input]->R2L_GetOffset();
}

// A component loads once; a second call returns false and leaves the running object alone.
bool CInstAddOnPlugin::LoadAddOnPlugin(const std::string& fileName)
{
    if (m_loaded)
        return false;
    const std::string path = AddOnFolder() + fileName;
    // This contained path is the one that gets opened; the plain concatenation above only serves
    // the messages. A name that yields no contained path fails like a library that cannot be
    // opened.
    const std::optional<std::string> native = ContainedPath(AddOnFolder(), fileName);
    auto library = std::make_unique<SharedLibrary>();
    if (!native || !library->Open(*native)) {
        char text[1024];
        std::snprintf(text, sizeof text, "error loading %s", path.c_str());
        ShowMessage(text);
        return false;
    }
    auto entry = reinterpret_cast<AddOnMainProc>(library->Symbol("main"));
    if (!entry) {
        ShowMessage("error trying to find plugin's main");
        return false;
    }
    // The table must exist before the entry function runs, because the function receives its
    // address. It stays a member so that the object may keep using that address.
    m_pCallbacks = std::make_unique<AddOnCallbacks>(AddOnCallbacks{&OutputOffset, &InputOffset, this});
    m_pObject.reset(entry(m_pCallbacks.get()));
    if (!m_pObject) {
        char text[1024];
        std::snprintf(text, sizeof text, "error loading %s", path.c_str());
        ShowMessage(text);
        return false;
    }
    // The library is kept before BuildPins, which already calls into its code. Dropping the handle
    // at the end of this function would put the object's code at risk.
    KeptLibraries().push_back(std::move(library));
    BuildPins();
    if (CSynth* synth = GetSynth())
        synth->InvalidateArea(this, false, 0, 0, 0, 0, true);
    // Set last, so the frame methods ignore the object until its pins exist.
    m_loaded = true;
    return true;
}

// Asks the object for its pins and appends them. The row is computed from the connectors present
// so far: starting with none, they sit at 3, 5, 7 and so on. A null name leaves the connector's
// own name in place.
void CInstAddOnPlugin::BuildPins()
{
    const int inputs = m_pObject->NumInputs();
    const int outputs = m_pObject->NumOutputs();
    for (int i = 0; i < inputs; ++i) {
        auto input = std::make_unique<InputConnector>(this, 0, 2 * GetInputCount() + 3);
        input->SetType(m_pObject->InputKind(i));
        if (const char* name = m_pObject->InputName(i))
            input->m_name = name;
        m_inputs.Add(std::move(input));
    }
    for (int j = 0; j < outputs; ++j) {
        const int kind = m_pObject->OutputKind(j);
        auto output = std::make_unique<OutputConnector>(this, kOutputX, 2 * GetOutputCount() + 3, kind);
        output->SetType(kind);
        if (const char* name = m_pObject->OutputName(j))
            output->m_name = name;
        m_outputs.Add(std::move(output));
    }
    RenumberConnectors();
}

// ---- Frames ----

void CInstAddOnPlugin::ProcessFrame()
{
    if (!m_loaded || !FrameDataBase)
        return;
    // One 32-bit word per lane tells whether it is active. With words {1, 0, 1, 0} the object is
    // called for lanes 0 and 2 only.
    std::uint32_t mask[4];
    std::memcpy(mask, FrameDataBase + CSoundProcess::kActiveMaskOffset, sizeof mask);
    for (int lane = 0; lane < 4; ++lane) {
        if (mask[lane] != 0)
            m_pObject->ProcessFrame(FrameDataBase, kFrameSamples, lane);
    }
}

void CInstAddOnPlugin::AllocateFrameState(int* offset)
{
    if (m_loaded)
        m_pObject->AllocateData(offset);
}

void CInstAddOnPlugin::InitFrameLane(std::uint8_t* dataBlock, int lane)
{
    if (m_loaded)
        m_pObject->InitData(dataBlock, lane);
}

void CInstAddOnPlugin::L2R_TriggerId(int wave, int connector)
{
    if (m_loaded)
        m_pObject->OnInputTrigger(wave, static_cast<std::int16_t>(ConnectorIndex(connector)));
}

// ---- Mouse and drawing ----

bool CInstAddOnPlugin::HitTestControl(float x, float y)
{
    // Only the empty component reacts to clicks. With the 6 by 6 body the hit area runs from 1 to
    // 7 on both axes, edges included.
    return !m_pObject && x >= 1.0f && x <= m_bodyWidth + 1.0f && y >= 1.0f && y <= m_bodyHeight + 1.0f;
}

void CInstAddOnPlugin::OnMouse(MouseMessage& message)
{
    if (message.m_type != MouseMessage::kLeftDown || m_pObject)
        return;
    CDlgVstSelect chooser(AddOnFolder());
    if (chooser.DoModal() == IDOK && !chooser.GetSelectedText().empty())
        LoadAddOnPlugin(chooser.GetSelectedText());
}

void CInstAddOnPlugin::GetScreenRect(int& left, int& top, int& width, int& height, float zoom)
{
    const int pins = std::max(GetInputCount(), GetOutputCount());
    left = static_cast<int>((static_cast<float>(m_x) - 1.0f) * zoom);
    top = static_cast<int>(static_cast<float>(m_y) * zoom);
    width = static_cast<int>((m_bodyWidth + 4.0f) * zoom);
    // The taller of body and pin column wins: the body needs 6 + 2 = 8 units, so up to three pins
    // fit, and four need 2 * 4 + 2 = 10.
    height = std::max(static_cast<int>((m_bodyHeight + 2.0f) * zoom), static_cast<int>(static_cast<float>(2 * pins + 2) * zoom));
}

void CInstAddOnPlugin::Draw(graphics::Graphics* graphics, float zoom, CInstCustom*, const graphics::RectF*)
{
    // The "<browse>" box is shown until an object exists; afterwards only the connectors are
    // drawn.
    if (!m_pObject) {
        const graphics::RectF box((m_x + 1.0f) * zoom, (m_y + 1.0f) * zoom, m_bodyWidth * zoom, m_bodyHeight * zoom);
        FillRoundRectColour(*graphics, kBrowseFill, box.X, box.Y, box.Width, box.Height, zoom);
        const graphics::Font font("Arial Black", zoom, graphics::FontStyleRegular, graphics::UnitPixel);
        graphics::StringFormat centred;
        centred.SetAlignment(graphics::StringAlignmentCenter);
        centred.SetLineAlignment(graphics::StringAlignmentCenter);
        const graphics::SolidBrush red(kBrowseText);
        graphics->DrawString("<browse>", &font, box, &centred, &red);
    }
    DrawConnectors(graphics, zoom);
}

std::string CInstAddOnPlugin::GetDisplayName()
{
    return "Korvane plugin";
}

} // namespace korvane
