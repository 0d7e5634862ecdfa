#pragma once

#include "data/record_codec.h"
#include "engine/outcome.h"

#include <QString>

#include <array>
#include <vector>

// The catalogue of the tidal-stream atlases, "Répertoire.dat" in the atlas folder: one record per
// atlas, in the order of the atlas menus.
namespace zephrune {

// The most atlases the catalogue holds (the atlas menus have as many entries).
inline constexpr int kMaxStreamAtlases = 30;

// One atlas of "Répertoire.dat", 160 bytes:
//
//   0            70                160
//   +------------+------------------+
//   | AtlasName  | ReferencePortName|
//   | text 70    | text 90          |
//   +------------+------------------+
struct AtlasCatalogueLayout {
    static constexpr std::string_view kName = "AtlasCatalogueRecord";
    static constexpr int kSize = 160;
    enum class Field {
        AtlasName,
        ReferencePortName, // the port whose tide the atlas's hours are counted from
    };
    static constexpr std::array<FieldSpec, 2> kFields = {{
        {"AtlasName", 0, 70, FieldKind::Text},
        {"ReferencePortName", 70, 90, FieldKind::Text},
    }};
};
static_assert(isPackedLayout(AtlasCatalogueLayout::kFields, AtlasCatalogueLayout::kSize));

struct AtlasCatalogueEntry {
    QString name;              // trimmed of blanks at both ends
    QString referencePortName; // trimmed of blanks at both ends
};

// The atlases of the catalogue in `atlasFolder`, in record order. An empty (or blank) folder
// setting or a missing catalogue gives no atlas; the catalogue is never created. A catalogue that
// cannot be read is FileUnreadable; one of more than `kMaxStreamAtlases` records is ListFull. The
// bytes of a trailing partial record are left aside.
Outcome<std::vector<AtlasCatalogueEntry>> readAtlasCatalogue(const QString& atlasFolder);

// The catalogue's path in `atlasFolder`.
QString atlasCataloguePath(const QString& atlasFolder);

} // namespace zephrune
