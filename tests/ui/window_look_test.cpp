#include "ui/window_look.h"
#include "ui/window_place.h"

#include <QDialog>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// A caption shows whole when it can: in its own type, or in a smaller one; only what cannot fit
// even in the smallest type is cut, with an ellipsis. A short caption gets the full size back.
TEST(FittedCaption, SmallerTypeThenEllipsisThenBack) {
    QLabel label;
    label.setFont(windowFont(8.25));
    label.setGeometry(0, 0, 233, 17); // as in the daily graph
    const auto fits = [&label] {
        return QFontMetricsF(label.font()).horizontalAdvance(label.text()) <=
               label.contentsRect().width();
    };

    setFittedCaption(&label, QStringLiteral("Brest"));
    EXPECT_EQ(label.text(), "Brest");
    EXPECT_EQ(label.font().pointSizeF(), 8.25);

    const QString medium = QStringLiteral("Charleston, Cooper River entrance, South Carolina");
    setFittedCaption(&label, medium);
    EXPECT_EQ(label.text(), medium);
    EXPECT_LT(label.font().pointSizeF(), 8.25);
    EXPECT_GE(label.font().pointSizeF(), 6.5);
    EXPECT_TRUE(fits());

    const QString longest = QStringLiteral(
        "Steelmanville, Patcong Ck., 2.5 n.mi. above ent, Great Egg Harbor Bay, New Jersey");
    setFittedCaption(&label, longest);
    EXPECT_EQ(label.font().pointSizeF(), 6.5);
    EXPECT_TRUE(label.text().endsWith(QChar(0x2026))) << label.text().toStdString();
    EXPECT_TRUE(longest.startsWith(label.text().chopped(1)));
    EXPECT_TRUE(fits());

    setFittedCaption(&label, QStringLiteral("Brest"));
    EXPECT_EQ(label.font().pointSizeF(), 8.25);
}

// A wrapped paragraph that a long name makes taller than its label shows whole in a smaller type.
TEST(FittedParagraph, AllLinesShow) {
    QLabel label;
    label.setFont(windowFont(8.25));
    label.setWordWrap(true);
    label.setGeometry(0, 0, 289, 64);
    const auto shownWhole = [&label] {
        return QFontMetricsF(label.font())
                   .boundingRect(QRectF(0, 0, label.width(), 1e6), Qt::TextWordWrap, label.text())
                   .height() <= label.height();
    };
    const QString text = QStringLiteral(
        "An unexpected error has been detected, probably due to anomalies in the constants "
        "attributed to %1.\n\nAll the calculations in process will be interrupted.");
    setFittedParagraph(&label, text.arg("Brest"));
    EXPECT_EQ(label.font().pointSizeF(), 8.25);
    setFittedParagraph(&label, text.arg("Steelmanville, Patcong Ck., 2.5 n.mi. above ent, Great "
                                        "Egg Harbor Bay, New Jersey, and more words to wrap"));
    EXPECT_LT(label.font().pointSizeF(), 8.25);
    EXPECT_TRUE(shownWhole());
    setFittedParagraph(&label, text.arg("Brest"));
    EXPECT_EQ(label.font().pointSizeF(), 8.25);
}

// Enter on the button that has the focus clicks it, as Space does; Enter in a field clicks no
// button, and a dialog never closes on it by itself.
TEST(DefaultButtons, EnterClicksTheFocusedButtonOnly) {
    QDialog dialog;
    auto* field = new QLineEdit(&dialog);
    auto* ok = new QPushButton(QStringLiteral("Ok"), &dialog);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(field);
    layout->addWidget(ok);
    layout->addWidget(cancel);
    clearDefaultButtons(&dialog);
    clearDefaultButtons(&dialog); // a second call adds nothing
    QSignalSpy okClicks(ok, &QPushButton::clicked);
    QSignalSpy cancelClicks(cancel, &QPushButton::clicked);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(okClicks.count() + cancelClicks.count(), 0);
    EXPECT_TRUE(dialog.isVisible());

    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    EXPECT_EQ(cancelClicks.count(), 1);
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(okClicks.count(), 1);
    QTest::keyClick(ok, Qt::Key_Space);
    EXPECT_EQ(okClicks.count(), 2);
    ok->setEnabled(false);
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(okClicks.count(), 2);
}

// A disabled button shows its caption greyed, halfway between the text and the background; a
// disabled entry field keeps its value in the text colour.
TEST(PaintControl, DisabledCaptionsAreGreyed) {
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Delete"), &window);
    paintControl(&window, QColor(200, 200, 200), QColor(0, 0, 0));
    button->setEnabled(false);
    const QPalette palette = button->palette();
    EXPECT_EQ(palette.color(QPalette::Active, QPalette::ButtonText), QColor(0, 0, 0));
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::ButtonText), QColor(100, 100, 100));
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::WindowText), QColor(100, 100, 100));
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Button), QColor(200, 200, 200));
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Text), QColor(0, 0, 0));
}

