// The composer's send schedule: at once, or at a date (calendar edit) and time (hour, minute and,
// in 12-hour locales, AM/PM). Send turns the choice into the record's schedule text.
#pragma once
#include <memory>
#include <string>

#include "KVClient/app/compose/ComposePage.h"
#include "KVClient/messages/ComposeRecords.h"

namespace OWL {
class TComboBox;
class TRadioButton;
}  // namespace OWL
class TCalendarEdit;

class FaxScheduler : public ComposePage {
public:
    FaxScheduler(UIEditor* editor, int resourceId);
    ~FaxScheduler() override;

    void SetupWindow() override;
    bool Validate(std::string& error) override;
    void Save() override;

    FaxSchedulerData& Data() { return *data_; }

    void CmScheduleChoice();

    DECLARE_RESPONSE_TABLE(FaxScheduler);

private:
    OWL::TRadioButton* sendNow_;
    OWL::TRadioButton* sendAt_;
    TCalendarEdit* date_;
    OWL::TComboBox* hours_;
    OWL::TComboBox* minutes_;
    OWL::TComboBox* ampm_;
    std::unique_ptr<FaxSchedulerData> data_;

    // The schedule text of the record's date and the combos' texts; false when it does not fit.
    bool MakeSchedule(char (&schedule)[sizeof FaxSchedulerData::Schedule]) const;
};

// The calendar's language for a user locale id: 1 French, 2 German, 3 Spanish, 0 English.
int CalendarLanguageFor(LCID locale);
