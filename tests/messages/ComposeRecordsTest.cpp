/*
 * Checks what the compose records hold right after construction, and how the scheduler fills its
 * time lists. The first two tests run on the submission fixture: values are stored with Put, then
 * a ComposeRecords is built and its fields are read. Put must come before the construction, since
 * nothing is called on the records afterwards to load them. The list test needs no stored settings
 * and fills a FaxSchedulerData directly.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "messages/SubmissionFixture.h"

namespace {

using ComposeRecordDefaults = SubmissionFixture;

// Nothing is stored here, so each value is the fallback. Not all are empty or zero: the billing
// code is the literal text "<Default>", and the default cover page, client-side printing and
// sending now start switched on.
TEST_F(ComposeRecordDefaults, FileWithoutFaxParmsGivesTheDefaults) {
    ComposeRecords r;
    EXPECT_TRUE(r.parameters.Recipients.Strings.empty());
    EXPECT_STREQ(r.parameters.FaxNumber, "");
    EXPECT_STREQ(r.parameters.RecipientName, "");
    EXPECT_STREQ(r.parameters.RecipientCompany, "");
    EXPECT_STREQ(r.parameters.Subject, "");
    EXPECT_STREQ(r.parameters.BillingCode, "<Default>");
    EXPECT_STREQ(r.parameters.Comments, "");
    EXPECT_STREQ(r.options.Priority, "50");
    EXPECT_EQ(r.options.ConfirmSend, 0);
    EXPECT_EQ(r.options.AttachFax, 0);
    EXPECT_EQ(r.coverPages.NoCoverPage, 0);
    EXPECT_EQ(r.coverPages.DefaultCoverPage, 1);
    EXPECT_EQ(r.coverPages.SpecificCoverPage, 0);
    EXPECT_TRUE(r.coverPages.CoverPages.Strings.empty());
    EXPECT_EQ(r.attachments.ClientSidePrint, 1);
    EXPECT_STREQ(r.attachments.Path, "");
    EXPECT_EQ(r.scheduler.SendNow, 1);
    EXPECT_EQ(r.scheduler.SendAt, 0);
    EXPECT_STREQ(r.scheduler.Date, "");
    EXPECT_STREQ(r.scheduler.Schedule, "");
}

TEST_F(ComposeRecordDefaults, StoredValuesAreTakenOver) {
    Put("FaxParms", "LastFaxNumber", "03-1234");
    Put("FaxParms", "LastFaxSubject", "Offer");
    // Both spellings, "%e" and "%E", stand for a line break and come back as CR LF.
    Put("FaxParms", "LastComments", "one%etwo%Ethree");
    Put("FaxParms", "LastPriority", "75");
    Put("FaxParms", "ConfirmSend", "yes");
    Put("FaxParms", "SpecificCoverPage", "Y");
    // This flag and ClientSidePrint are 1 by default, so only a stored "no" that is really read
    // can turn them to 0.
    Put("FaxParms", "DefaultCoverPage", "No");
    Put("FaxParms", "ClientSidePrint", "no");
    // The billing code comes from the "Personal" section, unlike the other values; of these 26
    // letters the first 19, up to S, are kept.
    Put("Personal", "BillingCode", "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    ComposeRecords r;
    EXPECT_STREQ(r.parameters.FaxNumber, "03-1234");
    EXPECT_STREQ(r.parameters.Subject, "Offer");
    EXPECT_STREQ(r.parameters.Comments, "one\r\ntwo\r\nthree");
    EXPECT_STREQ(r.parameters.BillingCode, "ABCDEFGHIJKLMNOPQRS") << "cut to 19 characters";
    EXPECT_STREQ(r.options.Priority, "75");
    EXPECT_EQ(r.options.ConfirmSend, 1);
    EXPECT_EQ(r.coverPages.SpecificCoverPage, 1);
    EXPECT_EQ(r.coverPages.DefaultCoverPage, 0);
    EXPECT_EQ(r.attachments.ClientSidePrint, 0);
}

TEST(FaxSchedulerLists, HoursFollowTheLocaleKind) {
    static const struct {
        const char* name;
        uint8_t twelveHour;
        size_t hours;
        const char* first;
        const char* last;
        size_t ampm;
    } cases[] = {
        {"24-hour locale", 0, 24, "00", "23", 0},
        {"12-hour locale", 1, 12, "01", "12", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaxSchedulerData s;
        s.Time.TwelveHour = c.twelveHour;
        // Both texts are set for the 24-hour row too, so its empty AM/PM list depends on the
        // locale kind and not on missing texts.
        std::strcpy(s.Time.AmText, "AM");
        std::strcpy(s.Time.PmText, "PM");
        s.FillTimeLists();
        ASSERT_EQ(s.Hours.Strings.size(), c.hours);
        EXPECT_EQ(s.Hours.Strings.front(), c.first);
        EXPECT_EQ(s.Hours.Strings.back(), c.last);
        EXPECT_EQ(s.Hours.SelIndex, 0);
        // Minutes go in steps of five, "00" to "55", which makes 12 entries under either locale
        // kind.
        ASSERT_EQ(s.Minutes.Strings.size(), 12u);
        EXPECT_EQ(s.Minutes.Strings[1], "05");
        EXPECT_EQ(s.Minutes.Strings.back(), "55");
        EXPECT_EQ(s.Minutes.SelIndex, 0);
        EXPECT_EQ(s.AmPm.Strings.size(), c.ampm);
        // An empty list has no selection, marked by -1; a filled one starts at its first entry.
        EXPECT_EQ(s.AmPm.SelIndex, c.ampm ? 0 : -1);
    }
}

}  // namespace
