#pragma once

#include "engine/calendar.h"
#include "engine/outcome.h"

#include <QString>

#include <vector>

namespace zephrune {

// The file of TAI - UTC corrections for Delta T, "CorrectionsTT.dat" in the data folder.
inline constexpr const char* kDeltaTFileName = "CorrectionsTT.dat";

// Reads every record of a TAI - UTC corrections file:
//
//   offset 0  f64  Year                decimal year from which the value applies
//   offset 8  f64  TaiMinusUtcSeconds  TAI - UTC, seconds
//
// 16-byte little-endian records, no header, ascending years. The record count is the length
// divided by 16; a trailing partial record is ignored. The file is only read, never created.
// Failures: FileMissing (no such file), FileUnreadable (it cannot be opened or read). An empty
// file gives an empty table; ComputeDeltaT then falls back to its built-in values and says so.
Outcome<std::vector<TtCorrectionRecord>> ReadDeltaTCorrections(const QString& path);

} // namespace zephrune
