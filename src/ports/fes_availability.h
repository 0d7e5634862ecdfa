#pragma once

#include "engine/language.h"
#include "engine/mercator.h"

#include <QString>

#include <optional>

// Why the FES 2004 import is greyed, in the user's words, for the place the user meets the greyed
// command (the chart's control window, the new-port form).
namespace zephrune {

// The first of the seven grid files that is missing or does not have its size, named with its
// folder, or, for a complete position (`node`), a node where a grid holds no data. Empty when
// the import is offered, or when nothing but the position is missing (`node` empty).
QString fesUnavailableReason(const QString& portsFolder, const std::optional<FesGridPoint>& node,
                             Language language);

} // namespace zephrune
