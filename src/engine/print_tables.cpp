/*
 * Holds the fixed paper-size and print-quality tables, looks up rows by their codes, converts
 * between centimetres, millimetres and twips, and clamps margins. `sketchGeometryOf` scales a page
 * so that it fills 80 % of a preview picture along its tighter side, then centres it.
 */
#include "engine/print_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/numeric.h"

namespace zephrune {

namespace {

// The sizes are those of each row's name. The fanfold rows take the standard fanfold codes: 39
// for the US standard fanfold (14 7/8 x 11 in = 37.78 x 27.94 cm) and 40 for the German standard
// fanfold (8 1/2 x 12 in = 21.59 x 30.48 cm).
constexpr PaperSize kPaperSizes[] = {
    {"Lettre US (21,59 x 27,94 cm)", 21.59, 27.94, 1},
    {"Petite lettre US (21,59 x 27,94 cm)", 21.59, 27.94, 2},
    {"Tabloïd US (27,94 x 43,18 cm)", 27.94, 43.18, 3},
    {"Ledger US (43,18 x 27,94 cm)", 43.18, 27.94, 4},
    {"Légal US (21,59 x 35,56 cm)", 21.59, 35.56, 5},
    {"Statement US (13,97 x 21,59 cm)", 13.97, 21.59, 6},
    {"Executive US (19,05 x 25,04 cm)", 19.05, 25.04, 7},
    {"A3 (29,7 x 42 cm)", 29.7, 42.0, 8},
    {"A4 (21 x 29,7 cm)", 21.0, 29.7, 9},
    {"A5 (14,8 x 21 cm)", 14.8, 21.0, 11},
    {"B4 (25 x 35,3 cm)", 25.0, 35.3, 12},
    {"B5 (17,65 x 25 cm)", 17.65, 25.0, 13},
    {"Folio US (21,59 x 33,02 cm)", 21.59, 33.02, 14},
    {"Quarto US (21,5 x 27,5 cm)", 21.5, 27.5, 15},
    {"25,4 x 35,56 cm", 25.4, 35.56, 16},
    {"27,94 x 43,18 cm", 27.94, 43.18, 17},
    {"Note US (21,59 x 27,94 cm)", 21.59, 27.94, 18},
    {"Fanfold US (37,78 x 27,94 cm)", 37.78, 27.94, 39},
    {"Fanfold German (21,59 x 30,48 cm)", 21.59, 30.48, 40},
};

// Rows run from highest to lowest resolution, and `qualityCodeOfResolution` depends on that order.
constexpr PrintQualityRow kQualities[] = {
    {"Haute résolution", "High resolution", -4, 600},
    {"Résolution moyenne", "Medium resolution", -3, 300},
    {"Basse résolution", "Low resolution", -2, 150},
    {"Résolution brouillon", "Draft resolution", -1, 75},
};

} // namespace

std::span<const PaperSize> paperSizeTable() {
    return kPaperSizes;
}

// Codes in the table are distinct, so the first match is the only one; a code absent from the
// table, such as 10, gives nothing.
std::optional<std::size_t> paperRowOfCode(int code) {
    for (std::size_t row = 0; row < std::size(kPaperSizes); ++row) {
        if (kPaperSizes[row].code == code) {
            return row;
        }
    }
    return std::nullopt;
}

// The product is rounded halves to even before the cast, so the cast does not truncate a fraction.
int twipsOfCentimetres(double centimetres) {
    return static_cast<int>(roundHalfEven(centimetres * kTwipsPerCentimetre));
}

PageTwips pageTwipsOf(const PaperSize& row) {
    return {twipsOfCentimetres(row.widthCm), twipsOfCentimetres(row.heightCm)};
}

std::span<const PrintQualityRow> printQualityTable() {
    return kQualities;
}

std::optional<std::size_t> qualityRowOfCode(int code) {
    for (std::size_t row = 0; row < std::size(kQualities); ++row) {
        if (kQualities[row].code == code) {
            return row;
        }
    }
    return std::nullopt;
}

// Returns the first row whose resolution the given value reaches, skipping the draft row: 400 dpi
// gives -3 (300), 150 gives -2, and anything below 150 falls through to -1.
int qualityCodeOfResolution(int dotsPerInch) {
    for (const PrintQualityRow& row : kQualities) {
        if (row.code != -1 && dotsPerInch >= row.dotsPerInch) {
            return row.code;
        }
    }
    return -1;
}

// A NaN or negative parse becomes 0 because the test is written as `!(value >= 0)`. The value is
// capped at `kMaxMarginMillimetres`, rounded halves up (2.5 gives 3), and written with at least
// two digits ("03 mm"). Both the text and the number are returned.
MarginText clampMarginText(std::string_view text) {
    double value = basicVal(text);
    if (!(value >= 0.0)) { // negative, or not a number
        value = 0.0;
    }
    value = std::min(value, static_cast<double>(kMaxMarginMillimetres));
    const int whole = static_cast<int>(std::floor(value + 0.5)); // halves away from zero
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d mm", whole);
    return {buffer, static_cast<double>(whole)};
}

double millimetresOfTwips(float twips) {
    return static_cast<double>(twips) / kTwipsPerMillimetre;
}

// This is the inverse of `millimetresOfTwips`, stored in single precision.
float twipsOfMillimetres(double millimetres) {
    return static_cast<float>(millimetres * kTwipsPerMillimetre);
}

// Both bounds are inclusive, and NaN fails both comparisons.
bool marginsInRange(const std::array<float, 4>& margins) {
    return std::all_of(margins.begin(), margins.end(),
                       [](float m) { return m >= 0.0F && m <= kMaxMarginTwips; });
}

// A single bad margin resets all four to 0, not only the one at fault.
std::array<float, 4> saneMargins(const std::array<float, 4>& margins) {
    if (std::any_of(margins.begin(), margins.end(), [](float m) { return m < 0.0F; })) {
        return {};
    }
    if (!marginsInRange(margins)) { // above 2835, or NaN
        return {};
    }
    return margins;
}

// For example, a 12000 x 16000 page in a 3000 x 3000 picture has width ratio 4, below the height
// ratio of 5.33. Height therefore limits, and scale is 0.8 x 3000 / 16000 = 0.15, giving a 1800 x
// 2400 sketch. Any size not above 0 keeps the default scale.
SketchGeometry sketchGeometryOf(double pageWidthTwips, double pageHeightTwips,
                                double pictureWidthTwips, double pictureHeightTwips) {
    SketchGeometry sketch;
    if (pageWidthTwips > 0.0 && pageHeightTwips > 0.0 && pictureWidthTwips > 0.0 &&
        pictureHeightTwips > 0.0) {
        sketch.scale = pageWidthTwips / pictureWidthTwips >= pageHeightTwips / pictureHeightTwips
                           ? 0.8 * pictureWidthTwips / pageWidthTwips
                           : 0.8 * pictureHeightTwips / pageHeightTwips;
    }
    // These offsets centre the scaled page: (3000 - 1800) / 2 = 600 on the left and (3000 - 2400)
    // / 2 = 300 at the top in the example.
    sketch.left = roundHalfEven((pictureWidthTwips - sketch.scale * pageWidthTwips) / 2.0);
    sketch.top = roundHalfEven((pictureHeightTwips - sketch.scale * pageHeightTwips) / 2.0);
    return sketch;
}

} // namespace zephrune
