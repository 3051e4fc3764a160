// A handler may end its own object: directly, or by destroying its window and running a nested
// loop that deletes it (a modal run inside the handler). The toolkit must not touch the object
// after the handler returned. The objects live in one fixed block that their deletion fills with
// a pattern, so any write into a deleted object shows as a changed byte.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <new>

#include "owl/Application.h"
#include "owl/Controls.h"
#include "owl/Dialog.h"
#include "owl/OwlTestIds.h"
#include "owl/Window.h"

namespace {

constexpr int CM_GONE = 601;
constexpr unsigned char kFreedByte = 0xA5;

class FreedBlock {
public:
    static void* Take(size_t size) {
        if (size > sizeof block_)
            throw std::bad_alloc();
        used_ = size;
        deleted_ = false;
        memset(block_, 0, sizeof block_);
        return block_;
    }
    static void Free(void* p, size_t size) {
        memset(p, kFreedByte, size);
        deleted_ = true;
    }
    static bool Deleted() { return deleted_; }
    // The number of bytes of the deleted object written after its deletion.
    static size_t Touched() {
        size_t touched = 0;
        for (size_t i = 0; i < used_; ++i)
            touched += block_[i] != kFreedByte;
        return touched;
    }

private:
    alignas(16) static inline unsigned char block_[4096];
    static inline size_t used_ = 0;
    static inline bool deleted_ = false;
};

struct InFreedBlock {
    static void* operator new(size_t size) { return FreedBlock::Take(size); }
    static void operator delete(void* p, size_t size) { FreedBlock::Free(p, size); }
};

enum class Ending { DeleteItself, DestroyAndRunALoop };

// How the handler ends its object: delete this, or destroy the window (deleted on close) and run a
// nested loop, which deletes it.
template <class Object>
void End(Object* object, Ending ending) {
    if (ending == Ending::DeleteItself) {
        delete object;
        return;
    }
    object->Destroy();
    OWL::TApplication::Current()->PumpWaitingMessages();
}

class GoneWindow : public OWL::TWindow, public InFreedBlock {
public:
    explicit GoneWindow(Ending ending) : TWindow(nullptr, "gone"), ending_(ending) {}
    void CmGone() { End(this, ending_); }
    DECLARE_RESPONSE_TABLE(GoneWindow);

private:
    Ending ending_;
};
DEFINE_RESPONSE_TABLE1(GoneWindow, OWL::TWindow)
    EV_COMMAND(CM_GONE, CmGone),
END_RESPONSE_TABLE;

class GoneDialog : public OWL::TDialog, public InFreedBlock {
public:
    explicit GoneDialog(Ending ending) : TDialog(nullptr, IDD_TEST_HIDDEN), ending_(ending) {}
    void CmGone() { End(this, ending_); }
    DECLARE_RESPONSE_TABLE(GoneDialog);

private:
    Ending ending_;
};
DEFINE_RESPONSE_TABLE1(GoneDialog, OWL::TDialog)
    EV_COMMAND(CM_GONE, CmGone),
END_RESPONSE_TABLE;

// A control that handles its parent's drawing message for itself.
class GoneButton : public OWL::TButton, public InFreedBlock {
public:
    GoneButton(OWL::TWindow* parent, Ending ending)
        : TButton(parent, 10, "b", 0, 0, 40, 20), ending_(ending) {}
    LRESULT EvDrawItem(WPARAM, LPARAM) {
        End(this, ending_);
        return TRUE;
    }
    DECLARE_RESPONSE_TABLE(GoneButton);

private:
    Ending ending_;
};
DEFINE_RESPONSE_TABLE1(GoneButton, OWL::TButton)
    EV_MESSAGE(WM_DRAWITEM, EvDrawItem),
END_RESPONSE_TABLE;

TEST(HandlerDeletesItsObject, TheToolkitNeverTouchesItAfterwards) {
    OWL::TApplication app;
    static const struct {
        const char* what;
        int kind;  // 0 window of our class, 1 dialog, 2 control handling its parent's message
        Ending ending;
    } cases[] = {
        {"window, delete", 0, Ending::DeleteItself},
        {"window, destroyed and deleted by a nested loop", 0, Ending::DestroyAndRunALoop},
        {"dialog, delete", 1, Ending::DeleteItself},
        {"dialog, destroyed and deleted by a nested loop", 1, Ending::DestroyAndRunALoop},
        {"control, delete", 2, Ending::DeleteItself},
        {"control, destroyed and deleted by a nested loop", 2, Ending::DestroyAndRunALoop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.kind == 2) {
            OWL::TWindow parent(nullptr, "parent");
            auto* button = new GoneButton(&parent, c.ending);
            button->SetFlag(OWL::wfDeleteOnClose);
            ASSERT_TRUE(parent.Create());
            HWND control = button->GetHandle();
            ASSERT_NE(control, nullptr);
            DRAWITEMSTRUCT draw{};
            draw.CtlType = ODT_BUTTON;
            draw.hwndItem = control;
            EXPECT_EQ(parent.SendMessage(WM_DRAWITEM, 10, reinterpret_cast<LPARAM>(&draw)), TRUE);
            EXPECT_TRUE(FreedBlock::Deleted());
            EXPECT_EQ(FreedBlock::Touched(), 0u);
            EXPECT_FALSE(IsWindow(control));
            EXPECT_TRUE(parent.GetChildren().empty());
            continue;
        }
        OWL::TWindow* object = nullptr;
        if (c.kind == 0)
            object = new GoneWindow(c.ending);
        else
            object = new GoneDialog(c.ending);
        object->SetFlag(OWL::wfDeleteOnClose);
        ASSERT_TRUE(object->Create());
        HWND hwnd = object->GetHandle();
        SendMessageA(hwnd, WM_COMMAND, CM_GONE, 0);
        EXPECT_TRUE(FreedBlock::Deleted());
        EXPECT_EQ(FreedBlock::Touched(), 0u);
        EXPECT_FALSE(IsWindow(hwnd));
    }
}

}  // namespace
