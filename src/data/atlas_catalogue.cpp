#include "data/atlas_catalogue.h"

#include "data/record_file.h"

#include <QDir>

namespace zephrune {

QString atlasCataloguePath(const QString& atlasFolder) {
    return QDir(atlasFolder.trimmed()).filePath(QStringLiteral("Répertoire.dat"));
}

Outcome<std::vector<AtlasCatalogueEntry>> readAtlasCatalogue(const QString& atlasFolder) {
    using Result = Outcome<std::vector<AtlasCatalogueEntry>>;
    if (atlasFolder.trimmed().isEmpty()) {
        return std::vector<AtlasCatalogueEntry>();
    }
    const auto content =
        readRecordFile(atlasCataloguePath(atlasFolder), AtlasCatalogueLayout::kSize);
    if (!content.ok()) {
        return Result::failure(content.error(), content.detail());
    }
    if (content->records.size() > static_cast<std::size_t>(kMaxStreamAtlases)) {
        return Result::failure(ErrorCode::ListFull);
    }
    using Catalogue = Record<AtlasCatalogueLayout>;
    std::vector<AtlasCatalogueEntry> atlases;
    atlases.reserve(content->records.size());
    for (const std::string& bytes : content->records) {
        const Catalogue record = *Catalogue::fromBytes(bytes);
        atlases.push_back(
            {QString::fromStdString(record.text(AtlasCatalogueLayout::Field::AtlasName)).trimmed(),
             QString::fromStdString(record.text(AtlasCatalogueLayout::Field::ReferencePortName))
                 .trimmed()});
    }
    return atlases;
}

} // namespace zephrune
