// Resource ids of the foundation layer.
#pragma once

#define IDS_APP_CAPTION 1
#define IDS_TEST_JAPANESE 9001
