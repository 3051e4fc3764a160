// The transfer records of the compose pages. Each is a plain structure whose fields follow the
// order of its page's transferring controls; the constructors take their first values from the
// client INI file, so the unattended path can build them without any page.
// They live beside the message builder because the builder reads them and must not depend on the
// application layer that hosts the pages.
#pragma once
#include <cstdint>

#include "KVClient/messages/TimeFormat.h"
#include "owl/TransferData.h"

// Recipients, subject, billing code and comments (page FaxParameters).
struct FaxParametersData {
    OWL::TListBoxData Recipients;  // list 1406: "Email: address" or "number, \"name\", \"company\""
    char FaxNumber[255];           // edit 1401
    char RecipientName[255];       // edit 1404
    char RecipientCompany[255];    // edit 1403
    char Subject[255];             // edit 1426
    char BillingCode[21];          // edit 1408
    char Comments[1000];           // edit 1400, line breaks as CR LF

    FaxParametersData();
};

// Priority and confirmation (page FaxOptions).
struct FaxOptionsData {
    char Priority[5];      // edit 1410, decimal 0..100
    uint16_t ConfirmSend;  // check box 1409
    uint16_t AttachFax;    // check box 1402

    FaxOptionsData();
};

// Cover-page choice (page FaxCoverPages): one radio group and the list of cover file names.
struct FaxCoverPagesData {
    OWL::TListBoxData CoverPages;  // list 1416, names relative to the cover directory
    uint16_t NoCoverPage;          // radio 1411
    uint16_t DefaultCoverPage;     // radio 1412
    uint16_t SpecificCoverPage;    // radio 1417

    FaxCoverPagesData();
};

// Send time (page FaxScheduler). The transfer covers the fields up to AmPm.
struct FaxSchedulerData {
    uint16_t SendNow;              // radio 1555
    uint16_t SendAt;               // radio 1554
    char Date[30];                 // calendar edit 1550
    OWL::TComboBoxData Hours;      // combo 1553
    OWL::TComboBoxData Minutes;    // combo 1551
    OWL::TComboBoxData AmPm;       // combo 1552 (members go in reverse: AmPm, Minutes, Hours)
    char Schedule[30];             // what the message carries; empty = as soon as possible
    TimeFormat Time;

    FaxSchedulerData();

    // Refills Hours, Minutes and AmPm for Time, entry 0 selected.
    void FillTimeLists();
};

// Attached documents (page FaxAttachments).
struct FaxAttachmentsData {
    OWL::TListBoxData Files;  // list 1500, full paths in list order
    char Path[255];           // edit 1501
    uint16_t ClientSidePrint; // check box 1429

    FaxAttachmentsData();
};
