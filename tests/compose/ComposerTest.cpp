// The composer in process: the Send rule, validation and save of the pages, the recipient limit,
// drops, start pages and the attachment list.
#include "ComposerFixture.h"

#include <shlobj.h>
#include "KVClient/dialogs/PageMessages.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/ScopedHandle.h"

using namespace composetest;

namespace {

// A drop as the shell makes it: a DROPFILES block with the paths, freed by whoever finishes it.
HDROP MakeDrop(const std::vector<std::string>& paths) {
    // Each path ends in a null character and one more null ends the list, which is how the reader
    // of the block knows where to stop.
    std::string list;
    for (const std::string& path : paths)
        list += path + '\0';
    list += '\0';
    // The zeroed block leaves the drop point and the other header fields at 0, so only the offset
    // and the character width need setting.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + list.size());
    auto* files = static_cast<DROPFILES*>(GlobalLock(memory));
    // The offset counts from the start of the block, so the list has to be copied directly behind
    // the header. With fWide off, the paths are read as single-byte text.
    files->pFiles = sizeof(DROPFILES);
    files->fWide = FALSE;
    memcpy(reinterpret_cast<char*>(files) + sizeof(DROPFILES), list.data(), list.size());
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

std::string Res(UINT id) { return LoadResString(id); }

// A recipient is needed in each case, and content can be an attachment, a scanned image or a cover
// page. A cover page that was never shown counts as content even when the settings say "no cover";
// that choice takes effect once the page has been shown.
TEST_F(ComposerTest, SendIsEnabledExactlyWhenTheFaxHasARecipientAndSomeContent) {
    const std::string document = MakeFile(root_ + "\\doc.txt", 10);
    const std::string image = MakeFile(root_ + "\\scan.tif", 10);
    struct Case {
        const char* name;
        bool showCover;
        bool noCover;
        bool attachment;
        bool scanImage;
        bool recipient;
        bool expected;
    } cases[] = {
        {"no cover, nothing else", true, true, false, false, true, false},
        {"no cover with an attachment", true, true, true, false, true, true},
        {"no cover with a scanned image", true, true, false, true, true, true},
        {"server cover alone", true, false, false, false, true, true},
        {"cover page never shown", false, true, false, false, true, true},
        {"no recipient", true, false, true, true, false, false},
        {"no recipient, cover never shown", false, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        // The two settings are written as opposites, so each row starts from one clear choice.
        // They and the image path are in place before Run builds the sheet.
        Put("FaxParms", "NoCoverPage", c.noCover ? "Yes" : "No");
        Put("FaxParms", "DefaultCoverPage", c.noCover ? "No" : "Yes");
        ComposeApp().SetScanImagePath(c.scanImage ? image : "");
        // Both results start as the wrong answer, so a row whose second step never runs fails
        // instead of passing by accident.
        bool sendEnabled = !c.expected;
        bool canSend = !c.expected;
        // Run calls this after building the sheet and before hosting it, when the attachments page
        // object exists and its record can be filled without going through the page's controls.
        beforeRun = [&] {
            if (c.attachment)
                Composer.Attachments->Data().Files.AddString(document);
        };
        Run({[&](auto&) {
                 if (c.recipient)
                     AddRecipient("555-0100");
                 if (c.showCover)
                     Show(kSlotCoverPages);
             },
             [&](auto&) {
                 // Read in a step of its own, after the messages caused by the first step have
                 // been handled. The rule and the button on the current page are compared
                 // separately, since the button could lag behind the rule.
                 canSend = CanSendFax();
                 sendEnabled = Enabled(FaxSheet->GetCurrentPage(), IDOK);
             }});
        EXPECT_EQ(c.expected, canSend) << c.name;
        EXPECT_EQ(c.expected, sendEnabled) << c.name;
        // The sheet outlives Run, so it is deleted here to let the next row build one from its own
        // settings.
        DeleteFaxSheet();
    }
}

// Follows one fax from the controls into the page records and on into the INI file. Sending saves
// pages that were shown and leaves the settings of the others alone, which is why the options page
// is opened and the cover page is not.
TEST_F(ComposerTest, SendValidatesAndSavesTheShownPagesIntoTheirRecords) {
    Put("FaxParms", "SaveSettings", "Yes");
    // A value the composer would not produce by itself, so any save of the cover page would show
    // as a change.
    Put("FaxParms", "LastCoverPage", "marker");
    Put("Personal", "BillingCode", "OLD-CODE");
    const int result = Run({[](auto&) {
                                AddRecipient("555-1234", "Dr. Smith", "");
                                AddRecipient("555-1234", "Dr. Smith", "");  // the same entry again
                                AddRecipient("03-5555", "Hanako", "Acme.Inc");
                                SetText(Composer.Parameters, IDC_FAX_SUBJECT, "Quarterly report");
                                SetText(Composer.Parameters, IDC_BILLING_CODE, "FAX-42");
                                SetText(Composer.Parameters, IDC_FAX_COMMENTS, "first line\r\nsecond line");
                                Show(kSlotOptions);
                            },
                            [](auto&) {
                                SetText(Composer.Options, IDC_PRIORITY, "150");
                                Click(Composer.Options, IDC_CONFIRM_SEND);
                                // Send presses the button of the page in front, here the options
                                // page; the parameters page is validated and saved all the same.
                                Send();
                            }});
    ASSERT_EQ(IDOK, result);
    // The records can still be read after the host has ended, because the sheet and its pages stay
    // until DeleteFaxSheet.
    const FaxParametersData& parameters = Composer.Parameters->Data();
    EXPECT_EQ((std::vector<std::string>{"03-5555, \"Hanako\", \"Acme.Inc\"", "555-1234, \"Dr. Smith\", \"\""}),
              parameters.Recipients.Strings)
        << "sorted, once each, the list keeps the period";
    EXPECT_STREQ("Quarterly report", parameters.Subject);
    // A line break is kept as "%e", since an INI value has to stay on one line; the same form is
    // in the record and in the file.
    EXPECT_STREQ("first line%esecond line", parameters.Comments);
    EXPECT_STREQ("FAX-42", parameters.BillingCode);
    EXPECT_STREQ("Hanako", parameters.RecipientName);
    EXPECT_STREQ("Acme Inc", parameters.RecipientCompany);
    // The typed 150 lies outside 0 to 100, so the record and the remembered setting both get 50.
    EXPECT_STREQ("50", Composer.Options->Data().Priority);
    EXPECT_EQ(1, Composer.Options->Data().ConfirmSend);
    // What the pages remembered: the remembered name has a blank for the period; the billing
    // code is the fax's until the working window writes the earlier one back.
    EXPECT_EQ("Acme Inc", Ini("FaxParms", "LastRecipientCompany"));
    EXPECT_EQ("first line%esecond line", Ini("FaxParms", "LastComments"));
    EXPECT_EQ("", Ini("FaxParms", "LastFaxSubject")) << "SaveSubject is off";
    EXPECT_EQ("FAX-42", Ini("Personal", "BillingCode"));
    EXPECT_STREQ("OLD-CODE", Composer.PendingBillingCode);
    EXPECT_EQ("50", Ini("FaxParms", "LastPriority"));
    EXPECT_EQ("marker", Ini("FaxParms", "LastCoverPage")) << "the cover page was never shown, so not saved";
    EXPECT_EQ("", std::string(Composer.Scheduler->Data().Schedule)) << "never shown: send now";
}

// With SaveSettings off, sending still writes to the INI file: it replaces the remembered values
// with defaults, while the records keep what was entered for this fax. All three pages involved
// are shown, because a page that was never shown is not saved.
TEST_F(ComposerTest, WithoutSaveSettingsSendStoresTheDefaults) {
    Put("FaxParms", "SaveSettings", "No");
    Put("FaxParms", "LastFaxNumber", "999");
    const int result = Run({[](auto&) {
                                AddRecipient("555-1234", "Someone", "");
                                Show(kSlotCoverPages);
                            },
                            [](auto&) { Show(kSlotOptions); },
                            [](auto&) {
                                SetText(Composer.Options, IDC_PRIORITY, "10");
                                Send();
                            }});
    ASSERT_EQ(IDOK, result);
    // Ini returns "<missing>" for an absent key, so an empty result means the key is there with an
    // empty value, and the 999 from before is gone.
    EXPECT_EQ("", Ini("FaxParms", "LastFaxNumber"));
    EXPECT_EQ("", Ini("FaxParms", "LastRecipientName"));
    EXPECT_EQ("", Ini("FaxParms", "LastPriority"));
    EXPECT_EQ("No", Ini("FaxParms", "NoCoverPage"));
    EXPECT_EQ("Yes", Ini("FaxParms", "DefaultCoverPage"));
    EXPECT_EQ("", Ini("FaxParms", "LastCoverPage"));
    EXPECT_STREQ("10", Composer.Options->Data().Priority) << "the record keeps the fax's own value";
}

// Each row fills the composer, presses Send and expects one message, with the page at fault in
// front. The schedule page gives the same message for a missing date and for one that does not
// fit: the long date alone has 30 characters, one more than the schedule field holds.
TEST_F(ComposerTest, ValidationFailuresKeepTheComposerOpenOnThePageWithItsMessage) {
    struct Case {
        const char* name;
        std::function<void()> fill;
        UINT message;
        int slot;
    };
    std::vector<Case> cases = {
        {"no recipient", [] {}, IDS_NO_RECIPIENT, kSlotParameters},
        {"a time without a date",
         [] {
             AddRecipient("555-0101");
             Show(kSlotScheduler);
             Click(Composer.Scheduler, IDC_SEND_AT);
         },
         IDS_SCHEDULE_DATE_NEEDED, kSlotScheduler},
        {"a date too long for the schedule",
         [] {
             AddRecipient("555-0101");
             Show(kSlotScheduler);
             Click(Composer.Scheduler, IDC_SEND_AT);
             SetText(Composer.Scheduler, IDC_SCHEDULE_DATE, "12/24/2026 and some more words");
         },
         IDS_SCHEDULE_DATE_NEEDED, kSlotScheduler},
    };
    cases.push_back({"a chosen cover page whose path is longer than the cover page's path field",
                     [this] {
                         // A 244-character name, and a path of 275 characters where the folder allows it.
                         const size_t nameLength = std::min<size_t>(244, 275 - covers_.size());
                         // The length includes the four characters of ".cpe". With a cover folder
                         // of 40 characters the name gets 235, for a path of 275; with a folder of
                         // 31 or fewer it stops at 244, within the 255 a file name may have.
                         const std::string name = std::string(nameLength - 4, 'c') + ".cpe";
                         // The prefix lifts the usual MAX_PATH limit of 260 and works for this
                         // only with the wide CreateFileW. Copying the path character by character
                         // into the wide string is right for plain ASCII paths.
                         const std::string path = "\\\\?\\" + covers_ + name;
                         std::wstring wide(path.begin(), path.end());
                         ScopedKernelHandle file(CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                             FILE_ATTRIBUTE_NORMAL, nullptr));
                         // A failed assertion leaves only this lambda, so the row goes on without
                         // the long file and the checks after Run report it too.
                         ASSERT_TRUE(file);
                         AddRecipient("555-0101");
                         Show(kSlotCoverPages);
                         Click(Composer.CoverPages, IDC_SPECIFIC_COVER);
                     },
                     IDS_COVER_PATH_TOO_LONG, kSlotCoverPages});
    for (const Case& c : cases) {
        // The list of caught boxes is shared by all runs, so it is emptied to let the count below
        // belong to this row alone.
        dlgtest::MessageBoxCatcher::Boxes().clear();
        UIDialog* current = nullptr;
        // The second step posts IDOK instead of sending it, so validation runs from the message
        // loop after the step has returned. The third step then sees the page that validation left
        // in front.
        const int result = Run({[&](auto&) { c.fill(); },
                                [](auto&) { FaxSheet->GetCurrentPage()->PostMessage(WM_COMMAND, IDOK); },
                                [&](auto&) { current = FaxSheet->GetCurrentPage(); }});
        // Run gives -2 when the steps are used up and neither Send nor Cancel closed the composer.
        EXPECT_EQ(-2, result) << c.name << ": still open";
        // Stops the test when there is no box, because the next check reads the first one.
        ASSERT_EQ(1u, dlgtest::MessageBoxCatcher::Boxes().size()) << c.name;
        EXPECT_EQ(Res(c.message), dlgtest::MessageBoxCatcher::Boxes()[0].text) << c.name;
        EXPECT_EQ(FaxSheet->Pages()[c.slot].page, current) << c.name;
        DeleteFaxSheet();
    }
}

// The hour is chosen on a 24-hour clock but stored in 12-hour form: 17 and 05 become "05:05 PM",
// as ScheduleText writes it.
TEST_F(ComposerTest, AChosenDateAndTimeBecomeTheScheduleText) {
    const int result = Run({[](auto&) {
                                AddRecipient("555-0101");
                                Show(kSlotScheduler);
                            },
                            [](auto&) {
                                Click(Composer.Scheduler, IDC_SEND_AT);
                                SetText(Composer.Scheduler, IDC_SCHEDULE_DATE, "12/24/2026");
                                SetText(Composer.Scheduler, IDC_SCHEDULE_HOURS, "17");
                                SetText(Composer.Scheduler, IDC_SCHEDULE_MINUTES, "05");
                                Send();
                            }});
    ASSERT_EQ(IDOK, result);
    // The test locale's clock runs to 24 hours.
    EXPECT_STREQ("12/24/2026 05:05 PM", Composer.Scheduler->Data().Schedule);
}

// The warning comes each time the list reaches the limit, not on each attempt to go past it.
// Removing an entry allows adding again, and filling the list once more warns again.
TEST_F(ComposerTest, TheRecipientLimitWarnsOnceAndDisablesAdding) {
    Put("Limits", "MaxRcptsPerMessage", "2");
    std::vector<size_t> boxCounts;
    std::vector<bool> addEnabled;
    // Notes the number of boxes so far, not since the last call. The flag is true only when both
    // ways of adding a recipient are enabled.
    auto note = [&] {
        boxCounts.push_back(dlgtest::MessageBoxCatcher::Boxes().size());
        addEnabled.push_back(Enabled(Composer.Parameters, IDC_ADD_RECIPIENT) &&
                             Enabled(Composer.Parameters, IDC_EMAIL_RECIPIENT));
    };
    Run({[&](auto&) {
             AddRecipient("555-0001");
             note();
             AddRecipient("555-0002");
             note();
             AddRecipient("555-0003");  // the button is disabled: nothing happens
             note();
             // Selects the first entry of the multiple-selection list; removal works on the
             // selection.
             SendMessageA(Item(Composer.Parameters, IDC_RECIPIENT_LIST), LB_SETSEL, TRUE, 0);
             Click(Composer.Parameters, IDC_REMOVE_RECIPIENTS);
             note();
             AddRecipient("555-0004");
             note();
         },
         [](auto&) {}});
    // With a limit of 2: one entry, no box; the second entry, one box; the refused third and the
    // removal add none; the refill brings the second box. The flags below follow the same five
    // moments.
    EXPECT_EQ((std::vector<size_t>{0, 1, 1, 1, 2}), boxCounts);
    EXPECT_EQ((std::vector<bool>{true, false, false, true, false}), addEnabled);
    ASSERT_FALSE(dlgtest::MessageBoxCatcher::Boxes().empty());
    EXPECT_EQ(Res(IDS_RECIPIENT_LIMIT), dlgtest::MessageBoxCatcher::Boxes()[0].text);
}

// Drops go to the host window and reach the pages through the fixture's application link. The
// files are attached under either setting; SwitchToAttachTab only decides whether the attachments
// page comes to the front.
TEST_F(ComposerTest, DroppedFilesGoToTheAttachmentsAndItsPageWhenAsked) {
    const std::string one = MakeFile(root_ + "\\one.pdf", 5);
    const std::string two = MakeFile(root_ + "\\two.doc", 5);
    const std::string folder = root_ + "\\a folder";
    CreateDirectoryA(folder.c_str(), nullptr);
    for (const bool switchPage : {true, false}) {
        Put("FaxParms", "SwitchToAttachTab", switchPage ? "Yes" : "No");
        UIDialog* current = nullptr;
        std::vector<std::string> listed;
        // Each drop needs a new block, because the receiver frees it. The folder sits between the
        // two files to show that skipping it does not end the reading of the list.
        Run({[&](auto& host) { host.SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({one, folder, two}))); },
             [&](auto& host) {
                 // Taken before Show changes the page, so it is the page that the first drop left
                 // in front.
                 current = FaxSheet->GetCurrentPage();
                 host.SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({two})));  // already attached
                 Show(kSlotAttachments);
             },
             [&](auto&) { listed = ListEntries(Composer.Attachments, IDC_ATTACHMENT_LIST); }});
        // The casts give both branches the common base type; pointers to two different page
        // classes could not be combined in one conditional expression.
        const UIDialog* expectedPage = switchPage ? static_cast<UIDialog*>(Composer.Attachments)
                                                  : static_cast<UIDialog*>(Composer.Parameters);
        EXPECT_EQ(expectedPage, current) << "SwitchToAttachTab " << switchPage;
        EXPECT_EQ((std::vector<std::string>{one, two}), listed) << "no folder, no second copy";
        // The list on screen and the record are checked separately, since the record is what the
        // page hands on.
        EXPECT_EQ((std::vector<std::string>{one, two}), Composer.Attachments->Data().Files.Strings);
        DeleteFaxSheet();
    }
}

