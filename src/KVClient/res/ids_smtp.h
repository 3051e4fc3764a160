// Resource ids of the SMTP session.
#pragma once

// Commands (the dialogue's states are the ids of the last command sent)
#define IDS_SMTP_HELO               8828
#define IDS_SMTP_MAIL               8829
#define IDS_SMTP_RCPT               8830
#define IDS_SMTP_DATA               8831
#define IDS_SMTP_QUIT               8832
#define IDS_SMTP_UNEXPECTED         8834
#define IDS_SMTP_EHLO               8854

// Transcript lines
#define IDS_SMTP_SUCCESS            8838
#define IDS_SMTP_FAILURE            8839
#define IDS_SMTP_SENDING            8841
#define IDS_SMTP_TIMED_OUT          8842

// Delivery-failure notice and the end of a run
#define IDS_SMTP_NOTICE_HEAD        8935
#define IDS_SMTP_NOTICE_TAIL        8936
#define IDS_SMTP_NOTICE_CAPTION     8937
#define IDS_SMTP_NOTICE_WAITING     8963
#define IDS_SMTP_TRANSFERRED        8938
#define IDS_SMTP_DISCONNECT_ASK     8040
#define IDS_PROGRAM_QUESTION        20070

// Dialogue states that are not commands of the string table
#define SMTP_STATE_AUTH_USER        8798
#define SMTP_STATE_AUTH             8799
#define SMTP_STATE_STARTTLS         8797
