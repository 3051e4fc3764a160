/*
 * Checks that the bitmaps, dialog templates and caption the dialogs rely on are linked into the
 * program, with the sizes and bytes they need.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "KVClient/res/resource.h"

namespace {

TEST(DialogResources, BitmapsHoldImageOverMask) {
    static const struct {
        // The height covers two pictures, the image and the mask below it: 32 is twice 16, and 22
        // is twice 11.
        int id, width, height;
    } cases[] = {{IDB_CALENDAR_GLYPH, 19, 32}, {IDB_CALENDAR_ARROWS, 14, 22}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        HBITMAP bmp = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(c.id));
        ASSERT_NE(bmp, nullptr);
        BITMAP info{};
        GetObjectA(bmp, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, c.width);
        EXPECT_EQ(info.bmHeight, c.height);
        DeleteObject(bmp);
    }
}

TEST(DialogResources, TemplatesAndCaptionsExist) {
    for (int id : {IDD_UIEDITOR, IDD_UITREE}) {
        SCOPED_TRACE(id);
        // Resource type 5 is RT_DIALOG; finding the template is enough, no window is made.
        EXPECT_NE(FindResourceA(nullptr, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5)), nullptr);
    }
    char text[64] = {};
    ASSERT_GT(LoadStringA(GetModuleHandleA(nullptr), IDS_PAGE_SEND_FAX, text, sizeof text), 0);
    EXPECT_STREQ(text, "Fax\x91\x97\x90\x4d");  // "Fax" and the Japanese "send" in code page 932
}

}  // namespace
