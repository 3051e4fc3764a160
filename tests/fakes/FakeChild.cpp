// fake_child exit CODE             exits with CODE
// fake_child wait EVENT            exits 0 once the named event is set (3 after 60 s)
// fake_child post HWND MSG EVENT   posts MSG to HWND, then as "wait"
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {
int WaitForEvent(const char* name) {
    HANDLE event = OpenEventA(SYNCHRONIZE, FALSE, name);
    if (!event)
        return 2;
    const DWORD result = WaitForSingleObject(event, 60000);
    CloseHandle(event);
    return result == WAIT_OBJECT_0 ? 0 : 3;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "exit") == 0)
        return atoi(argv[2]);
    if (argc == 3 && strcmp(argv[1], "wait") == 0)
        return WaitForEvent(argv[2]);
    if (argc == 5 && strcmp(argv[1], "post") == 0) {
        HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(_strtoui64(argv[2], nullptr, 10)));
        if (!PostMessageA(window, static_cast<UINT>(atoi(argv[3])), GetCurrentProcessId(), 0))
            return 4;
        return WaitForEvent(argv[4]);
    }
    return 1;
}
