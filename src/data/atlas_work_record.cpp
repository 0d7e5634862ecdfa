/*
 * Reads and writes the record that lists the wizard's work-folder files, and replaces work files
 * under its watch. A file is told by its FileIdentity, taken with lstat so that a link is never
 * followed. Record lines are parsed by entryOf for this layout and by earlierNameOf for the
 * earlier one, and readAtlasWorkRecord refuses the whole record on any bad line.
 * writeAtlasWorkRecord rewrites the record whole through SaveFile and syncs the folder.
 * atlasWorkFileReplacer reads the record, refuses a name held by an unlisted file, writes the new
 * contents to a temporary copy, records that copy's identity, and only then commits it over the
 * name.
 */
#include "data/atlas_work_record.h"

#include "data/atlas_names.h"
#include "data/save_file.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace zephrune {

namespace atlas_work_record {

// The first line of a record tells its layout; only an exact match is read.
constexpr char kHeader[] = "Zephrune atlas work files 2";
constexpr char kEarlierHeader[] = "Zephrune atlas edit copies 1";
// Far above the largest record (kMaxAtlasWorkRecordLines lines of a name of at most 60 characters
// of UTF-8 and four numbers).
constexpr qint64 kMaxRecordBytes = 64 * 1024;

QString recordPath(const QString& work) {
    return work + QLatin1Char('/') + QLatin1String(kAtlasEditCopiesName);
}

// A name of a file directly in the work folder, never the record's own.
bool isPlainName(const QString& name) {
    return isSafeAtlasPathPart(name) && name != QLatin1String(".") && name != QLatin1String("..") &&
           name != QLatin1String(kAtlasEditCopiesName);
}

std::optional<quint64> unsignedOf(const QString& text) {
    bool ok = false;
    const quint64 value = text.toULongLong(&ok);
    // A leading plus sign is refused, so a number is read only in the form QByteArray::number
    // writes it.
    return ok && !text.startsWith(QLatin1Char('+')) ? std::optional<quint64>(value) : std::nullopt;
}

std::optional<qint64> signedOf(const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok && !text.startsWith(QLatin1Char('+')) ? std::optional<qint64>(value) : std::nullopt;
}

// One line of this version's record; nothing when it is not one.
std::optional<AtlasWorkRecord::Entry> entryOf(const QString& line) {
    const QStringList parts = line.split(QLatin1Char('\t'));
    // Splitting always yields at least one part, so parts[0] exists even for an empty line.
    if (!isPlainName(parts[0])) {
        return std::nullopt;
    }
    // A bare name is a name listed before its file was made; writeAtlasWorkRecord writes such an
    // entry without tabs.
    if (parts.size() == 1) {
        return AtlasWorkRecord::Entry{parts[0], std::nullopt};
    }
    if (parts.size() != 5) {
        return std::nullopt;
    }
    const auto device = unsignedOf(parts[1]);
    const auto inode = unsignedOf(parts[2]);
    const auto size = signedOf(parts[3]);
    const auto modified = signedOf(parts[4]);
    // A negative size cannot come from a stat, so the line is refused.
    if (!device || !inode || !size || *size < 0 || !modified) {
        return std::nullopt;
    }
    return AtlasWorkRecord::Entry{parts[0], FileIdentity{*device, *inode, *size, *modified}};
}

// The chart name of one line "<temporary copy> TAB <chart name>" of an earlier record.
std::optional<QString> earlierNameOf(const QString& line) {
    const QStringList parts = line.split(QLatin1Char('\t'));
    // The temporary copy must be the one saved for that chart name, and the name must be a JPEG or
    // bitmap chart.
    if (parts.size() != 2 || !isPlainName(parts[1]) ||
        targetOfTemporarySave(parts[0]) != parts[1] ||
        (!isJpegChartName(parts[1]) && !isBitmapChartName(parts[1]))) {
        return std::nullopt;
    }
    return parts[1];
}

} // namespace atlas_work_record

std::optional<FileIdentity> plainFileIdentity(const QString& path) {
    struct stat info {};
    // lstat does not follow a link, and S_ISREG then refuses a link, a folder or a FIFO.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    // The time is in nanoseconds: tv_sec 2 and tv_nsec 5 give 2000000005.
    return FileIdentity{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino),
                        static_cast<qint64>(info.st_size),
                        static_cast<qint64>(info.st_mtim.tv_sec) * 1'000'000'000 +
                            static_cast<qint64>(info.st_mtim.tv_nsec)};
}

QStringList AtlasWorkRecord::names() const {
    QStringList listed;
    for (const Entry& entry : entries) {
        // A name with two entries (the file bearing it and the one about to replace it) is given
        // once.
        if (!listed.contains(entry.name)) {
            listed << entry.name;
        }
    }
    return listed;
}

bool AtlasWorkRecord::lists(const QString& name, const FileIdentity& identity) const {
    for (const Entry& entry : entries) {
        // An entry without an identity never equals a present file, so a name-only line proves
        // nothing.
        if (entry.name == name && entry.identity == identity) {
            return true;
        }
    }
    return false;
}

