// One message file on its way into the queue. Its number is taken by creating the lock file
// exclusively, the text is written under a work name that no queue flush lists, and only the
// complete, closed file is renamed to "FXG#########.MSG" before the lock goes. A file that is
// not committed is removed with its lock; so no flush, of this process or another, ever takes a
// half-written message, not even after a crash; the start-up recovery removes a crashed builder's
// lock and work file, which no live builder holds open any more.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

#include "KVClient/foundation/ScopedHandle.h"

class QueueMessageFile {
public:
    QueueMessageFile() = default;
    ~QueueMessageFile();
    QueueMessageFile(const QueueMessageFile&) = delete;
    QueueMessageFile& operator=(const QueueMessageFile&) = delete;

    // Takes a fresh number in the directory (ending with a backslash); false when no file can be
    // created there.
    bool Create(const char* directory);
    bool Append(std::string_view text);
    // Appends the base64 body of a file (closing and reopening the work file around the encoder);
    // false when the file cannot be read or the message cannot be written.
    bool AppendBase64Of(const std::string& sourcePath);
    // Closes the file and gives it its queue name; false when that fails (the file is removed).
    bool Commit();

    const std::string& MessagePath() const { return messagePath_; }
    const std::string& WorkPath() const { return workPath_; }

private:
    bool Reopen();
    void Close();
    void Abandon();

    ScopedKernelHandle file_;  // the work file, open while text is appended
    ScopedKernelHandle lockFile_;  // the number's lock, open until the message is committed or abandoned
    std::string lockPath_;
    std::string workPath_;
    std::string messagePath_;
    bool committed_ = false;
};
