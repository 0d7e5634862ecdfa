/*
 * Reads, writes and empties the print settings, a one-record binary file paired with a text file
 * holding the printer name. Reading takes the record's values but replaces bad ones instead of
 * failing: a page side out of range reads 0, a printer index below -1 reads -1, and a printer name
 * is kept only when its file reads and the name passes the same check as writing. Writing checks
 * every field first, then builds the record bytes and commits both files as one journalled change
 * inside one WholeStep. Emptying follows that same path with empty contents.
 */
#include "data/print_settings.h"

#include <algorithm>
#include <limits>

#include "data/file_set_change.h"
#include "data/record_codec.h"
#include "files/end_gate.h"

#include <QFileInfo>

#include <utility>

namespace zephrune {

namespace {

using PrintSettingsRecord = Record<PrintSettingsLayout>;
using PrintField = PrintSettingsLayout::Field;

// Guards the static_cast to int16 in PrintSettingsRecordBytes: without it a paper size code of
// 40000 would be stored wrapped to a negative number.
bool fitsInt16(int value) {
    return value >= std::numeric_limits<std::int16_t>::min() &&
           value <= std::numeric_limits<std::int16_t>::max();
}

// Bounds are inclusive, 0 to kMaxPageTwips; a read turns a side outside them into 0, a write
// refuses it.
bool pageSideValid(int twips) {
    return twips >= 0 && twips <= kMaxPageTwips;
}

// The name is stored as one line ended by '\n', so a line break inside it would split it on the
// next read.
bool printerNameValid(const QString& name) {
    return name.size() <= kPrinterNameMaxLength && !name.contains(QLatin1Char('\n')) &&
           !name.contains(QLatin1Char('\r'));
}

} // namespace

PrintSettingsPaths PrintSettingsPaths::in(const QString& dataFolder) {
    return {dataFolder + QStringLiteral("/Paramètres d'impression.dat"),
            dataFolder + QStringLiteral("/Paramètres d'impression.printer")};
}

PrintSettings defaultPrintSettings() {
    return PrintSettings{};
}

Outcome<std::optional<PrintSettings>> ReadPrintSettings(const PrintSettingsPaths& paths) {
    using Result = Outcome<std::optional<PrintSettings>>;
    const Outcome<RecordFileContent> content =
        readRecordFile(paths.record, PrintSettingsLayout::kSize, 1);
    if (!content) {
        return Result::failure(content.error(), content.detail());
    }
    // A file with no record gives an empty optional, not an error.
    if (content->records.empty()) {
        return Result(std::optional<PrintSettings>());
    }
    const PrintSettingsRecord record = *PrintSettingsRecord::fromBytes(content->records[0]);
    PrintSettings settings;
    // The record's PrinterConfigured and PageOrientation fields are not read: after a read the
    // flag is always false and the orientation always portrait.
    settings.printerConfigured = false;
    const int height = record.i32(PrintField::PageHeightTwips);
    const int width = record.i32(PrintField::PageWidthTwips);
    settings.pageHeightTwips = pageSideValid(height) ? height : 0;
    settings.pageWidthTwips = pageSideValid(width) ? width : 0;
    settings.paperSizeCode = record.i16(PrintField::PaperSizeCode);
    settings.pageOrientation = kPortraitOrientation;
    settings.printQuality = record.i16(PrintField::PrintQuality);
    settings.manualDuplex = record.boolean(PrintField::ManualDuplex);
    // Clamps from below only: a stored -5 reads -1, while any value above -1 stays as it is.
    settings.printerIndex = std::max<int>(-1, record.i16(PrintField::PrinterIndex));
    for (std::size_t side = 0; side < kMarginCount; ++side) {
        settings.margins[side] = record.f32(PrintField::Margins, static_cast<int>(side));
    }
    settings.margins = saneMargins(settings.margins);
    // The name in UTF-8 (up to 4 bytes a character) and its line end.
    if (const Outcome<QByteArray> name =
            readWholeFile(paths.printer, 4 * (kPrinterNameMaxLength + 2));
        name) {
        // The trim drops the '\n' the write puts after the name. An unreadable printer file, or a
        // name failing printerNameValid, leaves printerName at its default without failing the
        // read.
        const QString printer = QString::fromUtf8(*name).trimmed();
        if (printerNameValid(printer)) {
            settings.printerName = printer;
        }
    }
    return Result(std::optional<PrintSettings>(settings));
}

// The orientation is always written as portrait. The narrowing casts are only safe from wrapping
// because WritePrintSettings checks each value with fitsInt16 first.
std::string PrintSettingsRecordBytes(const PrintSettings& settings) {
    PrintSettingsRecord record;
    record.setBoolean(PrintField::PrinterConfigured, settings.printerConfigured);
    record.setI32(PrintField::PageHeightTwips, settings.pageHeightTwips);
    record.setI32(PrintField::PageWidthTwips, settings.pageWidthTwips);
    record.setI16(PrintField::PaperSizeCode, static_cast<std::int16_t>(settings.paperSizeCode));
    record.setI16(PrintField::PageOrientation, kPortraitOrientation);
    record.setI16(PrintField::PrintQuality, static_cast<std::int16_t>(settings.printQuality));
    record.setBoolean(PrintField::ManualDuplex, settings.manualDuplex);
    record.setI16(PrintField::PrinterIndex, static_cast<std::int16_t>(settings.printerIndex));
    for (std::size_t side = 0; side < kMarginCount; ++side) {
        record.setF32(PrintField::Margins, settings.margins[side], static_cast<int>(side));
    }
    return record.bytes();
}

Status WritePrintSettings(const PrintSettingsPaths& paths, const PrintSettings& settings,
                          const FileReplacer& replace) {
    // Every check runs before the end gate or any file is touched, so a refused value (BadValue
    // with the record path) writes nothing.
    const bool valid =
        marginsInRange(settings.margins) && pageSideValid(settings.pageHeightTwips) &&
        pageSideValid(settings.pageWidthTwips) && fitsInt16(settings.paperSizeCode) &&
        fitsInt16(settings.printQuality) && settings.printerIndex >= -1 &&
        fitsInt16(settings.printerIndex) && printerNameValid(settings.printerName);
    if (!valid) {
        return Status::failure(ErrorCode::BadValue, paths.record.toStdString());
    }
    // One step from the reads of the files it replaces (their contents as before, kept to put
    // them back) to its last write: an end asked meanwhile lets it end whole (files/end_gate.h).
    const WholeStep step;
    if (!step.admitted()) {
        return Status::failure(ErrorCode::ProgramEnding, paths.record.toStdString());
    }
    const std::string bytes = PrintSettingsRecordBytes(settings);
    // The pair changes whole (a journal in their folder, which the start completes or undoes): a
    // record never stands beside another settings' printer.
    FileSetChange change;
    for (const auto& [path, contents] :
         {std::pair{paths.record, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))},
          std::pair{paths.printer, settings.printerName.toUtf8() + '\n'}}) {
        if (const Status staged =
                change.stageWholeFile(path, contents, FileSetChange::Stage::First);
            !staged) {
            // Returns before commit is called when a file cannot be staged.
            return Status::failure(ErrorCode::FileUnwritable, staged.detail());
        }
    }
    return change.commit(replace, printSettingsJournalFolder(paths));
}

// The journal lies beside the record, so the change and its journal share one folder.
QString printSettingsJournalFolder(const PrintSettingsPaths& paths) {
    return QFileInfo(paths.record).absolutePath();
}

// Unlike WritePrintSettings there is no value check: only the end gate can refuse before the files
// are staged.
Status EmptyPrintSettingsFile(const PrintSettingsPaths& paths, const FileReplacer& replace) {
    // One step from the reads of the files it empties to its last write, as WritePrintSettings.
    const WholeStep step;
    if (!step.admitted()) {
        return Status::failure(ErrorCode::ProgramEnding, paths.record.toStdString());
    }
    // Both files emptied as one change, journalled as WritePrintSettings writes them: a stop
    // between them never leaves a printer name beside no record, or a record beside no name.
    FileSetChange change;
    for (const QString& path : {paths.record, paths.printer}) {
        if (const Status staged =
                change.stageWholeFile(path, QByteArray(), FileSetChange::Stage::First);
            !staged) {
            return Status::failure(ErrorCode::FileUnwritable, staged.detail());
        }
    }
    return change.commit(replace, printSettingsJournalFolder(paths));
}

} // namespace zephrune
