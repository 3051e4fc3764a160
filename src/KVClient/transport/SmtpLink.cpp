/*
 * Shares one link pointer program-wide, null until set and never deleted here.
 */
#include "KVClient/transport/SmtpLink.h"

namespace {
SmtpLink* current = nullptr;
}

void SetSmtpLink(SmtpLink* link) { current = link; }
SmtpLink* GetSmtpLink() { return current; }
