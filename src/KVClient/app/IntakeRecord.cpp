/*
 * Checks a raw block step by step and fills the record only after the last check, so each early
 * return hands back the default Refused with empty text.
 */
#include "KVClient/app/IntakeRecord.h"

#include <cstring>

#include "KVClient/app/AppMessages.h"

namespace {

IntakeKind KindOf(ULONG_PTR kind) {
    // The full value: a kind with bits above the 32 of the record kinds is another kind.
    switch (kind) {
    case CD_FILE:
        return IntakeKind::File;
    case CD_PRINTED_FILE:
        return IntakeKind::PrintedFile;
    case CD_CONTACT_RECORD:
        return IntakeKind::Contact;
    default:
        return IntakeKind::Refused;
    }
}

bool HasControlCharacter(const std::string& text) {
    // Where char is signed, 0xE9 would be negative and pass for a control character without the
    // cast.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            return true;
    return false;
}

}  // namespace

IntakeRecord CheckIntakeRecord(ULONG_PTR kind, const void* data, DWORD byteCount) {
    IntakeRecord record;
    const IntakeKind taken = KindOf(kind);
    if (taken == IntakeKind::Refused || !data || byteCount == 0)
        return record;
    const char* text = static_cast<const char*>(data);
    // The search stops at byteCount, so a block without a NUL is not read past its end; bytes
    // after the first NUL are dropped.
    const void* end = std::memchr(text, '\0', byteCount);
    if (!end)
        return record;
    std::string value(text, static_cast<const char*>(end));
    if (value.empty() || HasControlCharacter(value))
        return record;
    // MAX_PATH (260) counts the NUL: 259 characters pass, 260 do not.
    if (taken != IntakeKind::Contact && value.size() >= MAX_PATH)
        return record;
    record.Kind = taken;
    record.Text = std::move(value);
    return record;
}
