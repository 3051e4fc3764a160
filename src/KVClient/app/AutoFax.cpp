/*
 * Runs the auto-fax job on the start files and turns its outcome into what the user and the
 * working window see; the job itself is in SubmitAutoFaxJob, and NothingToSend passes through
 * without any action.
 */
#include "KVClient/app/AutoFax.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "KVClient/app/ModalRun.h"
#include "KVClient/app/PaneWnd.h"
#include "KVClient/app/ProcessState.h"
#include "KVClient/foundation/ClientPaths.h"
#include "KVClient/foundation/MessageText.h"
#include "KVClient/foundation/SettingsStore.h"
#include "KVClient/res/resource.h"

namespace {

// The caption the client's own notices carry.
constexpr const char* kClientCaption = "Pellinor SMTP Client";

void ReportNotQueued(const std::vector<std::string>& printed) {
    std::string list;
    // Each path brings its own line break in front, so the list starts on a new line below the
    // message's text.
    for (const std::string& path : printed)
        list += "\r\n" + path;
    char text[4096];
    FormatResString(text, sizeof text, IDS_AUTOFAX_NOT_QUEUED, list.c_str());
    ModalRun run;
    ShowMessageBox(nullptr, text, kClientCaption, MB_ICONEXCLAMATION | MB_SETFOREGROUND);
}

}  // namespace

AutoFaxOutcome AutoFaxSubmit() {
    // A copy, so the files kept and reported are the ones submitted, even if StartFiles changes
    // meanwhile.
    const std::vector<std::string> printed = StartFiles;
    const AutoFaxOutcome outcome = SubmitAutoFaxJob(SettingsStore::Instance(), printed, ProgramDirectory());
    if (outcome == AutoFaxOutcome::Queued) {
        if (MainPane)
            MainPane->ExitAfterSend = true;
    } else if (outcome == AutoFaxOutcome::NotQueued) {
        // Done before the notice, which blocks until the user closes it.
        KeepSessionFiles(printed);  // the session's clean-up would delete them at exit
        ReportNotQueued(printed);
    }
    return outcome;
}
