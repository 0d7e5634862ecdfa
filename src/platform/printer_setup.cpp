/*
 * Translates between the paper table's numeric codes and Qt page sizes, and offers three printer
 * set-ups behind one interface. pageSizeOfPaperCode prefers a standard Qt sheet from kQtSizes and
 * otherwise builds an exact custom size from the row's centimetres. paperCodeOfPageSize goes the
 * other way by comparing sheets in millimetres. QtPrinterSetup asks QPrinterInfo afresh on each
 * call, BackendPrinterSetup checks names against a printer backend, and ScriptedPrinterSetup
 * records every call before it accepts or refuses it.
 */
#include "platform/printer_setup.h"

#include <QPrinterInfo>
#include <QSizeF>

#include <algorithm>
#include <cmath>

#include "engine/print_tables.h"
#include "platform/printer_backend.h"

namespace zephrune {

namespace {

// The Qt size of each code where Qt has a standard sheet of the row's size; the others (7
// Executive, whose row is 19.05 x 25.04 cm; 13 B5 of 17.65 x 25 cm; 14 Folio, 21.59 x 33.02 cm;
// 15 Quarto, 21.5 x 27.5 cm, where Qt's is 215.9 x 275.1 mm)
// are custom sizes of the row's centimetres, so that the page printed is the page laid out.
struct QtSizeOfCode {
    int code;
    QPageSize::PageSizeId id;
};
// Searched in order by code, and several codes share one Qt size: 1 and 2 both give Letter, and 3
// and 17 both give Tabloid.
constexpr QtSizeOfCode kQtSizes[] = {
    {1, QPageSize::Letter},
    {2, QPageSize::Letter},
    {3, QPageSize::Tabloid},
    {4, QPageSize::Ledger},
    {5, QPageSize::Legal},
    {6, QPageSize::Statement},
    {8, QPageSize::A3},
    {9, QPageSize::A4},
    {11, QPageSize::A5},
    {12, QPageSize::B4},
    {16, QPageSize::Imperial10x14},
    {17, QPageSize::Tabloid},
    {18, QPageSize::Note},
    {39, QPageSize::FanFoldUS},
    {40, QPageSize::FanFoldGerman},
};

bool sameSheet(const QSizeF& a, const QSizeF& b) {
    // A sheet of 210.3 x 297.4 mm counts as one of 210 x 297 mm, since each side differs by 0.5 mm
    // or less.
    constexpr double kTolerance = 0.5; // millimetres
    return std::abs(a.width() - b.width()) <= kTolerance &&
           std::abs(a.height() - b.height()) <= kTolerance;
}

} // namespace

std::optional<QPageSize> pageSizeOfPaperCode(int code) {
    // The row is checked first, so a code with no row gives nothing even when kQtSizes lists it.
    const std::optional<std::size_t> row = paperRowOfCode(code);
    if (!row) {
        return std::nullopt;
    }
    for (const QtSizeOfCode& entry : kQtSizes) {
        if (entry.code == code) {
            return QPageSize(entry.id);
        }
    }
    const PaperSize& paper = paperSizeTable()[*row];
    // A row of 19.05 x 25.04 cm becomes 190.5 x 250.4 mm; ExactMatch keeps Qt from rounding it to
    // a nearby standard sheet.
    return QPageSize(QSizeF(paper.widthCm * 10.0, paper.heightCm * 10.0), QPageSize::Millimeter,
                     QString::fromUtf8(paper.name), QPageSize::ExactMatch);
}

int paperCodeOfPageSize(const QPageSize& size) {
    if (!size.isValid()) {
        return 0;
    }
    const QSizeF own = size.size(QPageSize::Millimeter);
    for (const PaperSize& paper : paperSizeTable()) {
        const QSizeF row(paper.widthCm * 10.0, paper.heightCm * 10.0);
        // The transposed size is also tried, so a landscape 297 x 210 mm sheet matches a row of
        // 210 x 297 mm.
        if (sameSheet(own, row) || sameSheet(own.transposed(), row)) {
            return paper.code;
        }
    }
    return 0;
}

// ---- The real printers -------------------------------------------------------------------------

QStringList QtPrinterSetup::printerNames() const {
    return QPrinterInfo::availablePrinterNames();
}

bool QtPrinterSetup::selectPrinter(const QString& name) {
    if (name.isEmpty() || QPrinterInfo::printerInfo(name).isNull()) {
        return false;
    }
    m_current = name;
    return true;
}

int QtPrinterSetup::printerPaperCode() const {
    if (m_current.isEmpty()) {
        return 0;
    }
    // The printer's own default sheet is mapped to a code; a sheet matching no row gives 0.
    return paperCodeOfPageSize(QPrinterInfo::printerInfo(m_current).defaultPageSize());
}

int QtPrinterSetup::printerResolution() const {
    if (m_current.isEmpty()) {
        return 0;
    }
    const QList<int> resolutions = QPrinterInfo::printerInfo(m_current).supportedResolutions();
    // Gives the last resolution the driver lists, or 0 when it lists none.
    return resolutions.isEmpty() ? 0 : resolutions.last();
}

bool QtPrinterSetup::setPaperSize(int code) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(m_current);
    const std::optional<QPageSize> size = pageSizeOfPaperCode(code);
    // An empty or unknown current printer, or a code with no page size, refuses the paper without
    // touching the driver.
    if (m_current.isEmpty() || info.isNull() || !size) {
        return false;
    }
    // A printer that takes custom sizes takes any sheet, so no comparison is made.
    if (info.supportsCustomPageSizes()) {
        return true;
    }
    const QSizeF wanted = size->size(QPageSize::Millimeter);
    const QList<QPageSize> sizes = info.supportedPageSizes();
    // A driver that lists no sizes takes what it is given.
    return sizes.isEmpty() || std::any_of(sizes.begin(), sizes.end(), [&](const QPageSize& s) {
               return sameSheet(s.size(QPageSize::Millimeter), wanted);
           });
}

