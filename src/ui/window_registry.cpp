/*
 * Holds one constant row per secondary window and a registry of closers indexed by the window's
 * enumeration value. A compile-time check makes each row's position equal its id, so `windowInfo`
 * and the closer array can index directly by the id. Windows register their closers. `close` runs
 * one closer, while `closeForRecovery` and `unloadAll` run the closers of one order column in
 * ascending order, skipping rows of order 0 and windows with no closer. During `unloadAll` the
 * unloading flag is raised only around each printing window's closer, so that window can tell an
 * unload from any other close.
 */
#include "ui/window_registry.h"

#include <algorithm>
#include <array>
#include <vector>

namespace zephrune {

namespace {
namespace window_registry {

// Rows stay in WindowId's order because the position is the index into this table and into
// m_closers. Within each order column the non-zero values are distinct. Recovery therefore closes
// DailyTideGraph (1), SillCalculator (2), PrinterTest (3), AnchoringCalculator (4),
// TideTablePrinting (5), TideTableFilePrinting (6), then HeightAtTimeCalculator (7). PrinterTest
// has unload order 0, so unloadAll never closes it.
constexpr WindowInfo kWindows[] = {
    // id                                    object name             recovery unload printing
    {WindowId::AnchoringCalculator, "CalculMouillage", 4, 1, false},
    {WindowId::SillCalculator, "CalculSeuil", 2, 2, false},
    {WindowId::StreamChartFullScreen, "CarteCourantPleinEcran", 0, 3, false},
    {WindowId::HeightAtTimeCalculator, "HauteurParHeure", 7, 4, false},
    {WindowId::StreamAtlasViewer, "CourantsDeMaree", 0, 5, false},
    {WindowId::DailyTideGraph, "Quotidienne", 1, 6, false},
    {WindowId::TideTableFileViewer, "LectureFichierTable", 0, 7, false},
    {WindowId::StreamAtlasEditStep1, "EditionAtlas_Courant1", 0, 8, false},
    {WindowId::StreamAtlasEditStep2, "EditionAtlas_Courant2", 0, 9, false},
    {WindowId::StreamAtlasEditStep3, "EditionAtlas_Courant3", 0, 10, false},
    {WindowId::StreamAtlasEditStep4, "EditionAtlas_Courant4", 0, 11, false},
    {WindowId::EchoSounderDisplay, "AffichageSondeur", 0, 12, false},
    {WindowId::StreamAtlasCalendar, "CalendrierCourant", 0, 13, false},
    {WindowId::HeightAtTimeCalendar, "CalendrierHauteur", 0, 14, false},
    {WindowId::AnchoringCalendar, "CalendrierMouillage", 0, 15, false},
    {WindowId::PerpetualCalendar, "CalendrierPerpetuelHorloger", 0, 16, false},
    {WindowId::SillCalendar, "CalendrierSeuil", 0, 17, false},
    {WindowId::ClipboardFormat, "ControleTextePressePapier", 0, 18, false},
    {WindowId::TideTablePrinting, "ImpressionAnnuaire", 5, 19, true},
    {WindowId::TideTableFilePrinting, "ImpressionFichierAnnuaire", 6, 20, true},
    {WindowId::PrinterTest, "TestImprimante", 3, 0, true},
};

// Fails the build unless every row's id equals its position and the row count equals PrinterTest +
// 1, the same bound that sizes m_closers.
constexpr bool rowsFollowTheEnumeration() {
    for (std::size_t i = 0; i < std::size(kWindows); ++i) {
        if (static_cast<std::size_t>(kWindows[i].id) != i) {
            return false;
        }
    }
    return std::size(kWindows) == static_cast<std::size_t>(WindowId::PrinterTest) + 1;
}
static_assert(rowsFollowTheEnumeration(), "one row per WindowId, in the enumeration's order");

} // namespace window_registry
} // namespace

std::span<const WindowInfo> windowTable() {
    return window_registry::kWindows;
}

// No bounds check: id must be one of the enumerators, each of which the static_assert ties to a
// row.
const WindowInfo& windowInfo(WindowId id) {
    return window_registry::kWindows[static_cast<std::size_t>(id)];
}

void WindowRegistry::setCloser(WindowId id, std::function<void()> close) {
    m_closers[static_cast<int>(id)] = std::move(close);
}

bool WindowRegistry::hasCloser(WindowId id) const {
    return static_cast<bool>(m_closers[static_cast<int>(id)]);
}

void WindowRegistry::close(WindowId id) {
    // A copy: the window may unregister itself while it closes.
    const std::function<void()> closer = m_closers[static_cast<int>(id)];
    // A window with no closer registered makes this a no-op.
    if (closer) {
        closer();
    }
}

// Collects the rows with a positive value in the chosen column and sorts them by it. The values in
// each column are distinct, so the unstable sort still gives a single order.
void WindowRegistry::closeInOrder(int WindowInfo::*order, bool flagPrinting) {
    std::vector<const WindowInfo*> rows;
    for (const WindowInfo& row : window_registry::kWindows) {
        if (row.*order > 0) {
            rows.push_back(&row);
        }
    }
    std::sort(rows.begin(), rows.end(),
              [order](const WindowInfo* a, const WindowInfo* b) { return a->*order < b->*order; });
    // The closer is looked up only when its turn comes, so a window that an earlier closer
    // unregistered is skipped.
    for (const WindowInfo* row : rows) {
        // A copy: the window may unregister itself while it closes.
        const std::function<void()> close = m_closers[static_cast<int>(row->id)];
        if (!close) {
            continue;
        }
        // For example, unloadAll closes TideTablePrinting (unload order 19) with the flag set, and
        // DailyTideGraph (6) earlier with it clear. Resetting it after each closer keeps
        // unloadingWindows false outside these calls.
        m_unloading = flagPrinting && row->printing;
        close();
        m_unloading = false;
    }
}

// Passes false, so unloadingWindows stays false even for the printing windows this list closes.
void WindowRegistry::closeForRecovery() {
    closeInOrder(&WindowInfo::recoveryOrder, false);
}

void WindowRegistry::unloadAll() {
    closeInOrder(&WindowInfo::unloadOrder, true);
}

} // namespace zephrune
