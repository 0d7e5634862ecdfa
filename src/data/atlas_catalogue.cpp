/*
 * Reads and rewrites an atlas root's catalogue, a file of fixed-size records that each hold an
 * atlas name and a reference port name. Listing reads at most kMaxStreamAtlases records and marks
 * a file holding more as overFull, which readAtlasCatalogue then refuses. Append, replace and
 * remove each read the whole list, change it in memory and write it back whole through the
 * caller's FileReplacer. Append and replace sort the list before writing; remove keeps its order.
 * Names are matched exactly, case included, once spaces and null characters are trimmed from both
 * ends.
 */
#include "data/atlas_catalogue.h"

#include "data/record_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace zephrune {

QString atlasCataloguePath(const QString& atlasFolder) {
    return QDir(atlasFolder.trimmed()).filePath(QStringLiteral("Répertoire.dat"));
}

// Strips both spaces and NUL characters from both ends, because record fields may be padded with
// either and QString::trimmed leaves NULs. For example, "Nord" followed by two NULs and two spaces
// gives "Nord".
QString trimmedFieldText(const std::string& utf8) {
    const QString text = QString::fromStdString(utf8);
    const auto trimmable = [](QChar c) { return c.isSpace() || c.isNull(); };
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && trimmable(text[first])) {
        ++first;
    }
    while (last > first && trimmable(text[last - 1])) {
        --last;
    }
    return text.mid(first, last - first);
}

Outcome<AtlasCatalogueListing> listAtlasCatalogue(const QString& atlasFolder) {
    using Result = Outcome<AtlasCatalogueListing>;
    AtlasCatalogueListing listing;
    // A blank folder and a missing catalogue file (240) both give an empty listing rather than a
    // failure, so a root with no catalogue yet reads as holding no atlas.
    if (atlasFolder.trimmed().isEmpty()) {
        return listing;
    }
    const QString path = atlasCataloguePath(atlasFolder);
    QFile file;
    if (const Status opened = openRegularFile(path, file); !opened) {
        if (opened.error() == ErrorCode::FileMissing) {
            return listing;
        }
        return Result::failure(opened.error(), opened.detail());
    }
    constexpr qint64 kRecord = AtlasCatalogueLayout::kSize;
    constexpr qint64 kListedBytes = kMaxStreamAtlases * kRecord;
    // Reading stops at the listed limit, so a longer file costs no more memory than a full one.
    const QByteArray bytes = file.read(kListedBytes); // the listed records and no more
    if (file.error() != QFileDevice::NoError) {
        return Result::failure(ErrorCode::FileUnreadable, path.toStdString());
    }
    // The file is overFull only when at least one whole record lies past the limit. A file one
    // byte short of an extra record is not overFull.
    listing.overFull = file.size() >= kListedBytes + kRecord;
    using Catalogue = Record<AtlasCatalogueLayout>;
    // Integer division drops a trailing partial record, so it is never listed.
    const qsizetype count = bytes.size() / kRecord;
    listing.atlases.reserve(static_cast<std::size_t>(count));
    for (qsizetype i = 0; i < count; ++i) {
        // Each slice passed in is exactly one record long.
        const Catalogue record = *Catalogue::fromBytes(
            std::string_view(bytes.constData() + i * kRecord, static_cast<std::size_t>(kRecord)));
        listing.atlases.push_back(
            {trimmedFieldText(record.text(AtlasCatalogueLayout::Field::AtlasName)),
             trimmedFieldText(record.text(AtlasCatalogueLayout::Field::ReferencePortName))});
    }
    return listing;
}

Outcome<std::vector<AtlasCatalogueEntry>> readAtlasCatalogue(const QString& atlasFolder) {
    using Result = Outcome<std::vector<AtlasCatalogueEntry>>;
    auto listing = listAtlasCatalogue(atlasFolder);
    if (!listing) {
        return Result::failure(listing.error(), listing.detail());
    }
    // Refusing an overFull file keeps every read-modify-write below from truncating the records
    // past the limit.
    if (listing->overFull) {
        return Result::failure(ErrorCode::ListFull, atlasCataloguePath(atlasFolder).toStdString());
    }
    return std::move(listing->atlases);
}

