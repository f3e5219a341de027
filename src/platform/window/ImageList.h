#pragma once
// CImageList: pictures of one size, and the drag image drawn from one of them. Pictures are added with a mask
// colour: pixels of that colour (after the picture is laid on black) become transparent.
//
// One drag runs at a time in the process. While it is entered into a window, the picture is drawn over that
// window's pixels at the point minus the hotspot (points relative to the window's top-left corner); the pixels
// beneath are kept and put back when the picture moves or leaves. The window should not paint meanwhile.
#include "platform/graphics/GraphicsTypes.h"
#include "platform/window/WindowTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korvane {

namespace graphics {
class Bitmap;
}

// Creation flags: a mask, and colour kept as the device keeps it.
constexpr std::uint32_t ILC_MASK = 0x0001;
constexpr std::uint32_t ILC_COLORDDB = 0x00FE;

class CImageList {
public:
    CImageList();
    ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    // Makes the empty list for pictures of the size; false when it exists already or the size is not positive.
    bool Create(int width, int height, std::uint32_t flags, int initial, int grow);
    bool DeleteImageList();
    bool IsCreated() const { return m_created; }
    // Adds the picture (cut or padded to the list's size); answers its index, -1 without a list.
    int AddMasked(const graphics::Bitmap& bitmap, graphics::ARGB maskColour);
    int GetImageCount() const { return static_cast<int>(m_images.size()); }
    // The picture as the list keeps it (masked pixels transparent); null for a bad index.
    const graphics::Bitmap* GetImage(int index) const;

    // Starts the drag of the picture with the hotspot (pixels of the picture); false for a bad index.
    bool BeginDrag(int image, POINT hotspot);
    // Shows the drag picture over the window at the point.
    static bool DragEnter(CWnd* lock, POINT point);
    static bool DragMove(POINT point);
    // Takes the picture off the window.
    static bool DragLeave(CWnd* lock);
    static void EndDrag();

    // The drag as it stands, for tests: the window it is shown over (null when hidden) and the picture's top-left
    // corner there.
    static CWnd* GetDragWindow();
    static POINT GetDragImageOrigin();

private:
    int m_width = 0;
    int m_height = 0;
    bool m_created = false;
    std::vector<std::unique_ptr<graphics::Bitmap>> m_images;
};

} // namespace korvane
