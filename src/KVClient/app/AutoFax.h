// The unattended auto-fax submission of the start files, run by the working window's start-up
// stage in auto mode.
#pragma once

void AutoFaxSubmit();
