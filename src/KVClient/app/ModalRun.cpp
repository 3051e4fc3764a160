/*
 * Counts open runs in one shared depth and keeps a single exit flag, so several deferred exits end
 * in one posted command.
 */
#include "KVClient/app/ModalRun.h"

#include "KVClient/app/AppMessages.h"
#include "KVClient/foundation/WorkingWindow.h"

namespace {
int depth = 0;
bool exitDeferred = false;
}  // namespace

ModalRun::ModalRun() { ++depth; }

ModalRun::~ModalRun() {
    if (--depth == 0 && exitDeferred) {
        exitDeferred = false;
        // Posted, not sent, so the destructor returns before the command is handled.
        PostMessageA(WorkingWindowHandle(), WM_COMMAND, CM_EXIT_CLIENT, 0);
    }
}

int ModalRun::Depth() { return depth; }
void ModalRun::DeferExit() { exitDeferred = true; }
bool ModalRun::ExitDeferred() { return exitDeferred; }
