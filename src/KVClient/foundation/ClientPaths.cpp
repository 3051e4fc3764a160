/*
 * Holds both directories in function-local statics, built at first use; null is stored as empty
 * text, and a returned pointer is good only until SetClientDirectories runs again.
 */
#include "KVClient/foundation/ClientPaths.h"

#include <string>

namespace {
std::string& Program() {
    static std::string path;
    return path;
}
std::string& Queue() {
    static std::string path;
    return path;
}
}  // namespace

void SetClientDirectories(const char* programDirectory, const char* queueDirectory) {
    Program() = programDirectory ? programDirectory : "";
    Queue() = queueDirectory ? queueDirectory : "";
}

const char* ProgramDirectory() { return Program().c_str(); }
const char* QueueDirectory() { return Queue().c_str(); }
