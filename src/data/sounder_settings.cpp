/*
 * Reads and writes the echo sounder's serial settings as a pair: a record file holding the
 * defaults and then the settings in use, and a one-line side file holding the device path. Reading
 * decodes each record with fromRecord, which falls back to the defaults field by field, and it
 * never fails. Writing first checks both settings with SounderSettingsValid. It then stages both
 * files in one FileSetChange inside a WholeStep, so the two are replaced together or not at all.
 */
#include "data/sounder_settings.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

#include <QFileInfo>
#include <QRegularExpression>

#include "data/file_set_change.h"
#include "data/record_codec.h"
#include "files/end_gate.h"

namespace zephrune {

namespace {

using SettingsRecord = Record<SounderSettingsLayout>;
using SounderField = SounderSettingsLayout::Field;

// A linear search over a fixed array, and for floats an exact comparison: a stop-bits value stored
// as 1.5 matches, while one that is merely close does not.
template <typename T, std::size_t N> bool offered(const std::array<T, N>& values, T value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// A record's fields, each replaced by `fallback`'s when it is not one of the values offered.
SounderSettings fromRecord(const SettingsRecord& record, const SounderSettings& fallback) {
    SounderSettings settings = fallback;
    const int port = record.i16(SounderField::ComPort);
    // A port number outside 0 to 256 keeps the fallback's number; this is the same range
    // SounderPortNumberOf accepts.
    if (port >= 0 && port <= 256) {
        settings.comPort = port;
    }
    // A rate that is not offered, such as 7200, leaves the fallback's rate in place.
    if (offered(kSounderBaudRates, static_cast<int>(record.i32(SounderField::BaudRate)))) {
        settings.baudRate = record.i32(SounderField::BaudRate);
    }
    const std::string parity = record.text(SounderField::Parity);
    // Parity is stored as text, so only a one-character text holding E, M, N, O or S is taken; an
    // empty or longer field keeps the fallback.
    if (parity.size() == 1 && offered(kSounderParities, parity[0])) {
        settings.parity = parity[0];
    }
    if (offered(kSounderDataBits, static_cast<int>(record.i16(SounderField::DataBits)))) {
        settings.dataBits = record.i16(SounderField::DataBits);
    }
    if (offered(kSounderStopBits, record.f32(SounderField::StopBits))) {
        settings.stopBits = record.f32(SounderField::StopBits);
    }
    return settings;
}

SettingsRecord toRecord(const SounderSettings& settings) {
    SettingsRecord record;
    // SounderSettingsValid bounds comPort to 256, so the 16-bit cast cannot truncate; the device
    // is not part of the record and goes to the side file instead.
    record.setI16(SounderField::ComPort, static_cast<std::int16_t>(settings.comPort));
    record.setI32(SounderField::BaudRate, settings.baudRate);
    record.setText(SounderField::Parity, std::string(1, settings.parity));
    record.setI16(SounderField::DataBits, static_cast<std::int16_t>(settings.dataBits));
    record.setF32(SounderField::StopBits, settings.stopBits);
    return record;
}

} // namespace

bool SounderSettingsValid(const SounderSettings& settings) {
    return settings.comPort >= 0 && settings.comPort <= 256 &&
           offered(kSounderBaudRates, settings.baudRate) &&
           offered(kSounderParities, settings.parity) &&
           offered(kSounderDataBits, settings.dataBits) &&
           offered(kSounderStopBits, settings.stopBits) &&
           settings.device.size() <= kSounderDeviceMaxLength;
}

std::string SounderSettingsText(const SounderSettings& settings) {
    std::ostringstream text;
    // The classic locale keeps a point as the decimal separator and no digit grouping, so 1.5 stop
    // bits print as "1.5" and 38400 never becomes "38,400".
    text.imbue(std::locale::classic());
    text << settings.baudRate << ',' << settings.parity << ',' << settings.dataBits << ','
         << settings.stopBits;
    return text.str();
}

int SounderPortNumberOf(const QString& device) {
    // Only the last one to three digits of the file name are read: "/dev/ttyUSB12" gives 12, while
    // "/dev/ttyS300" gives 300, which is above 256 and so becomes 0.
    static const QRegularExpression trailingDigits(QStringLiteral("(\\d{1,3})$"));
    const QRegularExpressionMatch match = trailingDigits.match(QFileInfo(device).fileName());
    if (!match.hasMatch()) {
        return 0;
    }
    const int number = match.captured(1).toInt();
    return number <= 256 ? number : 0;
}

SounderSettingsPaths SounderSettingsPaths::in(const QString& dataFolder) {
    return {dataFolder + QStringLiteral("/Reglages Sondeur.dat"),
            dataFolder + QStringLiteral("/Reglages Sondeur.port")};
}

SounderSettingsFile ReadSounderSettings(const SounderSettingsPaths& paths) {
    SounderSettingsFile file;
    const Outcome<RecordFileContent> content =
        readRecordFile(paths.record, SounderSettingsLayout::kSize, 2);
    // A failed read or an empty file leaves both settings at SounderSettings' own initial values
    // (4800, N, 8, 1, no port).
    if (content && !content->records.empty()) {
        const auto first = SettingsRecord::fromBytes(content->records[0]);
        file.defaults = fromRecord(*first, SounderSettings{});
        // Record 1's port number is set to 0 whatever it holds, and record 2 then falls back to
        // these defaults.
        file.defaults.comPort = 0;
        file.current = file.defaults;
        if (content->records.size() >= 2) {
            const auto second = SettingsRecord::fromBytes(content->records[1]);
            file.current = fromRecord(*second, file.defaults);
        }
    }
    // The path in UTF-8 (up to 4 bytes a character) and its line end.
    const Outcome<QByteArray> device =
        readWholeFile(paths.device, 4 * (kSounderDeviceMaxLength + 2));
    if (device) {
        const QString path = QString::fromUtf8(*device).trimmed();
        // After trimming, a path that still spans several lines, or is longer than 255, is dropped
        // and no device is set.
        if (path.size() <= kSounderDeviceMaxLength && !path.contains(QLatin1Char('\n'))) {
            file.current.device = path;
        }
    }
    return file;
}

Status WriteSounderSettings(const SounderSettingsPaths& paths, const SounderSettingsFile& file,
                            const FileReplacer& replace) {
    // A device holding a line break is refused, because the side file is one line and the reader
    // would drop such a path.
    if (!SounderSettingsValid(file.defaults) || !SounderSettingsValid(file.current) ||
        file.current.device.contains(QLatin1Char('\n'))) {
        return Status::failure(ErrorCode::BadValue, paths.record.toStdString());
    }
    // One step from the reads of the files it replaces (their contents as before, kept to put
    // them back) to its last write: an end asked meanwhile lets it end whole (files/end_gate.h).
    const WholeStep step;
    if (!step.admitted()) {
        return Status::failure(ErrorCode::ProgramEnding, paths.record.toStdString());
    }
    const QByteArray records =
        joinRecords({toRecord(file.defaults).bytes(), toRecord(file.current).bytes()});
    // The pair changes whole (a journal in their folder, which the start completes or undoes): a
    // record never stands beside another settings' device.
    FileSetChange change;
    // Both files are staged before anything is replaced. The first staging failure returns at once
    // with its detail, and nothing is committed.
    for (const auto& [path, contents] :
         {std::pair{paths.record, records},
          std::pair{paths.device, file.current.device.toUtf8() + '\n'}}) {
        if (const Status staged =
                change.stageWholeFile(path, contents, FileSetChange::Stage::First);
            !staged) {
            return Status::failure(ErrorCode::FileUnwritable, staged.detail());
        }
    }
    return change.commit(replace, sounderSettingsJournalFolder(paths));
}

QString sounderSettingsJournalFolder(const SounderSettingsPaths& paths) {
    return QFileInfo(paths.record).absolutePath();
}

} // namespace zephrune
