/*
 * Gives the shared state its storage: paths and lists start empty, flags false and pointers null,
 * until other code sets them.
 */
#include "KVClient/app/ProcessState.h"

char ClientIniPath[kClientPathSize] = "";
std::vector<std::string> StartFiles;
char ScanImagePath[kClientPathSize] = "";
std::vector<std::string> SessionTempFiles;

bool AutoMode = false;
bool ScannerStart = false;
bool ScanAndEmail = false;
bool OpenComposerAtStart = false;
bool FaxJustComposed = false;

ScopedKernelHandle ActiveEventHandle;

OWL::TWindow* BroadcastWizard = nullptr;
bool BroadcastListBeingWritten = false;
