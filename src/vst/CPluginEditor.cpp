#include "vst/CPluginEditor.h"

#include "editor/CSchematicWnd.h"
#include "engine/CSynth.h"
#include "model/modules/CInstModule.h"
#include "platform/window/WindowSystem.h"
#include "vst/CPluginEffect.h"

namespace korvane {

namespace {

// The editor's rectangle, the same for every instance in the process once the first getRect fixed it.
vst::ERect g_editorRect{};
bool g_editorRectFixed = false;

} // namespace

CPluginEditor::CPluginEditor(CPluginEffect* effect, CSynth* synth, CInstModule* topModule)
    : AEffEditor(effect), m_pPlugin(effect), m_pTopModule(topModule), m_pSynth(synth)
{
}

CPluginEditor::~CPluginEditor()
{
    DestroyChild();
}

bool CPluginEditor::getRect(vst::ERect** rect)
{
    if (!g_editorRectFixed) {
        CInstModule* parent = m_pTopModule->GetParent();
        const float zoom = parent ? parent->GetZoom() : 1.0f;
        g_editorRect = {0, 0, static_cast<std::int16_t>(m_pTopModule->GetPanelHeight() * zoom),
                        static_cast<std::int16_t>(m_pTopModule->GetPanelWidth() * zoom)};
        g_editorRectFixed = true;
    }
    *rect = &g_editorRect;
    return true;
}

bool CPluginEditor::open(void* window)
{
    m_systemWindow = window;
    DestroyChild();
    if (!m_pSchematicWnd)
        m_pSchematicWnd = std::make_unique<CSchematicWnd>();
    m_pSchematicWnd->CreateFrontPanel(*m_pSynth, *m_pTopModule, reinterpret_cast<std::uintptr_t>(window));
    return true;
}

void CPluginEditor::close()
{
    DestroyChild();
}

void CPluginEditor::DestroyChild()
{
    // A host often destroys its window, and our child with it, before or after closing the editor.
    if (m_pSchematicWnd && m_pSchematicWnd->IsCreated())
        m_pSchematicWnd->DestroyWindow();
}

void CPluginEditor::idle()
{
    WindowSystem::Get().PumpMessages();
    AEffEditor::idle();
}

void CPluginEditor::update()
{
    if (m_pSynth)
        m_pSynth->RedrawPendingViews(m_pTopModule);
    m_pPlugin->ClearHostChange();
}

} // namespace korvane
