// Nested modal runs of the client (the composer, the settings editor, the wizard, a session, the
// dial window, message boxes inside windows that an exit would destroy). The exit command that
// arrives inside one is kept until the outermost run has returned, so no window is destroyed
// under a loop that still uses it.
#pragma once

class ModalRun {
public:
    ModalRun();
    ~ModalRun();
    ModalRun(const ModalRun&) = delete;
    ModalRun& operator=(const ModalRun&) = delete;

    // Modal runs now open.
    static int Depth();
    // Asks for the exit once no run is open any more (posts CM_EXIT_CLIENT to the working window
    // when the outermost run returns).
    static void DeferExit();
    static bool ExitDeferred();
};
