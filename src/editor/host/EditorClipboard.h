#pragma once
// EditorClipboard: the editor host's clipboard for copy and paste. It is a module held in the process, outside the
// design (its parent is the engine's root module, whose container does not hold it): a copy puts copies of the
// selected components and the links among them into it; a paste puts copies of those into the module on screen.
// No X selection is involved.
#include <memory>

namespace korvane {

class CInstModule;
class CSchematicWnd;
class CSynth;

class EditorClipboard {
public:
    explicit EditorClipboard(CSynth& synth) : m_synth(synth) {}
    // The held components go under the engine lock.
    ~EditorClipboard();
    EditorClipboard(const EditorClipboard&) = delete;
    EditorClipboard& operator=(const EditorClipboard&) = delete;

    // Copies of the window's selection, linked as the selection is linked among itself (links leaving it are not
    // copied), replace what the clipboard held. False, with the clipboard unchanged, when nothing is selected.
    bool Copy(CSchematicWnd& window);
    // Copies of what the clipboard holds, with their links, go into the module the window shows, their top-left
    // corner at the grid point under the window's last mouse point (moved back onto the grid where they would
    // reach beyond it); the insertion is recorded and the copies become the selection. False, with nothing made,
    // when the clipboard is empty, the module may not take one of their types, or it cannot take them all.
    bool Paste(CSchematicWnd& window);
    bool IsEmpty() const;
    // Null until the first copy.
    CInstModule* GetModule() const { return m_module.get(); }

private:
    void Clear();

    CSynth& m_synth;
    std::unique_ptr<CInstModule> m_module;
};

} // namespace korvane
