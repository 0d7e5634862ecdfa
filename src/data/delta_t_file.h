#pragma once

#include "data/record_codec.h"
#include "engine/calendar.h"
#include "engine/outcome.h"

#include <QString>

#include <vector>

namespace zephrune {

// The file of TAI - UTC corrections for Delta T, "CorrectionsTT.dat" in the data folder.
inline constexpr const char* kDeltaTFileName = "CorrectionsTT.dat";

// One row of the corrections file, 16 bytes; no header, rows in ascending years.
//
//   0                 8                    16
//   +-----------------+--------------------+
//   | Year f64        | TaiMinusUtcSeconds |
//   | decimal year    | f64, seconds       |
//   +-----------------+--------------------+
struct DeltaTCorrectionLayout {
    static constexpr std::string_view kName = "DeltaTCorrectionRecord";
    static constexpr int kSize = 16;
    enum class Field { Year, TaiMinusUtcSeconds };
    static constexpr std::array<FieldSpec, 2> kFields = {{
        {"Year", 0, 8, FieldKind::F64},
        {"TaiMinusUtcSeconds", 8, 8, FieldKind::F64},
    }};
};
static_assert(isPackedLayout(DeltaTCorrectionLayout::kFields, DeltaTCorrectionLayout::kSize));

// Years a row may carry, and TAI - UTC values, seconds: TAI - UTC began in 1961 at 1.4 s and
// grows by a second every few years.
inline constexpr double kDeltaTFirstYear = 1900.0;
inline constexpr double kDeltaTLastYear = 2200.0;
inline constexpr double kMaxTaiMinusUtcSeconds = 1000.0;
// The most rows a file holds: far above one a month over those years (the shipped file has 28).
inline constexpr int kMaxDeltaTRows = 4096;

// Reads every row of a TAI - UTC corrections file. The row count is the length divided by 16; a
// trailing partial row is ignored. The file is only read, never created. Failures: FileMissing
// (no such file), FileUnreadable (it cannot be opened or read), FileNotRegular, FileTooLarge
// (more than kMaxDeltaTRows rows: not read), FileDamaged (detail: the path)
// when a row holds a value that is not a number, a year outside 1900..2200, TAI - UTC outside
// 0..1000 s, or a year not above the row before it: such a table is not used at all. An empty
// file gives an empty table; ComputeDeltaT then falls back to its built-in values and says so.
Outcome<std::vector<TtCorrectionRecord>> ReadDeltaTCorrections(const QString& path);

} // namespace zephrune
