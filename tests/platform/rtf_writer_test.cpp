/*
 * Checks that a RichReport, a list of text pieces each with a size, bold and underline flags and
 * an optional font, becomes RTF, HTML and plain text carrying the same words. The RTF checks cover
 * the font table, sizes in half points, escapes for every character outside printable ASCII, and
 * that every byte written stays below 0x80. publishReport is then run against the Qt clipboard and
 * against the scripted double, which records each publication in order.
 */
#include "platform/qt_clipboard_service.h"
#include "platform/rtf_writer.h"
#include "platform/scripted_clipboard_service.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

TEST(RtfWriter, WritesFontTableSizesAndStyles) {
    RichReport report;
    report.fontName = QStringLiteral("Comic Sans MS");
    report.add(QStringLiteral("Title"), 10, true, true);
    report.add(QStringLiteral("\nbody"), 8.25);
    // A piece naming its own font gets a second font-table entry, f1; pieces without one use the
    // report's font as f0.
    ReportPiece other{QStringLiteral("x"), 9, false, false, QStringLiteral("Courier New")};
    report.pieces.push_back(other);

    const QByteArray rtf = toRtf(report);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl"
                               "{\\f0\\fnil\\fcharset0 Comic Sans MS;}"
                               "{\\f1\\fnil\\fcharset0 Courier New;}}"))
        << rtf.constData();
    // Sizes in half points: 10 pt is 20; 8.25 pt is kept to the nearest half point.
    EXPECT_TRUE(rtf.contains("{\\f0\\fs20\\b\\ul Title}")) << rtf.constData();
    // 8.25 pt is 16.5 half points, written as 17; the newline becomes \par followed by a line
    // break.
    EXPECT_TRUE(rtf.contains("{\\f0\\fs17 \\par\nbody}")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("{\\f1\\fs18 x}")) << rtf.constData();
    EXPECT_TRUE(rtf.endsWith("}\n"));
}

TEST(RtfWriter, EscapesEveryCharacterOutsidePrintableAscii) {
    struct Case {
        QString text;
        QByteArray rtf;
    };
    const Case cases[] = {
        {QStringLiteral("a\\b{c}"), "a\\\\b\\{c\\}"},
        {QStringLiteral("47° 23,4'"), "47\\'b0 23,4'"}, // Latin-1 range
        {QStringLiteral("é€"), "\\'e9\\'80"},           // the euro sign is 0x80 in 1252
        {QStringLiteral("Ω"), "\\u937?"},               // not in Windows-1252
        {QString::fromUtf8("\xEF\xBF\xBD"), "\\u-3?"},  // U+FFFD: signed 16-bit
        {QStringLiteral("a\tb"), "a\\tab b"},
        {QStringLiteral("a\r\nb"), "a\\par\nb"},
    };
    for (const Case& c : cases) {
        RichReport report;
        report.add(c.text, 10);
        const QByteArray rtf = toRtf(report);
        // The prefix is that of a 10 pt piece in the default font, so each case is matched inside
        // its own group.
        EXPECT_TRUE(rtf.contains("{\\f0\\fs20 " + c.rtf + "}")) << rtf.constData();
        for (const char byte : rtf) {
            EXPECT_LT(static_cast<unsigned char>(byte), 0x80) << rtf.constData();
        }
    }
}

TEST(RtfWriter, HtmlAndPlainTextCarryTheSameText) {
    RichReport report;
    // The text holds HTML's special characters, which toHtml must escape while toPlainText keeps
    // them as they are.
    report.add(QStringLiteral("A <b> & \"c\""), 12, true);
    report.add(QStringLiteral("\n  two"), 8, false, true);
    EXPECT_EQ(toPlainText(report), QStringLiteral("A <b> & \"c\"\n  two"));
    const QString html = toHtml(report);
    EXPECT_TRUE(html.contains(QStringLiteral("A &lt;b&gt; &amp; &quot;c&quot;")));
    EXPECT_TRUE(html.contains(QStringLiteral("font-weight: bold;")));
    EXPECT_TRUE(html.contains(QStringLiteral("text-decoration: underline;")));
    EXPECT_TRUE(html.contains(QStringLiteral("<br>  two")));
    // This style keeps runs of spaces, such as the two before "two", from collapsing in HTML.
    EXPECT_TRUE(html.contains(QStringLiteral("white-space: pre;")));
}

TEST(ClipboardService, QtClipboardHoldsRtfHtmlAndPlainTextTogether) {
    RichReport report;
    report.add(QStringLiteral("Zo       : 350"), 8.25);
    QtClipboardService clipboard;
    // The RTF, HTML and plain text are read back together from the one mime data on the system
    // clipboard.
    publishReport(clipboard, report);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(QStringLiteral("text/rtf")), toRtf(report));
    EXPECT_EQ(data->text(), QStringLiteral("Zo       : 350"));
    EXPECT_TRUE(data->hasHtml());

    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    // An image published afterwards must reach the clipboard at its own size.
    clipboard.setImage(image);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(4, 3));
}

TEST(ClipboardService, ScriptedDoubleRecordsEachPublication) {
    ScriptedClipboardService clipboard;
    EXPECT_EQ(clipboard.lastTexts(), nullptr);
    RichReport report;
    report.add(QStringLiteral("x"), 10);
    publishReport(clipboard, report);
    ASSERT_NE(clipboard.lastTexts(), nullptr);
    EXPECT_EQ(clipboard.lastTexts()->plain, QStringLiteral("x"));
    clipboard.setImage(QImage(1, 1, QImage::Format_RGB32));
    // Both publications are recorded, yet lastTexts is null again, since the latest publication
    // carries an image and no texts.
    EXPECT_EQ(clipboard.published().size(), 2u);
    EXPECT_EQ(clipboard.lastTexts(), nullptr);
}

} // namespace
} // namespace zephrune