AtlasWorkRecordReading readAtlasWorkRecord(const QString& work) {
    using namespace atlas_work_record;
    using State = AtlasWorkRecordReading::State;
    AtlasWorkRecordReading reading;
    const QString path = recordPath(work);
    // Missing: the default reading has an empty record.
    if (!nameIsTaken(path)) {
        return reading;
    }
    // From here any early return leaves the record Unreadable.
    reading.state = State::Unreadable;
    if (!plainFileIdentity(path)) {
        return reading;
    }
    const auto bytes = readWholeFile(path, kMaxRecordBytes);
    // A record not ending in a newline was not written whole.
    if (!bytes || !bytes->endsWith('\n')) {
        return reading;
    }
    QStringList lines = QString::fromUtf8(*bytes).split(QLatin1Char('\n'));
    // "A\nB\n" splits into "A", "B" and an empty part, which goes.
    lines.removeLast(); // after the last end of line
    // The header is not counted: a header with 200 lines is read, with 201 it is refused.
    if (lines.isEmpty() || lines.size() - 1 > kMaxAtlasWorkRecordLines) {
        return reading;
    }
    AtlasWorkRecord record;
    if (lines[0] == QLatin1String(kHeader)) {
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const auto entry = entryOf(lines[i]);
            if (!entry) {
                return reading;
            }
            record.entries.push_back(*entry);
        }
        reading.state = State::Read;
    } else if (lines[0] == QLatin1String(kEarlierHeader) && lines.size() >= 2 &&
               (lines[1] == QLatin1String("copying") || lines[1] == QLatin1String("renaming"))) {
        for (qsizetype i = 2; i < lines.size(); ++i) {
            const auto name = earlierNameOf(lines[i]);
            if (!name) {
                return reading;
            }
            record.entries.push_back({*name, std::nullopt});
        }
        reading.state = State::Earlier;
    } else {
        return reading;
    }
    reading.record = std::move(record);
    return reading;
}

Status writeAtlasWorkRecord(const QString& work, const AtlasWorkRecord& record) {
    using namespace atlas_work_record;
    QByteArray bytes = QByteArray(kHeader) + '\n';
    for (const AtlasWorkRecord::Entry& entry : record.entries) {
        bytes += entry.name.toUtf8();
        if (const auto& id = entry.identity) {
            bytes += '\t' + QByteArray::number(id->device) + '\t' + QByteArray::number(id->inode) +
                     '\t' + QByteArray::number(id->size) + '\t' + QByteArray::number(id->modified);
        }
        bytes += '\n';
    }
    SaveFile file(recordPath(work));
    Status written = file.open();
    if (written) {
        written = file.write(bytes);
    }
    if (written) {
        written = file.commit();
    }
    // The folder is synced so that the rename of the record lasts; its failure is told with the
    // folder's path.
    if (written && !syncFolder(work)) {
        written = Status::failure(ErrorCode::FileUnwritable, work.toStdString());
    }
    return written;
}

FileReplacer atlasWorkFileReplacer(const AtlasWorkObserver& observe) {
    return [observe](const QString& path, const QByteArray& contents) -> Status {
        using State = AtlasWorkRecordReading::State;
        const QFileInfo target(path);
        const QString work = target.path();
        const QString name = target.fileName();
        AtlasWorkRecordReading reading = readAtlasWorkRecord(work);
        // Missing goes on with an empty record, and the write below makes a new one.
        if (reading.state == State::Earlier || reading.state == State::Unreadable) {
            return Status::failure(ErrorCode::FileInTheWay,
                                   atlas_work_record::recordPath(work).toStdString());
        }
        AtlasWorkRecord& record = reading.record;
        // Only a file the record lists is replaced; nothing else that bears the name.
        const auto present = plainFileIdentity(path);
        // A free name goes on; a name held by a link, a folder or an unlisted file stays.
        if (nameIsTaken(path) && !(present && record.lists(name, *present))) {
            return Status::failure(ErrorCode::FileInTheWay, path.toStdString());
        }
        SaveFile file(path);
        Status written = file.open();
        if (written) {
            written = file.write(contents);
        }
        if (!written) {
            return written;
        }
        // The identity is taken once the contents are whole, and the rename keeps it, so the
        // committed file matches the record.
        const auto made = plainFileIdentity(file.temporaryPath());
        if (!made) {
            return Status::failure(ErrorCode::FileUnwritable, path.toStdString());
        }
        // The name keeps the file that bears it now, until the rename; earlier files of the name
        // are gone.
        std::erase_if(record.entries, [&name, &present](const AtlasWorkRecord::Entry& entry) {
            // With no file at the name, every entry of the name goes. At most two entries are
            // left: the present file and the new one.
            return entry.name == name && (!present || entry.identity != *present);
        });
        record.entries.push_back({name, *made});
        // The record lists the copy before it bears the name, so a stop at any point leaves
        // nothing of the program's unlisted.
        if (const Status listed = writeAtlasWorkRecord(work, record); !listed) {
            return listed;
        }
        if (observe) {
            observe(AtlasWorkStep::WorkFileListed, -1);
        }
        // The commit renames the copy over the name only after the record and the observer.
        return file.commit();
    };
}

} // namespace zephrune
