/*
 * Checks window layout and drawing with real windows and bitmaps: a frame filled by its client
 * window, a splitter that shares its width between two panes, a tree that handles its own
 * notifications, and a strip of equal pictures. Positions are read back from the system through
 * InParent and compared with the expected pixels.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "owl/CelArray.h"
#include "owl/Frames.h"
#include "owl/TreeWindow.h"

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// The rectangle of a child in its parent's client coordinates.
RECT InParent(OWL::TWindow& child) {
    RECT r = child.GetWindowRect();
    // A null source window means screen coordinates, and the two points are the corners of the
    // rectangle.
    MapWindowPoints(nullptr, GetParent(child.GetHandle()), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

TEST(DecoratedFrame, ClientWindowFillsTheFrame) {
    auto* client = new OWL::TWindow(nullptr, "client");
    OWL::TDecoratedFrame frame(nullptr, "frame", client);
    frame.Attr.W = 300;
    frame.Attr.H = 200;
    ASSERT_TRUE(frame.Create());
    ASSERT_NE(client->GetHandle(), nullptr);
    EXPECT_EQ(GetParent(client->GetHandle()), frame.GetHandle());
    char cls[32];
    GetClassNameA(client->GetHandle(), cls, sizeof cls);
    EXPECT_STREQ(cls, "OWL_Window");
    // The first size equals the one the frame was created with; the second forces a new layout.
    // The client is compared with the frame's client area because borders and caption take up part
    // of the outer size.
    for (const SIZE size : {SIZE{300, 200}, SIZE{420, 260}}) {
        frame.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        const RECT frameClient = frame.GetClientRect();
        const RECT clientRect = InParent(*client);
        EXPECT_EQ(clientRect.left, 0);
        EXPECT_EQ(clientRect.top, 0);
        EXPECT_EQ(Width(clientRect), Width(frameClient));
        EXPECT_EQ(Height(clientRect), Height(frameClient));
    }
}

TEST(PaneSplitter, LeftShareAndReplacementInPlace) {
    OWL::TWindow host(nullptr, "host");
    ASSERT_TRUE(host.Create());
    OWL::TPaneSplitter splitter(&host);
    splitter.Attr.X = 0;
    splitter.Attr.Y = 0;
    splitter.Attr.W = 400;
    splitter.Attr.H = 300;
    ASSERT_TRUE(splitter.Create());
    OWL::TWindow left(nullptr, "left"), first(nullptr, "first"), second(nullptr, "second");
    // The panes start without WS_VISIBLE, so the visibility checked below must come from the
    // splitter.
    for (OWL::TWindow* pane : {&left, &first, &second})
        pane->Attr.Style = WS_CHILD;
    // The left pane gets 0.35 of 400, which is 140, and the right one the remaining 260; no width
    // is set aside for a divider.
    splitter.SplitPane(&left, &first, 0.35f);
    EXPECT_EQ(Width(InParent(left)), 140);
    EXPECT_EQ(InParent(first).left, 140);
    EXPECT_EQ(Width(InParent(first)), 260);
    EXPECT_EQ(Height(InParent(first)), 300);
    EXPECT_TRUE(first.GetStyle() & WS_VISIBLE);

    // The new pane takes over position, size, visibility and parent, while the old one is hidden
    // and left without a parent.
    ASSERT_TRUE(splitter.ReplacePane(&first, &second));
    EXPECT_EQ(splitter.GetRightPane(), &second);
    EXPECT_EQ(InParent(second).left, 140);
    EXPECT_EQ(Width(InParent(second)), 260);
    EXPECT_TRUE(second.GetStyle() & WS_VISIBLE);
    EXPECT_FALSE(first.GetStyle() & WS_VISIBLE);
    EXPECT_EQ(first.GetParentObject(), nullptr);
    EXPECT_EQ(second.GetParentObject(), &splitter);

    splitter.SetWindowPos(nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER);
    // The share is kept, not the pixel width: 0.35 of 500 is 175, leaving 325.
    EXPECT_EQ(Width(InParent(left)), 175);
    EXPECT_EQ(Width(InParent(second)), 325);
}

std::vector<LPARAM> selections;

class SelfSelectingTree : public OWL::TTreeWindow {
public:
    explicit SelfSelectingTree(OWL::TWindow* parent) : TTreeWindow(parent, 400, 0, 0, 200, 200) {}
    LRESULT EvSelChanged(NMHDR& hdr) {
        // NMHDR is the first member of NMTREEVIEWA, so the header can be read as the full record.
        // The item data given to InsertItem arrives as lParam.
        selections.push_back(reinterpret_cast<NMTREEVIEWA&>(hdr).itemNew.lParam);
        return 0;
    }
    DECLARE_RESPONSE_TABLE(SelfSelectingTree);
};
// A tree control sends its notifications to the parent window; this entry lets the tree object
// handle them itself.
DEFINE_RESPONSE_TABLE1(SelfSelectingTree, OWL::TTreeWindow)
    EV_NOTIFY_AT_CHILD(TVN_SELCHANGEDA, EvSelChanged),
END_RESPONSE_TABLE;

TEST(TreeWindow, ItemsCarryDataAndTheTreeHearsItsOwnSelection) {
    selections.clear();
    OWL::TWindow parent(nullptr, "parent");
    SelfSelectingTree tree(&parent);
    ASSERT_TRUE(parent.Create());
    HTREEITEM top = tree.InsertItem(TVI_ROOT, "Top", 0);
    HTREEITEM child = tree.InsertItem(top, "Child", 1);
    HTREEITEM second = tree.InsertItem(TVI_ROOT, "Second", 2);
    // Without this the child would be skipped, and the next visible item after Top would be
    // Second.
    tree.Expand(top);
    EXPECT_EQ(tree.GetCount(), 3);
    EXPECT_EQ(tree.GetRoot(), top);
    EXPECT_EQ(tree.GetNextVisible(top), child);
    EXPECT_EQ(tree.GetNextVisible(child), second);
    EXPECT_EQ(tree.GetItemText(child), "Child");
    EXPECT_EQ(tree.GetItemData(second), 2);
    // Drops whatever was recorded while the tree was being filled, so that only SelectItem counts.
    selections.clear();
    tree.SelectItem(second);
    EXPECT_EQ(tree.GetSelection(), second);
    // The braces make a list with the single element 2, not two elements.
    EXPECT_EQ(selections, std::vector<LPARAM>{2});
    tree.DeleteAllItems();
    EXPECT_EQ(tree.GetCount(), 0);
}

TEST(CelArray, DrawsTheChosenCel) {
    HDC screen = GetDC(nullptr);
    HBITMAP strip = CreateCompatibleBitmap(screen, 30, 10);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, strip);
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        HBRUSH brush = CreateSolidBrush(colours[i]);
        RECT r{i * 10, 0, i * 10 + 10, 10};
        FillRect(mem, &r, brush);
        DeleteObject(brush);
    }
    // A bitmap can be selected into only one device context at a time, so the strip is released
    // before the cel array uses it.
    SelectObject(mem, old);
    DeleteDC(mem);

    // Three cels in a strip 30 wide make each 10 wide, and cel i starts at x = 10 * i.
    OWL::TCelArray cels(strip, 3);
    EXPECT_EQ(cels.CelSize().cx, 10);
    EXPECT_EQ(cels.CelSize().cy, 10);
    HBITMAP target = CreateCompatibleBitmap(screen, 10, 10);
    HDC dc = CreateCompatibleDC(screen);
    old = SelectObject(dc, target);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(cels.BitBlt(i, dc, 0, 0, 10, 10));
        // The centre pixel is enough, since each cel is filled with one colour.
        EXPECT_EQ(GetPixel(dc, 5, 5), colours[i]);
    }
    // Valid indexes are 0 to 2; an index equal to the count is refused.
    EXPECT_FALSE(cels.BitBlt(3, dc, 0, 0, 10, 10));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(target);
    ReleaseDC(nullptr, screen);
}

}  // namespace
