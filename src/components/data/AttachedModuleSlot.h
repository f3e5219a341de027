#pragma once
// AttachedModuleSlot: what the value components and the clickable components keep for their attached control
// module: the switch (the attached-module flag, shown as an emblem on the block) and the holder, created on first
// need and owned. The slot does the holder's part of the owners' operations; the owners choose the resource and how
// their holder is made.
#include "model/modules/CAttachedModule.h"
#include "platform/graphics/Graphics.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace korvane {

class CArchive;

class AttachedModuleSlot {
public:
    // Flips the flag. When it becomes set: the holder is made (createHolder) if missing, the module is built through
    // the owner's EnsureAttachedModule if the holder has none, then the module gets a trigger with a new id at
    // connector 0. Answers the new flag.
    bool Toggle(CInstCustom& owner, const std::function<void()>& createHolder);
    // With a holder that has no module: builds the module from the program's "MODULE" resource and attaches it; a
    // missing or damaged resource attaches nothing.
    void Ensure(CInstCustom& owner, int resource);
    // With a holder: a trigger with a new id into the module at connector 0.
    void Trigger(CInstCustom& owner);
    // With a holder not kept by the editor: the module is let go and deleted.
    void Release();
    // With the flag set and a holder: a trigger with the wave into the module at connector 0.
    void Push(int wave);

    // u8 flag, u8 holder present, the holder's record.
    void Save(CArchive& ar);
    // u8 holder present; when 1, the holder is made and reads its record.
    void LoadHolder(CArchive& ar, int version, const std::function<void()>& createHolder);
    // As LoadHolder from format version 54 on; older files kept the flag only, and a set flag gets a holder without
    // a module, ready to build it.
    void LoadHolderOfVersion(CArchive& ar, int version, const std::function<void()>& createHolder);
    // A holder of the owner without a module, replacing any holder.
    void CreateHolder(CInstCustom& owner);

    // The emblem's light symbol inside the emblem ellipse whose top-left corner is at (x, y) pixels: a vertical
    // stroke, a short horizontal stroke and a half-round arc.
    static void DrawEmblemSymbol(graphics::Graphics& graphics, float x, float y, float zoom);
    // The whole emblem with its top-left corner at (x, y) pixels: a grey shadow 0.4 units down and right, the dark
    // ellipse joined to the block by a strip across its middle, and the symbol.
    static void DrawEmblem(graphics::Graphics& graphics, float x, float y, float zoom);
    static constexpr float kEmblemWidth = 2.8f;
    static constexpr float kEmblemHeight = 2.5f;

    std::uint8_t m_flag = 0;
    std::unique_ptr<CAttachedModule> m_pHolder;
};

} // namespace korvane
