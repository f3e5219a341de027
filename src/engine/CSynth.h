#pragma once
// CSynth: the engine root of one schematic tree. It owns the root module; every component reaches it through
// its parent chain (GetSynth). It hands out the unique wave numbers and keeps the counters and flags by which
// the component model holds back redraws, marks trigger fan-out and holds back value writes.
#include <cstdint>
#include <list>
#include <memory>

namespace korvane {

class CInstCustom;
class CInstModule;
class CInstWirelessOut;
class CSchematicWnd;
class ProgressCounter;

// The current format version of the schematic stream.
std::int16_t GetFileVersion();

class CSynth {
public:
    CSynth();
    ~CSynth();
    CSynth(const CSynth&) = delete;
    CSynth& operator=(const CSynth&) = delete;

    // The unique-number counter, post-incremented.
    int NewUniqueId() { return m_nextId++; }

    // The detachable-source list: components that leave and rejoin the engine's registries when they are
    // deleted with undo. A null component is refused; removing takes out every entry equal to the component.
    bool AddWirelessSource(CInstCustom* component);
    bool RemoveWirelessSource(CInstCustom* component);
    const std::list<CInstCustom*>& GetWirelessSources() const { return m_wirelessSources; }

    CInstModule* GetRootModule() const { return m_pRootModule.get(); }

    // ---- Wireless links ----
    // The wireless-output list, in registration order: a wireless output appends itself when it is built with an
    // engine root and when its deletion is undone, and removes every entry equal to itself when it goes.
    void AddWirelessOutput(CInstWirelessOut* output);
    void RemoveWirelessOutput(CInstWirelessOut* output);
    const std::list<CInstWirelessOut*>& GetWirelessOutputs() const { return m_wirelessOutputs; }
    // Every registered wireless output forgets its receivers, in list order; takes no lock.
    void ClearWirelessLinks();
    // Under the engine lock: every registered wireless output forgets its receivers, then every one rebuilds its
    // matches, both in list order. A receiver's transmitters therefore come in registration order.
    void RelinkWireless();

    // Unique-number counter: one number marks one wave.
    int m_nextId = 0;
    // While above zero the engine performs no front-panel invalidation and no redraw.
    int m_redrawHold = 0;
    // Raised while a trigger is delivered over an output with more than one link.
    int m_fanOutDepth = 0;
    // While set, output data slots write no values (engine teardown, program changes).
    bool m_valueWriteHold = false;
    // The load or save progress counter registered with the engine, or null.
    ProgressCounter* m_pProgress = nullptr;
    // Set only while an exporter writes the top module of an exported file, and the module it writes.
    bool m_exportMode = false;
    CInstModule* m_pExportModule = nullptr;
    // The module the schematic editor shows.
    CInstModule* m_pCurrentModule = nullptr;
    // The schematic window showing this engine, or null.
    CSchematicWnd* m_pEditorWnd = nullptr;
    // Set to 1 when a link's loop warning changes while its module is the current module.
    std::uint8_t m_repaintRequest = 0;
    // The module whose panel receives the current mouse-button message, or null.
    CInstModule* m_pMouseModule = nullptr;
    // Kept by module navigation for the variable overlay.
    CInstCustom* m_pVarTarget = nullptr;
    int m_varBase = -1;
    // Format version written and expected by this engine.
    std::int16_t m_fileVersion;

private:
    // A new module without parent or type record at grid position (10, 10) becomes the root and current module.
    void CreateRootModule();

    std::list<CInstCustom*> m_wirelessSources;
    std::list<CInstWirelessOut*> m_wirelessOutputs;
    std::unique_ptr<CInstModule> m_pRootModule;
};

} // namespace korvane
