/*
 * Tests window placement, the drawing of a masked bitmap and the folder picker. The position
 * arithmetic is checked from a table with an assumed screen of 1280 x 1024, then real windows are
 * moved and read back in screen coordinates. Drawing goes to bitmaps in memory whose pixels can be
 * read directly. The picker is modal, so a DialogAnswerer must be in place before each call that
 * opens it.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "KVClient/foundation/WindowPlacement.h"
#include "support/DialogAnswerer.h"

namespace {

TEST(WindowPlacement, CenteredPosition) {
    // Over the parent: 100 + (400 - 200) / 2 = 200 across and 100 + (300 - 100) / 2 = 200 down. If
    // the window would leave the screen on one side, both coordinates change to the screen centre,
    // (1280 - 200) / 2 = 540 and (1024 - 100) / 2 = 462: below the screen only the bottom, 950 +
    // 100, is too far, yet x moves as well.
    static const struct {
        const char* name;
        // Only the size of window counts; its own position, such as 50,50, has no effect.
        RECT window, parent;
        POINT expected;
    } cases[] = {
        {"over the parent", {0, 0, 200, 100}, {100, 100, 500, 400}, {200, 200}},
        {"left of the screen: screen centre", {0, 0, 200, 100}, {-300, 100, 0, 400}, {540, 462}},
        {"below the screen: screen centre", {0, 0, 200, 100}, {100, 900, 500, 1100}, {540, 462}},
        {"no parent (empty at 0,0): screen centre", {50, 50, 250, 150}, {0, 0, 0, 0}, {540, 462}},
        {"touching the edges still fits", {0, 0, 1280, 1024}, {0, 0, 1280, 1024}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const POINT at = CenteredPosition(c.window, c.parent, 1280, 1024);
        EXPECT_EQ(at.x, c.expected.x);
        EXPECT_EQ(at.y, c.expected.y);
    }
}

class Windows : public ::testing::Test {
protected:
    void SetUp() override {
        parent_ = CreateWindowA("STATIC", "parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
        // A popup owned by parent_, not a WS_CHILD, so its position is in screen coordinates. It
        // starts hidden, which lets the tests see whether a call shows it.
        child_ = CreateWindowA("STATIC", "child", WS_POPUP, 0, 0, 200, 100, parent_, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(parent_, nullptr);
        ASSERT_NE(child_, nullptr);
    }
    void TearDown() override {
        // Owned window first: destroying the owner would destroy it too and leave this handle
        // dead.
        DestroyWindow(child_);
        DestroyWindow(parent_);
    }
    RECT ChildRect() const {
        RECT rect{};
        GetWindowRect(child_, &rect);
        return rect;
    }
    HWND parent_ = nullptr;
    HWND child_ = nullptr;
};

TEST_F(Windows, CenterOverTheParent) {
    CenterWindow(child_);
    RECT rect = ChildRect();
    EXPECT_EQ(rect.left, 200);
    EXPECT_EQ(rect.top, 200);
    EXPECT_EQ(rect.right - rect.left, 200);
    EXPECT_EQ(rect.bottom - rect.top, 100);

    CenterOverParent(child_);  // the parent's top 30 pixels lower: 130 + (270 - 100) / 2
    rect = ChildRect();
    EXPECT_EQ(rect.left, 200);
    EXPECT_EQ(rect.top, 215);
    EXPECT_EQ(rect.bottom - rect.top, 100);
    EXPECT_FALSE(IsWindowVisible(child_));
}

TEST_F(Windows, PlaceWindowCentresOnTheScreenAndMakesTopmost) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // The second argument makes the window topmost and shows it, the third centres it on the
    // screen, not on its owner.
    PlaceWindow(child_, false, true);
    RECT rect = ChildRect();
    EXPECT_EQ(rect.left, (screenWidth - 200) / 2);
    EXPECT_EQ(rect.top, (screenHeight - 100) / 2);
    EXPECT_FALSE(GetWindowLongA(child_, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(IsWindowVisible(child_));

    // A position that no centring gives, so the check below proves that the window was not moved.
    SetWindowPos(child_, nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    PlaceWindow(child_, true, false);
    rect = ChildRect();
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.top, 20);
    EXPECT_TRUE(GetWindowLongA(child_, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(IsWindowVisible(child_));
}

// A 32-bit top-down DIB section of the given pixels (0x00RRGGBB), selected into its own DC.
class Pixels {
public:
    Pixels(int width, int height, const DWORD* pixels) : dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // Negative height puts the top row first in memory, so pixel x of row y is bits_[y * width
        // + x].
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        // Rows of 32-bit pixels need no padding, so the whole image is one block; pixels must
        // supply width * height values.
        memcpy(bits_, pixels, sizeof(DWORD) * width * height);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~Pixels() {
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC Dc() const { return dc_; }
    // A bitmap can be selected into only one DC at a time, so it is released here for the drawing
    // code to select. The object still owns it and deletes it at the end, so it must outlive the
    // use of the handle.
    HBITMAP Detach() {  // for use as a source bitmap
        SelectObject(dc_, old_);
        return bitmap_;
    }
    DWORD At(int index) const {
        // GDI may hold drawing calls back in a batch; without the flush the bits could still be
        // the old ones.
        GdiFlush();
        // The top byte of a 32-bit BI_RGB pixel has no defined meaning, so it is left out of the
        // comparison.
        return bits_[index] & 0xFFFFFF;
    }

private:
    HDC dc_;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    // Memory of the DIB section: it goes with bitmap_ and is not freed separately.
    DWORD* bits_ = nullptr;
};

TEST(WindowPlacement, DrawMaskedBitmap) {
    const DWORD red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, black = 0, white = 0xFFFFFF;
    // Image row above mask row: black mask draws the image, white keeps the destination.
    const DWORD sprite[] = {red, black, blue, black, white, black};
    const DWORD background[] = {green, green, green, green, green};
    static const struct {
        const char* name;
        // Width 0 means up to the right edge of the bitmap. With srcX 1 that is two pixels: the
        // first has a white mask and stays green, the second draws blue at x = 1.
        int x, srcX, width;
        DWORD expected[5];
    } cases[] = {
        {"whole width", 1, 0, 0, {green, red, green, blue, green}},
        {"from srcX to the right edge", 0, 1, 0, {green, blue, green, green, green}},
        {"given width", 3, 0, 1, {green, green, green, red, green}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Three pixels wide and two rows high, of which only the upper one is image, so a single
        // row is drawn.
        Pixels source(3, 2, sprite);
        HBITMAP bitmap = source.Detach();
        Pixels target(5, 1, background);
        EXPECT_TRUE(DrawMaskedBitmap(target.Dc(), c.x, 0, bitmap, c.srcX, c.width));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(target.At(i), c.expected[i]) << "pixel " << i;
    }
    Pixels target(5, 1, background);
    EXPECT_FALSE(DrawMaskedBitmap(target.Dc(), 0, 0, nullptr, 0, 0));
}

TEST_F(Windows, BrowseForFolderIntoAnEdit) {
    HWND edit = CreateWindowA("EDIT", "old", WS_CHILD, 0, 0, 100, 20, parent_, nullptr, GetModuleHandleA(nullptr),
                              nullptr);
    ASSERT_NE(edit, nullptr);
    char text[MAX_PATH] = "";
    {
        testenv::DialogAnswerer cancel(GetCurrentThreadId());
        EXPECT_FALSE(BrowseForFolderInto(false, edit, nullptr));
        // The picker belongs to the edit's parent, not to the edit itself.
        EXPECT_EQ(cancel.Owner(), parent_);
    }
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "old");

    {
        // OK takes the picker's initial selection (Wine ignores a selection set this early).
        testenv::DialogAnswerer pick(GetCurrentThreadId(),
                                     [](HWND dialog) { PostMessageA(dialog, WM_COMMAND, IDOK, 0); });
        EXPECT_TRUE(BrowseForFolderInto(false, edit, "Pick"));
    }
    GetWindowTextA(edit, text, sizeof text);
    // Which folder the picker starts with depends on the system, so the test asks only for a
    // changed text that names an existing folder.
    EXPECT_STRNE(text, "old");
    const DWORD attributes = GetFileAttributesA(text);
    // INVALID_FILE_ATTRIBUTES has every bit set, so the directory bit alone would also accept a
    // missing path.
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) << text;

    // Unlike the edit, which keeps its text on cancel, the plain buffer loses its old content.
    char path[MAX_PATH] = "stale";
    {
        testenv::DialogAnswerer cancel(GetCurrentThreadId());
        EXPECT_FALSE(BrowseForFolder(true, parent_, path, nullptr));
    }
    EXPECT_STREQ(path, "");  // emptied first
    DestroyWindow(edit);
}

}  // namespace