// A start code that names no page, here 7, falls back to the parameters page just as the default
// does.
TEST_F(ComposerTest, TheStartCodeChoosesTheFirstPage) {
    struct Case {
        int code;
        int slot;
    } cases[] = {{kStartDefault, kSlotParameters}, {kStartScanning, kSlotScanning},
                 {kStartAttachments, kSlotAttachments}, {7, kSlotParameters}};
    for (const Case& c : cases) {
        UIDialog* current = nullptr;
        Run({[&](auto&) { current = FaxSheet->GetCurrentPage(); }}, c.code);
        EXPECT_EQ(FaxSheet->Pages()[c.slot].page, current) << c.code;
        DeleteFaxSheet();
    }
}

// Two files in the temporary folder differ only in how they are named. Both leave the list, but
// only the one with the client's "KVX" name is deleted from disk.
TEST_F(ComposerTest, RemovingAnAttachmentDeletesOnlyTheClientsOwnFile) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // The process id in the name keeps test processes running at the same time from touching each
    // other's files.
    const std::string own = MakeFile(std::string(temp) + "KVX" + std::to_string(GetCurrentProcessId()) + ".TIF", 8);
    // The user's own document, in the same folder but not named as the client names its files.
    const std::string users = MakeFile(std::string(temp) + "report" + std::to_string(GetCurrentProcessId()) + ".TIF", 8);
    std::vector<std::string> left;
    Run({[&](auto&) {
             Show(kSlotAttachments);
             Composer.Attachments->AddFile(own.c_str());
             Composer.Attachments->AddFile(users.c_str());
         },
         [&](auto&) {
             // Index -1 selects all entries, so one key press removes both files.
             SendMessageA(Item(Composer.Attachments, IDC_ATTACHMENT_LIST), LB_SETSEL, TRUE, -1);
             // The Delete key in the list, as the application's message filter routes it.
             SetFocus(Item(Composer.Attachments, IDC_ATTACHMENT_LIST));
             EXPECT_TRUE(ComposeDeleteKey(GetFocus()));
         },
         [&](auto&) { left = ListEntries(Composer.Attachments, IDC_ATTACHMENT_LIST); }});
    EXPECT_TRUE(left.empty());
    EXPECT_TRUE(Composer.Attachments->Data().Files.Strings.empty());
    // Invalid attributes are taken to mean that the file no longer exists.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(own.c_str())) << "the client's own file is deleted";
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(users.c_str())) << "a user's file only leaves the list";
    // Clears up whatever the checks found; deleting a file that is already gone just fails without
    // harm.
    DeleteFileA(own.c_str());
    DeleteFileA(users.c_str());
}

