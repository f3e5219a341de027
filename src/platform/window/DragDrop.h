#pragma once
// Drag and drop of text between windows of ours and with other programs. A window that takes drops registers a
// DropTarget; a window whose button is down starts a drag with DoDragDrop, which follows the pointer until the
// button comes up (the drop) or Escape is pressed (nothing happens), telling each target window it crosses. Ctrl
// held while dragging is in the key state the targets see (MK_CONTROL). Outside our windows the drag goes on over
// other programs' windows (ForeignDrag.h); their drags over our windows reach the same DropTargets, with MK_CONTROL
// when they ask for a copy.
#include "platform/window/CWnd.h"

#include <cstdint>
#include <string>

namespace korvane {

constexpr std::uint32_t DROPEFFECT_NONE = 0;
constexpr std::uint32_t DROPEFFECT_COPY = 1;
constexpr std::uint32_t DROPEFFECT_MOVE = 2;

class DropTarget {
public:
    virtual ~DropTarget() = default;
    // The pointer entered the window with the dragged text; answers the effect a drop would have there (NONE
    // refuses). Points are client pixels of the window.
    virtual std::uint32_t OnDragEnter(CWnd& window, const std::string& text, std::uint32_t keyState, POINT point) = 0;
    virtual std::uint32_t OnDragOver(CWnd& window, std::uint32_t keyState, POINT point) = 0;
    virtual void OnDragLeave(CWnd& window) = 0;
    // The text is dropped with the effect the last answer gave; false when the target took nothing.
    virtual bool OnDrop(CWnd& window, const std::string& text, std::uint32_t effect, POINT point) = 0;
};

// The window (and its children without a target of their own) takes drops through the target until revoked.
void RegisterDragDrop(CWnd& window, DropTarget& target);
void RevokeDragDrop(CWnd& window);
// The target that takes drops at the window: its own, else its nearest parent's; null when none.
DropTarget* FindDropTarget(CWnd* window);

// Drags the text from the source window until the left button comes up or Escape is pressed; messages that are
// not pointer or key input are dispatched meanwhile. Answers the effect of the drop (NONE when cancelled, refused or
// not taken); the effect is one of those allowed: a target that would move text the source only lets it copy gets
// a copy.
std::uint32_t DoDragDrop(CWnd& source, const std::string& text, std::uint32_t allowedEffects);

// The effect of a target's answer when the source allows the effects: a target that would move what the source
// only lets it copy, copies.
std::uint32_t AllowedEffect(std::uint32_t answer, std::uint32_t allowedEffects);

} // namespace korvane
