// Resource ids of the queue claim's failure notice (transport layer).
#pragma once

#define IDS_QUEUE_LOCK_CAPTION 8991
#define IDS_QUEUE_LOCK_ERROR 8992
