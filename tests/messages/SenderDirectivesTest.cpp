/*
 * Checks the sender lines of a fax message, first as text built straight from a PersonalInfo
 * record, then inside a queued message. The first test compares the complete text, which fixes
 * order, line ends and left-out lines alike. The second goes through BuildFaxMessage and looks for
 * one unbroken run of lines in the queue file.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "KVClient/messages/SenderDirectives.h"
#include "messages/SubmissionFixture.h"

namespace {

TEST(SenderDirectives, LinesInTheirOrderAndOnlyWhenSet) {
    PersonalInfo info{};
    std::strcpy(info.Email, "me@example.com");
    std::strcpy(info.BillingCode, "<Default>");
    std::string minimal;
    // The record is zeroed, so the other fields are empty, and neither they nor the empty password
    // may produce a line.
    SenderDirectivesText(info, "", minimal);
    EXPECT_EQ(minimal, "FROMLINE: me@example.com\r\nBILLINGCODE: <Default>\r\n");

    info.ZipCity = 1;
    std::strcpy(info.RealName, "Taro");
    std::strcpy(info.Street1, "1-2-3 Ginza");
    std::strcpy(info.Street2, "Bldg 4");
    std::strcpy(info.City, "Chuo");
    std::strcpy(info.State, "Tokyo");
    std::strcpy(info.ZIP, "104-0061");
    std::strcpy(info.Company, "Dovre");
    std::strcpy(info.HomePhone, "03-1");
    std::strcpy(info.HomeFax, "03-2");
    std::strcpy(info.BusinessPhone, "03-3");
    // CR and LF each become one space, so the rest of the value cannot open a FAXNUMBER line.
    std::strcpy(info.BusinessFax, "03-4\r\nFAXNUMBER: 1");
    // The password line comes from the argument alone; this field must stay out of the text.
    std::strcpy(info.FaxPassword, "not this one");
    std::string full;
    SenderDirectivesText(info, "s3cret", full);
    EXPECT_EQ(full,
              "FROMLINE: me@example.com\r\nBILLINGCODE: <Default>\r\nFAXPASSWORD: s3cret\r\nFROMNAME: Taro\r\n"
              "STREET1: 1-2-3 Ginza\r\nSTREET2: Bldg 4\r\nCITY: Chuo\r\nSTATE: Tokyo\r\nZIP: 104-0061\r\n"
              "FROMCOMPANY: Dovre\r\nHOMEPHONE: 03-1\r\nHOMEFAX: 03-2\r\nBUSPHONE: 03-3\r\n"
              "BUSFAX: 03-4  FAXNUMBER: 1\r\nZIPCITY: TRUE\r\n");
}

using SenderFromSettings = SubmissionFixture;

TEST_F(SenderFromSettings, PasswordComesFromTheStoreAndTwoBillingCodesStand) {
    store_->SetFaxPassword("pw");
    Put("Personal", "BillingCode", "P-1");
    ComposeRecords r;
    std::strcpy(r.parameters.BillingCode, "X-9");
    r.parameters.Recipients.AddString("1, \"\", \"\"");
    ASSERT_TRUE(r.Build());
    const std::string m = Queued("FXG000000001.MSG");
    // P-1 comes from the settings and X-9 from the compose record: the second line follows the
    // first instead of replacing it.
    EXPECT_NE(m.find("FROMLINE: taro@example.com\r\nBILLINGCODE: P-1\r\nFAXPASSWORD: pw\r\nFROMNAME: Taro Yamada\r\n"
                     "BILLINGCODE: X-9\r\n"),
              std::string::npos);
}

}  // namespace