bool QtPrinterSetup::setQuality(int code) {
    // Qt lays every page out at the resolution asked for, whatever the driver's own settings.
    return !m_current.isEmpty() && !QPrinterInfo::printerInfo(m_current).isNull() &&
           qualityRowOfCode(code).has_value();
}

bool QtPrinterSetup::setPortrait() {
    return !m_current.isEmpty() && !QPrinterInfo::printerInfo(m_current).isNull();
}

// ---- The printers of a backend
// --------------------------------------------------------------------

QStringList BackendPrinterSetup::printerNames() const {
    return m_backend.printerNames();
}

bool BackendPrinterSetup::selectPrinter(const QString& name) {
    // The backend's list is read again on each call, so a name that has left the list is refused.
    if (name.isEmpty() || !m_backend.printerNames().contains(name)) {
        return false;
    }
    m_current = name;
    return true;
}

bool BackendPrinterSetup::setPaperSize(int code) {
    return !m_current.isEmpty() && pageSizeOfPaperCode(code).has_value();
}

bool BackendPrinterSetup::setQuality(int code) {
    return !m_current.isEmpty() && qualityRowOfCode(code).has_value();
}

// ---- The tests' printers -----------------------------------------------------------------------

bool ScriptedPrinterSetup::selectPrinter(const QString& name) {
    // The call is recorded before any check, so refused calls appear in `calls` too.
    calls << QStringLiteral("printer ") + name;
    if (refuseSelection || name.isEmpty() || !printers.contains(name)) {
        return false;
    }
    m_current = name;
    return true;
}

bool ScriptedPrinterSetup::setPaperSize(int code) {
    calls << QStringLiteral("paper %1").arg(code);
    // On refusal `paperCode` keeps its earlier value.
    if (m_current.isEmpty() || !pageSizeOfPaperCode(code) || refusedPaperCodes.contains(code)) {
        return false;
    }
    paperCode = code;
    return true;
}

bool ScriptedPrinterSetup::setQuality(int code) {
    calls << QStringLiteral("quality %1").arg(code);
    if (m_current.isEmpty() || !qualityRowOfCode(code) || refusedQualities.contains(code)) {
        return false;
    }
    quality = code;
    return true;
}

bool ScriptedPrinterSetup::setPortrait() {
    calls << QStringLiteral("portrait");
    // Only recorded; portrait succeeds whenever a printer is current.
    return !m_current.isEmpty();
}

} // namespace zephrune
