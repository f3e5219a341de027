#pragma once
// CSynth: the engine root of one schematic tree. It owns the root module; every component reaches it through
// its parent chain (GetSynth). It hands out the unique wave numbers and keeps the counters and flags by which
// the component model holds back redraws, marks trigger fan-out and holds back value writes.
#include "model/BitmapStore.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace korvane {

class CInstCustom;
class CInstModule;
class CSchematicWnd;
class CSoundProcess;
class ProgressCounter;
struct SchematicStatistics;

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

    // The live sound processes: those with a registered channel, which the run loop gives their release
    // bookkeeping after every block. Adding appends; removing takes out every entry; both hold the engine lock.
    void AddSoundProcess(CSoundProcess* process);
    void RemoveSoundProcess(CSoundProcess* process);
    const std::vector<CSoundProcess*>& GetLiveProcesses() const { return m_liveProcesses; }

    CInstModule* GetRootModule() const { return m_pRootModule.get(); }

    // Zeroes the record and counts the items of the root module's tree into it; answers the record.
    SchematicStatistics& CountItems(SchematicStatistics& record);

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
    // The pictures of the schematic's Bitmap components; stored ahead of the top module.
    BitmapStore m_bitmapStore;

private:
    // A new module without parent or type record at grid position (10, 10) becomes the root and current module.
    void CreateRootModule();

    std::list<CInstCustom*> m_wirelessSources;
    std::vector<CSoundProcess*> m_liveProcesses;
    std::unique_ptr<CInstModule> m_pRootModule;
};

} // namespace korvane
