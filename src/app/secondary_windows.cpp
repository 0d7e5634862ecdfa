/*
 * Keeps a map from window name to the function that closes that window. unloadAll walks the fixed
 * name list and calls each registered closer. The unloading flag is raised only around the
 * printing windows.
 */
#include "app/secondary_windows.h"

#include <cassert>

namespace zephrune {

const QStringList& SecondaryWindows::order() {
    // Built once, on the first call, and shared afterwards; it holds twenty names.
    static const QStringList kOrder = {
        QStringLiteral("CalculMouillage"),        QStringLiteral("CalculSeuil"),
        QStringLiteral("CarteCourantPleinEcran"), QStringLiteral("HauteurParHeure"),
        QStringLiteral("CourantsDeMaree"),        QStringLiteral("Quotidienne"),
        QStringLiteral("LectureFichierTable"),    QStringLiteral("EditionAtlas_Courant1"),
        QStringLiteral("EditionAtlas_Courant2"),  QStringLiteral("EditionAtlas_Courant3"),
        QStringLiteral("EditionAtlas_Courant4"),  QStringLiteral("AffichageSondeur"),
        QStringLiteral("CalendrierCourant"),      QStringLiteral("CalendrierHauteur"),
        QStringLiteral("CalendrierMouillage"),    QStringLiteral("CalendrierPerpetuelHorloger"),
        QStringLiteral("CalendrierSeuil"),        QStringLiteral("ControleTextePressePapier"),
        QStringLiteral("ImpressionAnnuaire"),     QStringLiteral("ImpressionFichierAnnuaire"),
    };
    return kOrder;
}

void SecondaryWindows::setCloser(const QString& name, std::function<void()> close) {
    // The assert only acts in debug builds. In a release build an unlisted name is still stored,
    // but unloadAll never reaches it because it walks order().
    assert(order().contains(name));
    if (close) {
        // A second registration under the same name replaces the first.
        m_closers.insert_or_assign(name, std::move(close));
    } else {
        m_closers.erase(name);
    }
}

void SecondaryWindows::unloadAll() {
    for (const QString& name : order()) {
        // Only the two names beginning with "Impression" are the printing windows.
        const bool printing = name.startsWith(QStringLiteral("Impression"));
        const auto it = m_closers.find(name);
        if (it == m_closers.end()) {
            continue;
        }
        m_unloading = printing;
        // The closer is copied before it is called, so a closer that removes or replaces its own
        // entry does not destroy the function while it runs. The loop walks order(), not the map,
        // so map changes cannot break the iteration.
        const std::function<void()> close = it->second;
        close();
        m_unloading = false;
    }
}

} // namespace zephrune
