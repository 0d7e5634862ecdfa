#pragma once

// A calendar picker answered as a user confirms a date in it.
#include "calculators/calendar_picker.h"

#include <QPushButton>
#include <QString>

namespace zephrune::testing {

// `calendar` set on `day` (a clock Julian day), shown and confirmed with OK: its dialog result.
inline int confirmCalendarOn(CalendarPicker& calendar, double day) {
    calendar.setInstanceDate(day);
    calendar.show();
    calendar.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    return calendar.result();
}

} // namespace zephrune::testing
