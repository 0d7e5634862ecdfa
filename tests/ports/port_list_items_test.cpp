// A port list filled at once holds, shows and scrolls its ports as a list filled one item at a
// time, where Qt measures every row.
#include "data/port_database.h"
#include "ports/port_lists.h"
#include "ui/twips.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QListWidget>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zephrune {
namespace {

// The rows of a list: each item's text and port index.
std::vector<std::pair<QString, int>> rowsOf(const QListWidget& list) {
    std::vector<std::pair<QString, int>> rows;
    for (int row = 0; row < list.count(); ++row) {
        rows.emplace_back(list.item(row)->text(), list.item(row)->data(Qt::UserRole).toInt());
    }
    return rows;
}

TEST(PortItems, AFilledListHoldsThePortsAsItemsAddedOneAtATime) {
    // Equal names (also once the blanks are trimmed), names differing by case or accent only, and
    // an empty name: the reference is Qt's own placing of items added one at a time to a sorted
    // list.
    PortList ports;
    for (const char* name : {"Brest", "brest", "  Zulu ", "Brest", "\u00C1bo", "Abo", "Brest ", "",
                             "Le Conquet", "Alpha", "Zulu", "Alpha"}) {
        PortListEntry entry;
        entry.name = name;
        ports.entries.push_back(entry);
    }
    for (const std::vector<int>& indexes : {std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                                            std::vector<int>{12, 4, 1, 7}, std::vector<int>{}}) {
        for (const bool sorted : {true, false}) {
            QListWidget reference;
            reference.setSortingEnabled(sorted);
            for (const int index : indexes) {
                auto* item =
                    new QListWidgetItem(QString::fromStdString(ports.at(index).name).trimmed());
                item->setData(Qt::UserRole, index);
                reference.addItem(item);
            }
            QListWidget list;
            list.setSortingEnabled(sorted);
            fillPortItems(list, ports, indexes);
            EXPECT_EQ(rowsOf(list), rowsOf(reference)) << indexes.size() << " " << sorted;
            EXPECT_EQ(list.isSortingEnabled(), sorted);
            // An item added afterwards is placed as the list places it.
            for (QListWidget* target : {&list, &reference}) {
                auto* item = new QListWidgetItem(QStringLiteral("Brest"));
                item->setData(Qt::UserRole, 99);
                target->addItem(item);
            }
            EXPECT_EQ(rowsOf(list), rowsOf(reference));
        }
    }
}

// A list filled with `names` as ports, and a reference list of the same size, font and sorting
// filled one item at a time, where Qt measures every row: both shown and laid out.
struct ListPair {
    QListWidget reference;
    QListWidget list;
};

void fillPair(ListPair& pair, const std::vector<QString>& names, bool sorted, const QFont& font,
              QSize size) {
    PortList ports;
    std::vector<int> indexes;
    for (const QString& name : names) {
        PortListEntry entry;
        entry.name = name.toStdString();
        ports.entries.push_back(entry);
        indexes.push_back(static_cast<int>(ports.entries.size()));
    }
    for (QListWidget* target : {&pair.reference, &pair.list}) {
        target->setSortingEnabled(sorted);
        target->setFont(font);
        target->setFixedSize(size);
    }
    for (const int index : indexes) {
        auto* item = new QListWidgetItem(QString::fromStdString(ports.at(index).name).trimmed());
        item->setData(Qt::UserRole, index);
        pair.reference.addItem(item);
    }
    fillPortItems(pair.list, ports, indexes);
    for (QListWidget* target : {&pair.reference, &pair.list}) {
        target->show();
        target->doItemsLayout();
    }
}

// What a user sees of both lists is the same: their scroll ranges, every row's place and size,
// and the pictures of the list scrolled to its top left, to its right end and to its bottom.
void expectSameRows(ListPair& pair, const std::string& what) {
    QListWidget& reference = pair.reference;
    QListWidget& list = pair.list;
    ASSERT_EQ(list.count(), reference.count()) << what;
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), reference.horizontalScrollBar()->maximum())
        << what;
    EXPECT_EQ(list.verticalScrollBar()->maximum(), reference.verticalScrollBar()->maximum())
        << what;
    int differing = 0;
    for (int row = 0; row < list.count(); ++row) {
        if (list.visualItemRect(list.item(row)) != reference.visualItemRect(reference.item(row))) {
            ++differing;
        }
    }
    EXPECT_EQ(differing, 0) << what;
    const std::pair<int, int> scrolls[] = {{0, 0},
                                           {reference.horizontalScrollBar()->maximum(), 0},
                                           {0, reference.verticalScrollBar()->maximum()}};
    for (const auto& [x, y] : scrolls) {
        for (QListWidget* target : {&reference, &list}) {
            target->horizontalScrollBar()->setValue(x);
            target->verticalScrollBar()->setValue(y);
        }
        EXPECT_TRUE(list.viewport()->grab().toImage() == reference.viewport()->grab().toImage())
            << what << " scrolled to " << x << " " << y;
    }
}

