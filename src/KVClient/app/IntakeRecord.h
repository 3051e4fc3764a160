// The checks a WM_COPYDATA record from another process passes before the working window takes
// it: plain logic over the record's three fields, apart from any window.
#pragma once
#include <windows.h>

#include <string>

enum class IntakeKind { Refused, File, PrintedFile, Contact };

struct IntakeRecord {
    IntakeKind Kind = IntakeKind::Refused;
    std::string Text;
};

// Takes a record only when its kind is exactly one of the three record kinds, its text is not
// empty and ends with a NUL inside its byte count, holds no control character (below 0x20: no
// process may slip a directive or header line into a fax), and a path is shorter than MAX_PATH.
// Anything else comes back Refused.
IntakeRecord CheckIntakeRecord(ULONG_PTR kind, const void* data, DWORD byteCount);
