// Starting the engine as a service, and starting a program; neither waits for what it starts.
#pragma once

// Starts the service through this machine's Service Control Manager. True when the service
// started or was already starting or running.
bool StartEngineService(const char* serviceName);

// Starts the program at `path` with no arguments; a failure is ignored.
void StartProgram(const char* path);
