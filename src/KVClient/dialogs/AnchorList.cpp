/*
 * Moves or stretches a page's controls as the page is resized. Each layout applies the change in
 * client size since the previous one to the controls' present places, so the stored size must
 * follow every pass.
 */
#include "KVClient/dialogs/AnchorList.h"

AnchorRect ApplyAnchor(int flags, AnchorRect place, int dw, int dh) {
    const int horizontal = flags & (AnchorKeepLeft | AnchorFollowRight);
    // Both flags stretch: for dw = 20 a width of 100 becomes 120. Follow-right alone, or neither
    // flag, shifts x by 20 instead.
    if (horizontal == (AnchorKeepLeft | AnchorFollowRight))
        place.width += dw;
    else if (horizontal != AnchorKeepLeft)
        place.x += dw;
    const int vertical = flags & (AnchorKeepTop | AnchorFollowBottom);
    if (vertical == (AnchorKeepTop | AnchorFollowBottom))
        place.height += dh;
    else if (vertical != AnchorKeepTop)
        place.y += dh;
    return place;
}

AnchorList::AnchorList(HWND page) : page_(page) {
    RECT client{};
    if (page_ && GetClientRect(page_, &client)) {
        width_ = client.right - client.left;
        height_ = client.bottom - client.top;
    }
}

void AnchorList::Add(int controlId, int flags) { nodes_.push_back({flags, controlId}); }

void AnchorList::Clear() { nodes_.clear(); }

void AnchorList::Layout(UINT sizeType, LPARAM newSize) {
    if (sizeType != SIZE_RESTORED && sizeType != SIZE_MAXIMIZED)
        return;
    const int width = LOWORD(newSize);
    const int height = HIWORD(newSize);
    const int dw = width - width_;
    const int dh = height - height_;
    for (const AnchorNode& node : nodes_) {
        HWND control = GetDlgItem(page_, node.controlId);
        if (!control)
            continue;
        RECT r{};
        GetWindowRect(control, &r);
        // A RECT is mapped as two points, into the parent's client coordinates that MoveWindow
        // expects for a child.
        MapWindowPoints(HWND_DESKTOP, page_, reinterpret_cast<POINT*>(&r), 2);
        const AnchorRect place = ApplyAnchor(
            node.flags, {r.left, r.top, r.right - r.left, r.bottom - r.top}, dw, dh);
        MoveWindow(control, place.x, place.y, place.width, place.height, TRUE);
        if (node.flags & AnchorRepaint)
            InvalidateRect(control, nullptr, TRUE);
    }
    // The next change is measured from here; otherwise this one would be applied again.
    width_ = width;
    height_ = height;
}
