#pragma once

#include "engine/language.h"

#include <QString>

// Texts about a station's observation file that the recording and the analysis windows share.
namespace zephrune {

// The lines of a station's file that are not valid observations: how many, and the first of them
// (its 1-based line number in the file), e.g. "The file of Kernevel holds 4 line(s) that are not
// valid observations (first: line 23)." Each window goes on with what it does with them.
QString refusedLinesText(Language language, const QString& station, int count, int firstLine);

} // namespace zephrune
