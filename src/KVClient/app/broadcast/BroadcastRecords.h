// The transfer records of the broadcast wizard's pages. Each record's fields follow the page's
// transfer controls in creation order (edits as char arrays of their text limit, check boxes as
// 16-bit words, the cover list as the toolkit's list-box data). The working window owns one set
// per wizard run and reads it after the wizard has closed.
#pragma once
#include <cstdint>

#include "owl/TransferData.h"

// Page 1: the recipient source.
struct BroadcastSourceData {
    char SourcePath[256] = "";
    char Sample[5001] = "";
};

// Page 2: the fax image, or a broadcast of the cover page only.
struct BroadcastImageData {
    char Image[256] = "";
    uint16_t CoverOnly = 0;
};

// Page 3: the cover page with its subject and comments.
struct BroadcastCoverData {
    OWL::TListBoxData CoverPages;
    uint16_t NoCoverPage = 0;
    char Subject[256] = "";
    char Comments[1000] = "";
};

// Page 5: sender, priority and billing code.
struct BroadcastSenderData {
    char SenderName[257] = "";
    char SenderEmail[257] = "";
    char Priority[4] = "80";
    char BillingCode[50] = "<Default>";
};

// The four records of one wizard run.
struct BroadcastRecords {
    BroadcastSourceData Source;
    BroadcastImageData Image;
    BroadcastCoverData Cover;
    BroadcastSenderData Sender;
};
