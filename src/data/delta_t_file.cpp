#include "data/delta_t_file.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>

namespace zephrune {

namespace {

constexpr qint64 kRecordSize = 16;

double readDoubleLE(const char* bytes) {
    const quint64 bits = qFromLittleEndian<quint64>(bytes);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

Outcome<std::vector<TtCorrectionRecord>> ReadDeltaTCorrections(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) {
        return Outcome<std::vector<TtCorrectionRecord>>::failure(ErrorCode::FileMissing,
                                                                 path.toStdString());
    }
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        return Outcome<std::vector<TtCorrectionRecord>>::failure(ErrorCode::FileUnreadable,
                                                                 path.toStdString());
    }
    const qint64 count = file.size() / kRecordSize;
    const QByteArray bytes = file.read(count * kRecordSize);
    if (bytes.size() != count * kRecordSize) {
        return Outcome<std::vector<TtCorrectionRecord>>::failure(ErrorCode::FileUnreadable,
                                                                 path.toStdString());
    }
    std::vector<TtCorrectionRecord> records;
    records.reserve(static_cast<std::size_t>(count));
    for (qint64 i = 0; i < count; ++i) {
        const char* record = bytes.constData() + i * kRecordSize;
        records.push_back({readDoubleLE(record), readDoubleLE(record + 8)});
    }
    return records;
}

} // namespace zephrune
