// Program entry of the client until the application itself lands: it only proves the build.
#include "owl/OwlMain.h"

int OwlMain(int, char*[]) { return 0; }
