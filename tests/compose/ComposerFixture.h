// A composer in this process over a fresh INI file: the sheet is built, hosted by a scripted host
// (each step runs once every waiting message has been handled) and driven with standard messages.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "KVClient/app/compose/ComposeApplication.h"
#include "KVClient/app/compose/FaxAttachments.h"
#include "KVClient/app/compose/FaxCoverPages.h"
#include "KVClient/app/compose/FaxOptions.h"
#include "KVClient/app/compose/FaxParameters.h"
#include "KVClient/app/compose/FaxScanning.h"
#include "KVClient/app/compose/FaxScheduler.h"
#include "KVClient/app/compose/FaxSheet.h"
#include "KVClient/res/resource.h"
#include "dialogs/DialogTestSupport.h"
#include "messages/SubmissionFixture.h"

namespace composetest {

using Step = dlgtest::ScriptedHost::Step;

class ComposerTest : public SubmissionFixture {
protected:
    void TearDown() override {
        DeleteFaxSheet();
        Composer = FaxSheetState{};
        ComposeApp().StartFiles().clear();
        ComposeApp().SetScanImagePath("");
        SubmissionFixture::TearDown();
    }

    // Builds the sheet, runs it through the steps; IDOK (sent), IDCANCEL or -2 (left open).
    int Run(std::vector<Step> steps, int startPage = kStartDefault, const char* recipient = nullptr) {
        BuildFaxSheet(recipient, startPage);
        if (beforeRun)
            beforeRun();
        dlgtest::ScriptedHost host(FaxSheet, std::move(steps));
        return host.Execute();
    }

    static HWND Item(UIDialog* page, int id) { return GetDlgItem(page->GetHandle(), id); }
    static void SetText(UIDialog* page, int id, const std::string& text) {
        SendMessageA(Item(page, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    static std::string Text(UIDialog* page, int id) {
        char text[2048] = "";
        GetWindowTextA(Item(page, id), text, sizeof text);
        return text;
    }
    // A click as the mouse gives it: a disabled button takes none (Wine's BM_CLICK would click it).
    static void Click(UIDialog* page, int id) {
        if (IsWindowEnabled(Item(page, id)))
            SendMessageA(Item(page, id), BM_CLICK, 0, 0);
    }
    static bool Enabled(UIDialog* page, int id) { return IsWindowEnabled(Item(page, id)) != FALSE; }
    static std::vector<std::string> ListEntries(UIDialog* page, int id) {
        std::vector<std::string> entries;
        const int count = static_cast<int>(SendMessageA(Item(page, id), LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[1024] = "";
            SendMessageA(Item(page, id), LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
            entries.push_back(text);
        }
        return entries;
    }
    // Types a fax recipient and presses Add.
    static void AddRecipient(const std::string& number, const std::string& name = "", const std::string& company = "") {
        SetText(Composer.Parameters, IDC_FAX_NUMBER, number);
        SetText(Composer.Parameters, IDC_RECIPIENT_NAME, name);
        SetText(Composer.Parameters, IDC_RECIPIENT_COMPANY, company);
        Click(Composer.Parameters, IDC_ADD_RECIPIENT);
    }
    static void Show(int slot) { FaxSheet->SelectPage(slot); }
    static void Send() { Click(FaxSheet->GetCurrentPage(), IDOK); }
    std::string Ini(const char* section, const char* key) {
        char value[2048];
        GetPrivateProfileStringA(section, key, "<missing>", value, sizeof value, ini_.c_str());
        return value;
    }

    // The application's link as the client installs it: drops on the host go to the pages.
    class DropLink : public UIApplicationLink {
    public:
        DropLink() { SetUIApplicationLink(this); }
        ~DropLink() override { SetUIApplicationLink(nullptr); }
        bool ShowHelp(int) override { return false; }
        bool DispatchComposeDrop(UIDialog* page, HDROP drop) override { return ::DispatchComposeDrop(page, drop); }
    };

    std::function<void()> beforeRun;
    dlgtest::MessageBoxCatcher boxes;
    DropLink link;
};

}  // namespace composetest
