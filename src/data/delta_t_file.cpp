/*
 * Loads the TAI - UTC correction table from a file of 16-byte records, decoding each into a year
 * and an offset in seconds. Any row that is out of range or out of order makes the whole table
 * fail.
 */
#include "data/delta_t_file.h"

#include "data/record_file.h"

#include <cmath>

namespace zephrune {

Outcome<std::vector<TtCorrectionRecord>> ReadDeltaTCorrections(const QString& path) {
    using Result = Outcome<std::vector<TtCorrectionRecord>>;
    using F = DeltaTCorrectionLayout::Field;
    auto content = readRecordFile(path, DeltaTCorrectionLayout::kSize, kMaxDeltaTRows);
    if (!content) {
        return Result::failure(content.error(), content.detail());
    }
    // readRecordFile reports a missing file as success with `existed` false, so the missing case
    // has to be turned into FileMissing here.
    if (!content->existed) {
        return Result::failure(ErrorCode::FileMissing, path.toStdString());
    }
    std::vector<TtCorrectionRecord> rows;
    rows.reserve(content->records.size());
    for (const std::string& bytes : content->records) {
        const auto record = *Record<DeltaTCorrectionLayout>::fromBytes(bytes);
        const TtCorrectionRecord row{record.f64(F::Year), record.f64(F::TaiMinusUtcSeconds)};
        // Years must rise strictly; the first row has nothing to compare with. For example, 1972.0
        // followed by another 1972.0 fails, while 1972.0 followed by 1972.5 passes.
        const bool valid = std::isfinite(row.Year) && row.Year >= kDeltaTFirstYear &&
                           row.Year <= kDeltaTLastYear && std::isfinite(row.TaiMinusUtcSeconds) &&
                           row.TaiMinusUtcSeconds >= 0.0 &&
                           row.TaiMinusUtcSeconds <= kMaxTaiMinusUtcSeconds &&
                           (rows.empty() || row.Year > rows.back().Year);
        if (!valid) {
            return Result::failure(ErrorCode::FileDamaged, path.toStdString());
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace zephrune
