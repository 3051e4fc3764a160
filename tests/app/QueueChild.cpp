// The child of the queue's kill loops, killed at any moment by app_volume_tests:
//   queue_child pickup QUEUE PICKUP EVENT  delivers every queued message into the pickup
//   queue_child build QUEUE BYTES EVENT     builds one message of about BYTES into the queue
// Each signals the named event once its work begins. The folders come without their final
// backslash (before a closing quote it would escape the quote).
#include <windows.h>

#include <cstdlib>
#include <string>

#include "KVClient/app/QueueFiles.h"
#include "KVClient/messages/QueueMessageFile.h"

namespace {

void Started(const char* event) {
    if (HANDLE e = OpenEventA(EVENT_MODIFY_STATE, FALSE, event)) {
        SetEvent(e);
        CloseHandle(e);
    }
}

std::string Folder(const char* path) { return std::string(path) + "\\"; }

int Pickup(const char* queue, const char* pickup, const char* event) {
    Started(event);
    for (const std::string& message : ListQueuedFiles(Folder(queue).c_str())) {
        DWORD error = 0;
        DeliverToPickup(message, Folder(pickup).c_str(), &error);
    }
    return 0;
}

int Build(const char* queue, const char* bytes, const char* event) {
    QueueMessageFile file;
    if (!file.Create(Folder(queue).c_str()))
        return 2;
    Started(event);
    const std::string line = "X-Test-Id: built\r\n" + std::string(1000, 'b') + "\r\n";
    for (long written = 0; written < std::atol(bytes); written += static_cast<long>(line.size()))
        if (!file.Append(line))
            return 3;
    return file.Commit() ? 0 : 4;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "pickup" && argc == 5)
        return Pickup(argv[2], argv[3], argv[4]);
    if (mode == "build" && argc == 5)
        return Build(argv[2], argv[3], argv[4]);
    return 1;
}
