#pragma once

#include "engine/height_unit.h"
#include "engine/port_entry_text.h"
#include "engine/port_types.h"

// Saving a port as it was read: the port form reads its boxes back through their texts, which
// round (a phase of 123.6 degrees shows "124"). A value whose text the user left as it was shown
// is taken back from the port as read, bit for bit, so that saving an unchanged port rewrites
// the same bytes.
namespace zephrune {

// What the form collected (`collected`, a port of `kind`) with every value the user did not
// change taken from `read`, the port as read from the files. A value is unchanged when its text
// in `typed` equals its text in `shown` (portEntryTexts of `read`); a latitude or longitude when
// it falls on the same list entries. A main port keeps the constituents of `read` that the
// ten-constituent table does not show (the other 106 are never dropped); when `typedList` is
// given (the constituent list of the extended method) and equals `shownList`, all 116 are kept.
PortData keepValuesAsRead(const PortData& read, const PortEntryTexts& shown,
                          const PortEntryTexts& typed, PortRecordKind kind, PortData collected,
                          const std::string* shownList = nullptr,
                          const std::string* typedList = nullptr);

} // namespace zephrune
