#pragma once

#include <array>
#include <string_view>

#include "data/record_codec.h"

// The layout, in the program's record codec, of the one shipped file whose layout the data layer
// does not define: the TAI - UTC table (data/delta_t_file.h reads it).
namespace zephrune::tools {

// One record of "CorrectionsTT.dat", 16 bytes, in ascending order of years.
//
//   0             8                   16
//   +-------------+-------------------+
//   | Year f64    | TAI - UTC f64 (s) |
//   +-------------+-------------------+
struct TtCorrectionLayout {
    static constexpr std::string_view kName = "TtCorrectionRecord";
    static constexpr int kSize = 16;
    enum class Field { Year, TaiMinusUtcSeconds };
    static constexpr std::array<FieldSpec, 2> kFields = {{
        {"Year", 0, 8, FieldKind::F64},
        {"TaiMinusUtcSeconds", 8, 8, FieldKind::F64},
    }};
};
static_assert(isPackedLayout(TtCorrectionLayout::kFields, TtCorrectionLayout::kSize));

} // namespace zephrune::tools
