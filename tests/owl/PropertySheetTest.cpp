/*
 * Runs property sheets and a wizard modally without a user, and checks the order of page
 * notifications, the record transfer and the result of Execute. Activating a page posts UM_DRIVE,
 * and its handler runs the step the test gave that page, which types text and presses buttons from
 * inside the sheet's loop. Pages log into one shared list, which a test clears first and compares
 * after Execute returns. A step has to press a closing button at some point, or Execute would not
 * return.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "owl/Application.h"
#include "owl/Controls.h"
#include "owl/PropertySheet.h"
#include "owl/OwlTestIds.h"

namespace {

constexpr UINT UM_DRIVE = WM_APP + 30;
std::vector<std::string> events;

struct TextRecord {
    char Text[32];
};
struct CheckRecord {
    uint16_t Checked;
};

// A page that logs its notifications and, once shown, runs the given step from a posted message.
class DrivenPage : public OWL::TPropertyPage {
public:
    DrivenPage(OWL::TPropertySheet* sheet, int id, const char* name, std::function<void(DrivenPage&)> step)
        : TPropertyPage(sheet, id), name_(name), step_(std::move(step)) {}
    int SetActive(PSHNOTIFY& info) override {
        events.push_back(name_ + " active");
        // Runs before the base class sees the activation, so the hook observes the controls as
        // they were when the notification arrived.
        if (onActive)
            onActive(*this);
        // Posted, not sent: the step runs from the message loop after SetActive has returned, so
        // its button presses do not land in the middle of the activation. A page that is activated
        // again gets its step again.
        PostMessage(UM_DRIVE);
        return TPropertyPage::SetActive(info);
    }
    int WizNext(PSHNOTIFY&) override {
        events.push_back(name_ + " next");
        // With nextRefusals at 1, the first call returns -1, which keeps the wizard on the page,
        // and the second returns 0 and lets it advance. The counter then goes below zero, which
        // still allows the move.
        return nextRefusals-- > 0 ? -1 : 0;
    }
    bool WizFinish(PSHNOTIFY&) override {
        events.push_back(name_ + " finish");
        return true;
    }
    int Apply(PSHNOTIFY& info) override {
        events.push_back(name_ + " apply");
        return TPropertyPage::Apply(info);
    }
    bool QueryCancel(PSHNOTIFY&) override {
        events.push_back(name_ + " query cancel");
        return true;
    }
    LRESULT EvDrive(WPARAM, LPARAM) {
        // A page may be given no step, and calling an empty std::function would throw.
        if (step_)
            step_(*this);
        return 0;
    }
    std::function<void(DrivenPage&)> onActive;
    int nextRefusals = 0;
    DECLARE_RESPONSE_TABLE(DrivenPage);

private:
    std::string name_;
    std::function<void(DrivenPage&)> step_;
};
DEFINE_RESPONSE_TABLE1(DrivenPage, OWL::TPropertyPage)
    EV_MESSAGE(UM_DRIVE, EvDrive),
END_RESPONSE_TABLE;

TEST(PropertySheets, OkAppliesAndTransfersTheShownPage) {
    events.clear();
    OWL::TApplication app;
    OWL::TPropertySheet sheet(nullptr, "Sheet", 0, false, PSH_NOAPPLYNOW);
    TextRecord text{};
    std::strcpy(text.Text, "start");
    CheckRecord check{1};
    DrivenPage first(&sheet, IDD_TEST_PAGE1, "first", [&](DrivenPage& p) {
        p.SendDlgItemMessage(IDC_P_EDIT, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("typed"));
        sheet.PressButton(PSBTN_OK);
    });
    // The limit equals the size of the record's field, so the edit's share of the transfer matches
    // TextRecord exactly.
    OWL::TEdit edit(&first, IDC_P_EDIT, sizeof text.Text);
    first.SetTransferBuffer(&text);
    DrivenPage second(&sheet, IDD_TEST_PAGE2, "second", nullptr);
    OWL::TCheckBox box(&second, IDC_P_CHECK);
    second.SetTransferBuffer(&check);
    EXPECT_EQ(sheet.GetPageCount(), 2);

    std::string shown;
    // Reads the edit during activation, so finding "start" proves the record was copied in before
    // the page became active.
    first.onActive = [&](DrivenPage&) { shown = edit.GetText(); };
    EXPECT_EQ(sheet.Execute(), IDOK);
    EXPECT_EQ(sheet.GetHandle(), nullptr);
    EXPECT_EQ(shown, "start");
    EXPECT_STREQ(text.Text, "typed");
    EXPECT_EQ(check.Checked, 1) << "a page never shown keeps its record";
    // The second page is never shown, so it logs neither an activation nor an apply.
    const std::vector<std::string> expected{"first active", "first apply"};
    EXPECT_EQ(events, expected);
}

TEST(PropertySheets, WizardDrivenToItsEnd) {
    events.clear();
    OWL::TApplication app;
    OWL::TPropertySheet wizard(nullptr, "Wizard", 0, true, PSH_NOAPPLYNOW);
    TextRecord text{};
    DrivenPage first(&wizard, IDD_TEST_PAGE1, "first", [&](DrivenPage& p) {
        p.SendDlgItemMessage(IDC_P_EDIT, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("path"));
        wizard.PressButton(PSBTN_NEXT);  // refused: the wizard stays on the page
        wizard.PressButton(PSBTN_NEXT);
    });
    first.nextRefusals = 1;
    // Next has to be enabled while the page becomes active, before the posted step presses it.
    first.onActive = [&](DrivenPage&) { wizard.SetWizButtons(PSWIZB_NEXT); };
    OWL::TEdit edit(&first, IDC_P_EDIT, sizeof text.Text);
    first.SetTransferBuffer(&text);
    DrivenPage second(&wizard, IDD_TEST_PAGE2, "second", [&](DrivenPage&) { wizard.PressButton(PSBTN_FINISH); });
    second.onActive = [&](DrivenPage&) {
        wizard.SetWizButtons(PSWIZB_BACK | PSWIZB_FINISH);
        wizard.SetFinishText("Done");
    };
    EXPECT_EQ(wizard.Execute(), IDOK);
    EXPECT_STREQ(text.Text, "path");
    // No apply is logged in a wizard run, so the text found in the record did not get there
    // through the Apply notification. The two "first next" entries are the refused press and the
    // accepted one.
    const std::vector<std::string> expected{"first active", "first next", "first next", "second active",
                                            "second finish"};
    EXPECT_EQ(events, expected);
}

TEST(PropertySheets, CancelEndsWithCancel) {
    events.clear();
    OWL::TPropertySheet sheet(nullptr, "Sheet", 0, false, PSH_NOAPPLYNOW);
    DrivenPage first(&sheet, IDD_TEST_PAGE1, "first", [&](DrivenPage&) { sheet.PressButton(PSBTN_CANCEL); });
    EXPECT_EQ(sheet.Execute(), IDCANCEL);
    // Cancelling asks the page through QueryCancel, whose true result lets the sheet close, and no
    // apply follows.
    EXPECT_EQ(events, (std::vector<std::string>{"first active", "first query cancel"}));
}

}  // namespace
