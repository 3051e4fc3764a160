// The program and queue directories of the client, settled by the start-up before the settings
// store is built (both end with a backslash). Empty until set.
#pragma once

void SetClientDirectories(const char* programDirectory, const char* queueDirectory);
const char* ProgramDirectory();
const char* QueueDirectory();
