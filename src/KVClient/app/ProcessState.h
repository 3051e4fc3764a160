// Process-wide state of the client application, set up by the start-up before the application
// object exists and read by every layer. The program and queue directories live in the
// foundation (ClientPaths.h: ProgramDirectory(), QueueDirectory()), the settings store too
// (SettingsStore::Instance()); the working window's own
// state (MainPane, QueuedFiles, ExitAfterSend) is in PaneWnd.h, the delivery-failure notice's
// (CurrentNotice, NoticeShown()) in MessageWnd.h.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "KVClient/app/compose/FaxSheet.h"
#include "KVClient/foundation/ClientPaths.h"
#include "KVClient/foundation/ScopedHandle.h"

namespace OWL {
class TWindow;
}

constexpr size_t kClientPathSize = 260;

// Full path of the client INI file.
extern char ClientIniPath[kClientPathSize];
// Files to put into the next fax (command line, other processes, scanner); emptied when a
// compose ends and when a scan starts.
extern std::vector<std::string> StartFiles;
// The image to fax as the scanned image ("/i=" or a scan); empty when none.
extern char ScanImagePath[kClientPathSize];
// Files the fax printer driver produced in this run; DeleteSessionFiles removes them.
extern std::vector<std::string> SessionTempFiles;

// Start-up modes.
extern bool AutoMode;             // unattended start: no composer at start
extern bool ScannerStart;         // the composer opens on the scanning page and scans at once
extern bool ScanAndEmail;         // the compose was started by scan-and-e-mail
extern bool OpenComposerAtStart;  // the working window opens the composer after start-up
extern bool AutoExtractMode;      // the start files are submitted for the server's extraction
                                  // (kept with the submission messages, which read it)

// A compose has just queued a fax (set by the compose command).
extern bool FaxJustComposed;

// The handle of the event "Tolvane Active" when this process made it; null otherwise.
extern ScopedKernelHandle ActiveEventHandle;

// Windows of later work that the working window's commands look at: the broadcast wizard; null
// while closed. Its owner sets and clears it. The composer's editor, FaxSheet, is the composer's
// own state (compose/FaxSheet.h); the settings editor's host, SettingsEditor, the settings
// editor's (settings/SettingsEditor.h).
extern OWL::TWindow* BroadcastWizard;
// While the broadcast list file is written (its reader pumps messages): the wizard, compose and
// exit commands wait.
extern bool BroadcastListBeingWritten;

// Takes the paths out of SessionTempFiles (case-insensitive), so that no clean-up deletes them:
// they hold a fax that could not be queued.
void KeepSessionFiles(const std::vector<std::string>& paths);
// Deletes every file of SessionTempFiles that lies in the user's temporary folder, with its
// ".GRP" companion, and empties the list.
void DeleteSessionFiles();
