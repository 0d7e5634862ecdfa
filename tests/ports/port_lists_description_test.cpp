// The description of the active port: its zone written exactly, long names wrapped under their
// values within the box.
#include "support/port_lists_fixture.h"

#include <QFontMetricsF>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

using testing::PortListsTest;

// A port whose zone lies beyond the list's +-13 h (Kiribati's Line Islands keep +14 h) is
// described in its own zone; the list shows its nearest entry.
TEST_F(PortListsTest, ZonesBeyondThirteenHoursAreDescribedExactly) {
    struct Case {
        const char* name;
        float zone;
        Language language;
        const char* line;
    };
    const Case cases[] = {
        {"Kiritimati", 14.0f, Language::French, "FUSEAU HORAIRE   : +14 Heures 00 Min"},
        {"Kiritimati", 14.0f, Language::English, "TIMEZONE         : +14 Hours 00 Min"},
        {"Chatham", 13.75f, Language::English, "TIMEZONE         : +13 Hours 45 Min"},
    };
    for (const Case& c : cases) {
        PortData port;
        port.databaseName = "Zephrune";
        port.name = c.name;
        port.latitude = 1.87f;
        port.longitude = 157.4f;
        port.standardZone = c.zone;
        port.constituentZone = c.zone;
        port.constituents.z0 = 100.0f;
        port.constituents.pairs[38] = {300.0f, 10.0f}; // M2
        ASSERT_TRUE(WritePortRecords(m_state.paths.portsFolder, PortRecordKind::Main, port).ok());
        ASSERT_TRUE(reloadPortList(m_state).ok());
        int index = 0;
        for (int i = 0; i <= m_state.portList.count(); ++i) {
            if (m_state.portList.isValidIndex(i) && m_state.portList.at(i).name == c.name) {
                index = i;
            }
        }
        ASSERT_NE(index, 0) << c.name;
        build(c.language);
        activate(index);
        ASSERT_EQ(m_state.activePort.port.name, c.name);
        EXPECT_TRUE(description().contains(QString::fromLatin1(c.line)))
            << qPrintable(description());
        EXPECT_EQ(m_panel->combo2->currentIndex(), 0); // the +13 h entry
    }
}

// A long port name, and a long name of the main port, wrap under their values; the type gets
// smaller until all six items show without a scroll bar, and no line runs past the box.
TEST_F(PortListsTest, LongNamesWrapAndTheSourceLineStaysInView) {
    const QString name = QStringLiteral(
        "Steelmanville, Patcong Ck., 2.5 n.mi. above ent, Great Egg Harbor Bay, New Jersey");
    const QString reference = QStringLiteral(
        "Lower Toogoodoo Creek, 2 mi. above entrance, North Edisto River, South Carolina");
    PortData main;
    main.databaseName = "Zephrune";
    main.name = reference.toStdString();
    main.latitude = 5.0f;
    main.constituents.z0 = 100.0f;
    main.constituents.pairs[38] = {300.0f, 10.0f}; // M2
    PortData port;
    port.databaseName = "Wxtide32";
    port.name = name.toStdString();
    port.latitude = 5.1f;
    port.referenceName = main.name;
    port.referenceDatabaseName = "Zephrune";
    ASSERT_TRUE(WritePortRecords(m_state.paths.portsFolder, PortRecordKind::Main, main).ok());
    ASSERT_TRUE(
        WritePortRecords(m_state.paths.portsFolder, PortRecordKind::ForeignSubordinate, port).ok());
    ASSERT_TRUE(reloadPortList(m_state).ok());
    int index = 0;
    for (int i = 0; i <= m_state.portList.count(); ++i) {
        if (m_state.portList.isValidIndex(i) && m_state.portList.at(i).name == port.name) {
            index = i;
        }
    }
    ASSERT_NE(index, 0);
    for (const Language language : {Language::French, Language::English}) {
        SCOPED_TRACE(language == Language::French ? "fr" : "en");
        build(language);
        m_panel->root.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_panel->root));
        activate(index);
        ASSERT_EQ(m_state.activePort.port.name, port.name);
        QTextEdit* box = m_panel->richTextBox1;
        const QString text = description();
        const QStringList lines = text.split(u'\n');
        // The names read whole once the continuation lines are joined.
        QString joined;
        for (const QString& line : lines) {
            joined += line.trimmed() + u' ';
        }
        EXPECT_TRUE(joined.contains(name)) << qPrintable(text);
        EXPECT_TRUE(joined.contains(reference)) << qPrintable(text);
        EXPECT_TRUE(
            lines.last().contains(language == Language::French ? "FIABILITE" : "RELIABILITY"));
        // Continuation lines, if any, start under the value.
        const QString indent(language == Language::French ? 19 : 22, u' ');
        for (const QString& line : lines) {
            EXPECT_TRUE(!line.startsWith(u' ') || line.startsWith(indent)) << qPrintable(text);
        }
        EXPECT_LT(box->font().pointSizeF(), 8.0);
        const QFontMetricsF metrics(box->font());
        const qreal room = box->viewport()->width() - 2 * box->document()->documentMargin();
        for (const QString& line : lines) {
            EXPECT_LE(metrics.horizontalAdvance(line), room) << qPrintable(line);
        }
        EXPECT_FALSE(box->verticalScrollBar()->isVisible());
        EXPECT_LE(box->document()->size().height(), box->viewport()->height());
        EXPECT_EQ(box->document()->lineCount(), lines.size()); // no wrapping of its own
        m_panel->root.hide();
    }
}

} // namespace
} // namespace zephrune