// ComposeDeleteKey answers whether it used the key. For the fax number field it returns false and
// leaves the recipient list alone, so the key can still delete text there; for the list it removes
// the selected entry.
TEST_F(ComposerTest, TheDeleteKeyInTheRecipientListRemovesTheSelection) {
    std::vector<std::string> left;
    // Starts as true, so the check below fails if the first step never runs.
    bool otherFocus = true;
    Run({[&](auto&) {
             AddRecipient("555-0001");
             AddRecipient("555-0002");
             SendMessageA(Item(Composer.Parameters, IDC_RECIPIENT_LIST), LB_SETSEL, TRUE, 0);
             otherFocus = ComposeDeleteKey(Item(Composer.Parameters, IDC_FAX_NUMBER));
             EXPECT_TRUE(ComposeDeleteKey(Item(Composer.Parameters, IDC_RECIPIENT_LIST)));
         },
         [&](auto&) { left = ListEntries(Composer.Parameters, IDC_RECIPIENT_LIST); }});
    EXPECT_FALSE(otherFocus) << "the key elsewhere is the edit's own";
    EXPECT_EQ((std::vector<std::string>{"555-0002, \"\", \"\""}), left);
}

TEST_F(ComposerTest, AnInitialAddressAndViewerRecordsJoinTheList) {
    std::vector<std::string> listed;
    Run({[&](auto&) {
             Composer.Parameters->AddContactRecord("555-7000, \"Viewer\", \"Co\"");
             Composer.Parameters->AddContactRecord("555-7000, \"Viewer\"");  // begins an entry: dropped
             Composer.Parameters->AddContactRecord("Email: b@example.com\r\nEmail: c@example.com");
         },
         [&](auto&) { listed = ListEntries(Composer.Parameters, IDC_RECIPIENT_LIST); }},
        kStartDefault, "scan@example.com");
    EXPECT_EQ((std::vector<std::string>{"555-7000, \"Viewer\", \"Co\"", "Email: b@example.com",
                                        "Email: scan@example.com"}),
              listed);
}

}  // namespace