namespace {

using Catalogue = Record<AtlasCatalogueLayout>;

// The 160-character sort key: both fields blank-padded, as they stand in the record.
QString sortKey(const AtlasCatalogueEntry& atlas) {
    // The name is padded or cut to 70 characters, so a name that is a prefix of another, with its
    // padding, sorts by name before the port names are compared.
    return atlas.name.leftJustified(70, QLatin1Char(' '), true) +
           atlas.referencePortName.leftJustified(90, QLatin1Char(' '), true);
}

// Returns the index of the first entry whose name equals the trimmed name, case included, or -1
// when there is none.
int indexOfName(const std::vector<AtlasCatalogueEntry>& atlases, const QString& name) {
    const QString wanted = trimmedFieldText(name.toStdString());
    for (std::size_t i = 0; i < atlases.size(); ++i) {
        if (atlases[i].name == wanted) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

std::vector<AtlasCatalogueEntry> sortedAtlasCatalogue(std::vector<AtlasCatalogueEntry> atlases) {
    // stable_sort keeps entries with case-insensitively equal keys in their previous order.
    std::stable_sort(atlases.begin(), atlases.end(),
                     [](const AtlasCatalogueEntry& a, const AtlasCatalogueEntry& b) {
                         return QString::compare(sortKey(a), sortKey(b), Qt::CaseInsensitive) < 0;
                     });
    return atlases;
}

Outcome<QByteArray> atlasCatalogueBytes(const std::vector<AtlasCatalogueEntry>& atlases) {
    if (atlases.size() > static_cast<std::size_t>(kMaxStreamAtlases)) {
        return Outcome<QByteArray>::failure(ErrorCode::ListFull);
    }
    std::vector<std::string> records;
    records.reserve(atlases.size());
    for (const AtlasCatalogueEntry& atlas : atlases) {
        const QString name = trimmedFieldText(atlas.name.toStdString());
        const QString port = trimmedFieldText(atlas.referencePortName.toStdString());
        Catalogue record;
        // An entry fails with its name as detail when its name is empty after trimming, or its
        // name or port is longer than 70 or 90 code points, or the record refuses the text. toUcs4
        // counts a character outside the basic plane as one code point.
        if (name.isEmpty() || name.toUcs4().size() > 70 || port.toUcs4().size() > 90 ||
            !record.setText(AtlasCatalogueLayout::Field::AtlasName, name.toStdString()) ||
            !record.setText(AtlasCatalogueLayout::Field::ReferencePortName, port.toStdString())) {
            return Outcome<QByteArray>::failure(ErrorCode::BadValue, name.toStdString());
        }
        records.push_back(record.bytes());
    }
    return joinRecords(records);
}

Status writeAtlasCatalogue(const QString& atlasFolder,
                           const std::vector<AtlasCatalogueEntry>& atlases,
                           const FileReplacer& replace) {
    // A blank folder is refused; otherwise QDir would resolve the catalogue to a relative path in
    // the process's current directory.
    if (atlasFolder.trimmed().isEmpty()) {
        return Status::failure(ErrorCode::BadValue, "atlas folder");
    }
    const Outcome<QByteArray> bytes = atlasCatalogueBytes(atlases);
    if (!bytes) {
        return Status::failure(bytes.error(), bytes.detail());
    }
    return replace(atlasCataloguePath(atlasFolder), *bytes);
}

Status appendAtlasToCatalogue(const QString& atlasFolder, const AtlasCatalogueEntry& atlas,
                              const FileReplacer& replace) {
    auto atlases = readAtlasCatalogue(atlasFolder);
    if (!atlases.ok()) {
        return Status::failure(atlases.error(), atlases.detail());
    }
    // A catalogue that already holds the limit cannot take another entry, because
    // atlasCatalogueBytes would then refuse the whole list.
    if (atlases->size() >= static_cast<std::size_t>(kMaxStreamAtlases)) {
        return Status::failure(ErrorCode::ListFull);
    }
    // Only whitespace is trimmed here; atlasCatalogueBytes trims NULs as well before encoding.
    atlases->push_back({atlas.name.trimmed(), atlas.referencePortName.trimmed()});
    return writeAtlasCatalogue(atlasFolder, sortedAtlasCatalogue(std::move(atlases.value())),
                               replace);
}

Status replaceAtlasInCatalogue(const QString& atlasFolder, const QString& formerName,
                               const AtlasCatalogueEntry& atlas, const FileReplacer& replace) {
    auto atlases = readAtlasCatalogue(atlasFolder);
    if (!atlases.ok()) {
        return Status::failure(atlases.error(), atlases.detail());
    }
    const int at = indexOfName(*atlases, formerName);
    if (at < 0) {
        return Status::failure(ErrorCode::RecordNotFound, formerName.trimmed().toStdString());
    }
    // The entry is replaced in place and the list is re-sorted, so a renamed atlas may move to a
    // new position.
    atlases.value()[static_cast<std::size_t>(at)] = {atlas.name.trimmed(),
                                                     atlas.referencePortName.trimmed()};
    return writeAtlasCatalogue(atlasFolder, sortedAtlasCatalogue(std::move(atlases.value())),
                               replace);
}

Status compactAtlasCatalogue(const QString& atlasFolder, const QString& name,
                             const FileReplacer& replace) {
    auto atlases = readAtlasCatalogue(atlasFolder);
    if (!atlases.ok()) {
        return Status::failure(atlases.error(), atlases.detail());
    }
    const int at = indexOfName(*atlases, name);
    if (at < 0) {
        return Status::failure(ErrorCode::RecordNotFound, name.trimmed().toStdString());
    }
    // Removing an entry writes the remaining entries back in their existing order, without
    // sorting.
    atlases->erase(atlases->begin() + at);
    return writeAtlasCatalogue(atlasFolder, *atlases, replace);
}

Status sortAtlasCatalogue(const QString& atlasFolder, const FileReplacer& replace) {
    // With no catalogue file this succeeds and writes nothing; otherwise the write would create an
    // empty catalogue.
    if (atlasFolder.trimmed().isEmpty() || !QFileInfo::exists(atlasCataloguePath(atlasFolder))) {
        return success();
    }
    auto atlases = readAtlasCatalogue(atlasFolder);
    if (!atlases.ok()) {
        return Status::failure(atlases.error(), atlases.detail());
    }
    return writeAtlasCatalogue(atlasFolder, sortedAtlasCatalogue(std::move(atlases.value())),
                               replace);
}

} // namespace zephrune
