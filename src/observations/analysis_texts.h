#pragma once

#include "engine/language.h"

#include <QString>

// Texts of the harmonic analysis: the count, the questions about Sa and the messages, in both
// languages. Paragraphs begin with four blanks and are separated by an empty line.
namespace zephrune {

// The count under the file, its noun agreeing with the number (`count` >= 0): in French the
// singular for 0 and 1 ("0 observation", "1 observation", "125 observations"), in English for 1
// alone ("0 observations", "1 observation", "125 observations").
QString observationCountText(Language language, int count);

// The Sa question before a simplified analysis.
QString saQuestionText(Language language);

// The rerun question after a simplified analysis whose Sa amplitude is above the plausible
// (kMaxPlausibleSaAmplitude), with the amplitude in the display unit (saAmplitudeText).
QString saRerunQuestionText(Language language, const QString& amount);

// A Sa amplitude (mm) in the height unit of `unitFactor`: metres give whole millimetres ("250
// mm"); feet and fathoms give thousandths of the unit rounded half to even, at least five digits,
// written as two digits, the decimal separator of the language and three digits ("00,820 pieds",
// "00.820 feet"); an amount of six digits or more keeps all its digits before the separator.
QString saAmplitudeText(double millimetres, float unitFactor, Language language);

// The messages: the header of the chosen file cannot be read; more observations than an analysis
// takes; the fit gave no constants (its advice by the method, and by Sa for the simplified one).
QString headerRejectedText(Language language);
QString tooManyObservationsText(Language language);
QString fitFailedText(Language language, bool extended, bool withSa);
// The header's position is out of range (a hand-edited header): `field` is "latitude" or
// "longitude".
QString positionRejectedText(Language language, const QString& field);
// A fitted amplitude or Z0 does not fit the port record.
QString valueTooLargeText(Language language);

// Above this Sa amplitude (mm) a simplified analysis offers to start again without Sa.
inline constexpr double kMaxPlausibleSaAmplitude = 200.0;

} // namespace zephrune
