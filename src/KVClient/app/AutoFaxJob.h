// The unattended submission of a printed job: the five compose records are built from the INI
// file as the last composed fax left them, the printed files are attached, and the fax request is
// queued without any window. The working window's start-up glue (AutoFax.h) decides what the
// outcome means for the run.
#pragma once
#include <string>
#include <vector>

class SettingsStore;

enum class AutoFaxOutcome {
    NothingToSend,  // no printed file exists: nothing was queued and nothing was changed
    Queued,         // the fax request is in the queue
    NotQueued,      // the request could not be written; the printed files are untouched
};

// Name of the semaphore file in the program folder while a submission runs.
inline constexpr const char* kAutoFaxSemaphoreName = "AutoFaxing.sem";

// Submits the printed files (in order) as one fax. Outside auto-extract mode (the message layer's
// AutoExtractMode) the recipient and cover page are the last ones saved, [FaxParms] AutoFax is set
// back to No and the remembered compose values are cleared as the compose would clear them.
// programDir ends with a backslash. store must be the store the message layer reads.
AutoFaxOutcome SubmitAutoFaxJob(SettingsStore& store, const std::vector<std::string>& printedFiles,
                                const char* programDir);

// The recipient entry of the last saved recipient: "Email: address" when an e-mail address was
// saved, else "number, \"name\", \"company\"".
std::string LastRecipientEntry(const char* lastEmail, const char* lastNumber, const char* name, const char* company);
