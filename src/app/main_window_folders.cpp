// The menus that follow the folders: the tide-observation folder's stations and commands, and the
// atlas menus of the atlas catalogue, each problem told once.
#include "app/main_window.h"

#include "data/app_state.h"
#include "data/atlas_catalogue.h"
#include "data/tide_gauge_scan.h"
#include "platform/message_service.h"
#include "ui/file_refusal.h"

#include <QAction>
#include <QListWidget>

#include <vector>

namespace zephrune {

// Rescans the stored tide-observation folder. The scan result is kept in m_lastScan, and it
// refills the station list and the shell's copy of the stations. It also sets whether the
// tide-gauge menu entries are visible.
void MainWindow::rescanObservationFolder() {
    const TideGaugeFolder& folder = m_state.tideGaugeFolder;
    m_lastScan = ScanTideGaugeFolder(QString::fromStdString(folder.drive),
                                     QString::fromStdString(folder.path));
    m_tideGaugeStationList->clear();
    m_tideGaugeStationList->addItems(m_lastScan.stations);
    m_shell.tideGaugeFiles = m_lastScan.stations;
    // The new-gauge entry has its own visibility rule; the two recording entries share one.
    menuEntry(QStringLiteral("NouveauMaregraf"))->setVisible(m_lastScan.newTideGaugeVisible());
    menuEntry(QStringLiteral("SondeAutomatique"))->setVisible(m_lastScan.recordingVisible());
    menuEntry(QStringLiteral("Exztractor"))->setVisible(m_lastScan.recordingVisible());
    // A folder that was never set stays silent. An unreachable one is told at every rescan that
    // finds it so, because nothing here remembers that it was told already.
    if (m_lastScan.folderGiven && !m_lastScan.folderReachable) {
        // The folder is kept: it may only be unplugged. The user is told why the entries went.
        MessageRequest request;
        request.icon = MessageIcon::Information;
        request.text =
            m_state.language == Language::French
                ? QStringLiteral("Le dossier des observations de la marée « %1 » est "
                                 "inaccessible (support débranché ?). Il reste enregistré ; les "
                                 "commandes des marégraphes sont masquées jusqu'à son retour.")
                : QStringLiteral("The tide observation folder \"%1\" cannot be reached (a "
                                 "removed drive?). It stays recorded; the tide gauge commands "
                                 "are hidden until it is back.");
        // The stored path is trimmed only for display; the folder record itself is left untouched.
        request.text = request.text.arg(QString::fromStdString(folder.path).trimmed());
        m_services.messages.show(request);
    }
}

// A listing that fails is treated as an empty catalogue, so every atlas menu is hidden. The
// problem is then told at most once by tellAtlasCatalogueProblem.
void MainWindow::refreshAtlasMenus() {
    const QString root = QString::fromStdString(m_state.preferences.streamAtlasFolder);
    const auto listing = listAtlasCatalogue(root);
    const std::vector<AtlasCatalogueEntry> none;
    // `none` lives until the function ends, so this reference stays valid on failure, and the
    // count becomes 0.
    const std::vector<AtlasCatalogueEntry>& atlases = listing.ok() ? listing->atlases : none;
    const int count = static_cast<int>(atlases.size());
    m_shell.atlasCatalogueCount = count;
    for (const AtlasArray& atlas : atlasArrays()) {
        menuEntry(QString::fromLatin1(atlas.heading))->setVisible(count > 0);
        // Item i shows atlas i-1. For example, with count 3 and a larger menu size, items 1 to 3
        // get names and items 4 onward are hidden and have their data cleared.
        for (int i = 1; i <= kAtlasMenuSize; ++i) {
            QAction* item =
                menuEntry(QString::fromLatin1(atlas.item) + QStringLiteral("(%1)").arg(i));
            item->setVisible(i <= count);
            if (i <= count) {
                const QString name = atlases[static_cast<std::size_t>(i - 1)].name;
                // Qt reads a single '&' as a mnemonic mark, so it is doubled for display ("A&B"
                // becomes "A&&B"). The item's data keeps the raw name.
                item->setText(QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
                item->setData(name);
            } else {
                item->setData(QString());
            }
        }
    }
    // Creating or importing is offered only while the menu still has a free slot.
    menuEntry(QStringLiteral("NouveauSiteCarteCourant"))->setVisible(count < kAtlasMenuSize);
    menuEntry(QStringLiteral("ImporteAtlas"))->setVisible(count < kAtlasMenuSize);
    tellAtlasCatalogueProblem(root, listing);
}

void MainWindow::tellAtlasCatalogueProblem(const QString& root,
                                           const Outcome<AtlasCatalogueListing>& listing) {
    const QString path = atlasCataloguePath(root);
    const bool french = m_state.language == Language::French;
    QString text;
    // An over-full catalogue is reported only when the listing itself succeeded. A successful
    // listing that is not over-full leaves the text empty, which means there is no problem.
    if (listing.ok() && listing->overFull) {
        text = french ? QStringLiteral("Le répertoire des atlas « %1 » en compte plus de %2, le "
                                       "nombre le plus grand que le programme gère : seuls les %2 "
                                       "premiers sont proposés dans les menus. Le répertoire est "
                                       "laissé tel quel ; tant qu'il en compte plus de %2, aucun "
                                       "atlas ne peut y être créé, importé, modifié ni supprimé.")
                      : QStringLiteral("The atlas catalogue \"%1\" lists more than %2 atlases, "
                                       "the most the program handles: only the first %2 are "
                                       "offered in the menus. The catalogue is left as it is; "
                                       "while it lists more than %2, no atlas can be made, "
                                       "imported, edited or deleted in it.");
        // arg() fills every %1 with the path and then every %2 with the limit.
        text = text.arg(path).arg(kMaxStreamAtlases);
    } else if (!listing.ok()) {
        text = fileRefusalText(m_state.language, listing);
        if (text.isEmpty()) {
            text = (french ? QStringLiteral("Le répertoire des atlas « %1 » ne peut pas être lu.")
                           : QStringLiteral("The atlas catalogue \"%1\" cannot be read."))
                       .arg(path);
        }
        text += french ? QStringLiteral(" Aucun atlas n'est proposé dans les menus.")
                       : QStringLiteral(" No atlas is offered in the menus.");
    }
    // The key is the path plus the error code, with -1 for over-full. The same problem at the same
    // path therefore gives the same key.
    const QString told =
        text.isEmpty() ? QString()
                       : path + QLatin1Char('\n') +
                             QString::number(listing.ok() ? -1 : static_cast<int>(listing.error()));
    // If there is no problem, the key is cleared. So a problem that returns after a clean listing
    // is told again, while a repeated one is told once.
    if (told.isEmpty() || told == m_atlasCatalogueProblemTold) {
        m_atlasCatalogueProblemTold = told;
        return;
    }
    m_atlasCatalogueProblemTold = told;
    MessageRequest request;
    request.icon = MessageIcon::Exclamation;
    request.text = text;
    m_services.messages.show(request);
}

} // namespace zephrune
