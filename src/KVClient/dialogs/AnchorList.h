// Control anchoring of a page: named controls keep their distance to the right or bottom edge, or
// stretch with the page, when the page is resized.
#pragma once
#include <windows.h>

#include <vector>

enum AnchorFlags : int {
    AnchorKeepLeft = 0x001,
    AnchorFollowRight = 0x002,
    AnchorKeepTop = 0x010,
    AnchorFollowBottom = 0x020,
    AnchorRepaint = 0x100,
};

// A control's place in its page's client coordinates.
struct AnchorRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const AnchorRect&) const = default;
};

// Where a control with these flags goes when its page grows by dw, dh.
AnchorRect ApplyAnchor(int flags, AnchorRect place, int dw, int dh);

class AnchorList {
public:
    // Remembers the page's present client size as the starting point.
    explicit AnchorList(HWND page);

    void Add(int controlId, int flags);
    void Clear();
    // Moves the anchored controls for a WM_SIZE of the page; a minimised page changes nothing.
    void Layout(UINT sizeType, LPARAM newSize);

private:
    struct AnchorNode {
        int flags;
        int controlId;
    };
    std::vector<AnchorNode> nodes_;
    HWND page_;
    int width_ = 0;
    int height_ = 0;
};