// A port list sizes most rows without measuring their names; the list must still look and scroll
// as a list that measures every name, whichever row holds the widest name: short and long names,
// letters drawn closer in pairs, accents, names the list's font does not hold alone (drawn in
// another font), names on two lines, an empty name, in two fonts, sorted or not.
TEST(PortItems, AFilledListShowsAndScrollsAsOneThatMeasuresEveryName) {
    const std::vector<QString> names = {
        QStringLiteral("Brest"),
        QStringLiteral("Saint-Malo"),
        QStringLiteral("Les Sables-d'Olonne (Port Olona, bassin des yachts)"),
        QStringLiteral("Wwww"),
        QStringLiteral("AVAVAVAV To Ty Yo LT P. WAVE"),
        QStringLiteral("\u00CEles Chausey, \u00E9cluse de l'\u0152uvre"),
        QStringLiteral("Abo"),
        QStringLiteral("Port-Navalo"),
        QString(),
        QStringLiteral("\u6E2F\u53E3 Hong Kong"),
        QStringLiteral("\u0398\u03B5\u03C3\u03C3\u03B1\u03BB\u03BF\u03BD\u03AF\u03BA\u03B7"),
        QStringLiteral("Cafe\u0301 de la Marine"),
        QStringLiteral("Tab\tand soft\u00ADhyphen"),
        QStringLiteral("Two\nlines"),
        QStringLiteral("Two\u2028lines"),
        QStringLiteral("Zulu"),
    };
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPointSizeF(12.5);
    for (const QFont& font : {QApplication::font(), serif}) {
        // A name whose letters are drawn closer in pairs, with the largest sum of the letters'
        // widths, and a wider name of a smaller sum.
        const QFontMetricsF metrics(font);
        const QString closer = QStringLiteral("AV").repeated(40);
        double closerSum = 0.0;
        for (const QChar c : closer) {
            closerSum += metrics.horizontalAdvance(c);
        }
        const QString wider(static_cast<int>(closerSum / metrics.horizontalAdvance(QChar('H'))),
                            QChar('H'));
        ASSERT_GT(metrics.horizontalAdvance(wider),
                  metrics.horizontalAdvance(closer) + 2.0 * metrics.height())
            << font.family().toStdString();
        std::vector<QString> all = names;
        all.push_back(closer);
        all.push_back(wider);
        for (const std::vector<QString>& chosen :
             {all, std::vector<QString>(names.begin(), names.begin() + 2),
              std::vector<QString>{names[9], names[0], names[2]}, std::vector<QString>{names[3]},
              std::vector<QString>{wider, closer}}) {
            for (const bool sorted : {true, false}) {
                ListPair pair;
                fillPair(pair, chosen, sorted, font, QSize(120, 90));
                expectSameRows(pair, std::to_string(chosen.size()) + (sorted ? " sorted " : " ") +
                                         font.family().toStdString());
            }
        }
    }
}

// The same with the ports the program ships, in the list's own size and type.
TEST(PortItems, TheShippedPortsShowAndScrollAsWhenEveryNameIsMeasured) {
    const auto load = LoadPortList(QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR "/Ports"));
    ASSERT_TRUE(load.ok());
    std::vector<QString> names;
    for (const PortListEntry& entry : load->list.entries) {
        names.push_back(QString::fromStdString(entry.name));
    }
    ASSERT_GT(names.size(), 5000u);
    const QFont font = windowFont();
    for (const bool sorted : {true, false}) {
        ListPair pair;
        fillPair(pair, names, sorted, font, twipsRect(0, 0, 3735, 1230).size());
        expectSameRows(pair, sorted ? "sorted" : "unsorted");
    }
}

} // namespace
} // namespace zephrune
