#pragma once

#include "engine/language.h"
#include "ui/text_pair.h"
#include "ui/window_look.h"
#include "ui/window_services.h"

#include <QString>

// What the calendar and clock pickers share beyond the window kit: the month names.
namespace zephrune {

// "Janvier" .. "Décembre" / "January" .. "December" for the months 1 .. 12; empty otherwise.
QString monthName(int month, Language language);

// The display zone as the windows caption it: "U.T.C. + 01Heures 00Min" (French),
// "U.T.C. + 01 : 00" (English); "- " for a zone west of Greenwich; the minutes of a quarter-hour
// zone rounded half to even.
QString zoneCaption(float displayZone, Language language);

} // namespace zephrune
