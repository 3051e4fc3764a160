// The sender directive lines of a server pass, from the sender record and the fax password.
#pragma once
#include <string>

#include "KVClient/foundation/PersonalInfo.h"

class SettingsStore;

// Appends the sender lines to out: "FROMLINE: ", "BILLINGCODE: " always, "FAXPASSWORD: " (in plain,
// the server needs it) when faxPassword is not empty, then each non-empty address field, and
// "ZIPCITY: TRUE" when the flag is set.
void SenderDirectivesText(const PersonalInfo& info, const char* faxPassword, std::string& out);

// The same with the fax password taken from the settings store (not from the record).
void WriteSenderDirectives(const PersonalInfo& info, SettingsStore& store, std::string& out);
