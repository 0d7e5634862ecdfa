#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The fixed tables and field rules of the print set-up: the paper sizes with their printer codes
// and pages in twips, the print qualities with their resolutions, and the margins (whole
// millimetres from 0 to 50, stored in twips).
namespace zephrune {

// One centimetre is 567 twips; one millimetre 56.7.
inline constexpr double kTwipsPerCentimetre = 567.0;
inline constexpr double kTwipsPerMillimetre = 56.7;
// A margin is 0 to 50 mm, so 0 to 2835 twips when stored.
inline constexpr int kMaxMarginMillimetres = 50;
inline constexpr float kMaxMarginTwips = 2835.0F;
// The only orientation the program prints in, as the record stores it.
inline constexpr int kPortraitOrientation = 1;
// The four margins in their record order.
enum class MarginSide { Left, Right, Header, Footer };
inline constexpr std::size_t kMarginCount = 4;

// ---- Paper sizes ------------------------------------------------------------------------------

// One row of the paper lists: its name (shown as it stands in both languages, UTF-8), the sheet's
// width and height in centimetres as its name gives them, and the printer paper-size code (the
// standard codes of the printing interfaces: 1 Letter, 9 A4, 39 US standard fanfold, 40 German
// standard fanfold...). Code 10 has no row.
struct PaperSize {
    const char* name;
    double widthCm;
    double heightCm;
    int code;
};

// The 19 rows, in list order.
std::span<const PaperSize> paperSizeTable();
// The row of a code, or nothing for a code without a row.
std::optional<std::size_t> paperRowOfCode(int code);

// Centimetres to twips: cm x 567, rounded to the nearest twip, halves to even (21 cm -> 11907).
int twipsOfCentimetres(double centimetres);

struct PageTwips {
    int width = 0;
    int height = 0;
    bool operator==(const PageTwips&) const = default;
};
// The page of a row, in twips.
PageTwips pageTwipsOf(const PaperSize& row);

// ---- Print quality -----------------------------------------------------------------------------

// One row of the quality lists: its names and the quality code (-4 high, -3 medium, -2 low,
// -1 draft), and the resolution it prints at, dots per inch.
struct PrintQualityRow {
    const char* french;
    const char* english;
    int code;
    int dotsPerInch;
};

// The 4 rows, in list order (high first).
std::span<const PrintQualityRow> printQualityTable();
std::optional<std::size_t> qualityRowOfCode(int code);
// The quality code of a printer's own resolution: 600 dpi and more high, 300 medium, 150 low,
// anything else (unknown, 0, a lower resolution) draft.
int qualityCodeOfResolution(int dotsPerInch);

// ---- Margins -----------------------------------------------------------------------------------

// A margin field as the margin dialog and the test window show it, and the value it then holds.
struct MarginText {
    std::string text; // "07 mm"
    double millimetres = 0.0;
    bool operator==(const MarginText&) const = default;
};

// The text of a margin field once it is checked: the number at the start of `text` (point as the
// decimal separator, stopping at the first character that cannot continue it; no number is 0),
// held to 0 .. 50, written as a whole number of at least two digits (halves away from zero)
// followed by " mm"; the value is that whole number. "7" -> "07 mm", "75" -> "50 mm",
// "12,5" -> "12 mm", "7.5" -> "08 mm", "-5" -> "00 mm", "abc" -> "00 mm".
MarginText clampMarginText(std::string_view text);

// A stored margin (twips) in millimetres: twips / 56.7 (283.5 -> 5).
double millimetresOfTwips(float twips);
// Millimetres to the stored twips: mm x 56.7, as a Single.
float twipsOfMillimetres(double millimetres);

// Whether every margin is a number from 0 to 2835 twips (0 to 50 mm).
bool marginsInRange(const std::array<float, 4>& margins);
// The margins as they are kept: when any is below 0, all four become 0; then, when any is above
// 2835 twips (or is not a number), all four become 0. 2835 itself passes.
std::array<float, 4> saneMargins(const std::array<float, 4>& margins);

// The sheet sketch of the margin dialog and the test window: the page of W x H twips drawn at
// `scale` sketch twips per paper twip, so that it fills 80 % of the picture (Pw x Ph twips) in its
// tighter direction, its top left corner at (`left`, `top`) twips of the picture, each rounded to
// a whole twip (halves to even). A page without a size gives scale 0, centred.
struct SketchGeometry {
    double scale = 0.0;
    double left = 0.0;
    double top = 0.0;
};
SketchGeometry sketchGeometryOf(double pageWidthTwips, double pageHeightTwips,
                                double pictureWidthTwips, double pictureHeightTwips);

} // namespace zephrune