// A window whose controls take their own colours: its background and caption colours (disabled
// captions too), the button text only when asked, and the base and button roles as the style
// gives them; its children inherit them.
TEST(PaintSurface, BackgroundAndCaptionsOnlyAndButtonTextWhenAsked) {
    const QColor background(236, 233, 216);
    const QColor text(0, 0, 100);
    for (const SurfaceText roles : {SurfaceText::Captions, SurfaceText::CaptionsAndButtons}) {
        QWidget window;
        auto* label = new QLabel(QStringLiteral("Hauteur"), &window);
        const QPalette before = window.palette();
        paintSurface(&window, background, text, roles);
        EXPECT_TRUE(window.autoFillBackground());
        for (const QPalette& palette : {window.palette(), label->palette()}) {
            EXPECT_EQ(palette.color(QPalette::Window), background);
            EXPECT_EQ(palette.color(QPalette::WindowText), text);
            EXPECT_EQ(palette.color(QPalette::ButtonText),
                      roles == SurfaceText::CaptionsAndButtons
                          ? text
                          : before.color(QPalette::ButtonText));
            EXPECT_EQ(palette.color(QPalette::Base), before.color(QPalette::Base));
            EXPECT_EQ(palette.color(QPalette::Button), before.color(QPalette::Button));
            EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::WindowText), text);
        }
    }
}

// A window opens centred on its owner and wholly on the available area of the screen.
// A command button's and a bordered box's border (and the button's greyed caption) follow the
// scheme they are given, whatever palette the application holds: night reds (halfway between the
// text and the background) even before the night palette is given, the day's greys even while it
// is held.
TEST(KitStyles, BordersFollowTheSchemeGivenNotTheApplicationsPalette) {
    const QColor back(200, 0, 0);
    const QColor text(0, 0, 0);
    const QString nightBorder = QStringLiteral("border: 1px solid #640000");
    const QString dayBorder = QStringLiteral("border: 1px solid #808080");
    ColourTable night{};
    ASSERT_TRUE(ApplyColourScheme(night, 1.0f));
    for (const bool paletteGiven : {false, true}) {
        SCOPED_TRACE(paletteGiven ? "night palette held" : "day palette held");
        paintApplication(night, paletteGiven);
        for (const bool nightScheme : {false, true}) {
            QPushButton button;
            paintCommand(&button, back, text, nightScheme);
            QLabel box;
            styleBorderedControl(&box, back, text, nightScheme);
            const QString border = nightScheme ? nightBorder : dayBorder;
            EXPECT_TRUE(button.styleSheet().contains(border)) << button.styleSheet().toStdString();
            EXPECT_EQ(button.styleSheet().contains(QStringLiteral("color: #640000; }")),
                      nightScheme);
            EXPECT_TRUE(box.styleSheet().contains(border)) << box.styleSheet().toStdString();
        }
        paintApplication(night, false);
    }
}

TEST(WindowPlace, CentredOnTheOwnerAndWhollyOnTheScreen) {
    const QRect screen(0, 0, 1600, 1000);
    struct Case {
        QSize frame;
        QRect owner;
        QRect placed;
    };
    const Case cases[] = {
        {{800, 600}, {100, 100, 1000, 800}, {199, 199, 800, 600}}, // centred
        {{800, 600}, {1000, 600, 600, 400}, {800, 400, 800, 600}}, // lower right corner
        {{800, 600}, {-300, 700, 600, 400}, {0, 400, 800, 600}},   // lower left, off the screen
        {{800, 600}, {}, {399, 199, 800, 600}},                    // no owner: the screen's centre
        {{1800, 1100}, {0, 0, 1600, 1000}, {0, 0, 1800, 1100}},    // larger than the screen
    };
    for (const Case& c : cases) {
        EXPECT_EQ(placedFrame(c.frame, c.owner, screen), c.placed)
            << c.owner.x() << "," << c.owner.y();
    }
    // A panel along the top of the screen.
    EXPECT_EQ(placedFrame({800, 600}, {0, 0, 800, 100}, QRect(0, 30, 1600, 970)),
              QRect(0, 30, 800, 600));
}

// A window placed at a point of its own (its owner's top left corner, a clicked point) moves no
// more than needed to lie wholly on the available area: 1024 x 600 less a 32-pixel panel at the
// top.
TEST(WindowPlace, AFrameAtAPlaceOfItsOwnIsMovedOnlyOntoTheScreen) {
    const QRect area(0, 32, 1024, 568);
    const struct {
        QRect frame;
        QPoint placed;
    } cases[] = {
        {{100, 50, 600, 400}, {100, 50}},   // on the area: stays
        {{300, 120, 928, 564}, {96, 36}},   // the sill window from the owner's corner
        {{500, 400, 600, 400}, {424, 200}}, // past the bottom right corner
        {{-40, 0, 600, 400}, {0, 32}},      // above and left: title bar brought down
        {{200, 100, 1100, 700}, {0, 32}},   // larger than the area: top left corner on it
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fittedFrame(c.frame, area), QRect(c.placed, c.frame.size()))
            << c.frame.x() << "," << c.frame.y();
    }
}

} // namespace
} // namespace zephrune
