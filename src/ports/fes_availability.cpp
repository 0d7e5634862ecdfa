/*
 * Builds the user's-language reason why the FES 2004 import is unavailable. The grid files are
 * checked first, and a failure names only the file, with its folder stripped from the status
 * detail. The node is checked only when the grids pass and a node is given. An empty string means
 * nothing blocks the import.
 */
#include "ports/fes_availability.h"

#include "data/fes_grids.h"
#include "ui/text_pair.h"

#include <QFileInfo>

namespace zephrune {

namespace {

constexpr TextPair kMissing = {
    "Importation impossible : le fichier « %1 » des solutions FES 2004 est absent du dossier "
    "« Ports/FES 2004 ».",
    "Import not possible: the FES 2004 solution file \"%1\" is missing from the folder "
    "\"Ports/FES 2004\"."};
constexpr TextPair kWrongSize = {
    "Importation impossible : le fichier « %1 » des solutions FES 2004 n'a pas la taille "
    "attendue (16 606 084 octets) ; il est endommagé ou incomplet.",
    "Import not possible: the FES 2004 solution file \"%1\" does not have the expected size "
    "(16,606,084 bytes); it is damaged or incomplete."};
constexpr TextPair kNoData = {
    "Importation impossible : les solutions FES 2004 ne contiennent pas de données à cette "
    "position.",
    "Import not possible: the FES 2004 solutions hold no data at this position."};

} // namespace

QString fesUnavailableReason(const QString& portsFolder, const std::optional<FesGridPoint>& node,
                             Language language) {
    const Status grids = CheckFesGrids(portsFolder);
    if (!grids) {
        const QString file = QFileInfo(QString::fromStdString(grids.detail())).fileName();
        // FileMissing picks the missing-file text; any other grid error picks the wrong-size text.
        return (grids.error() == ErrorCode::FileMissing ? kMissing : kWrongSize)
            .in(language)
            .arg(file);
    }
    // When no node is given, this check is skipped and the result stays empty.
    if (node && !FesNodeHoldsData(portsFolder, *node)) {
        return kNoData.in(language);
    }
    return {};
}

} // namespace zephrune
