// Resource ids of cover pages: the preview's texts.
#pragma once

#define IDS_COVER_NEEDS_FAX_PRINTER 20060
#define IDS_COVER_FAX_PRINTER_WHERE 20061
#define IDS_COVER_UAC_NOTE 20062
#define IDS_COVER_UNREADABLE 20069
