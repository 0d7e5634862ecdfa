// Every window and dialog of the program at night: no surface of theirs, of Qt's or their own
// (lists, scroll bars, selections, pictures, icons, message boxes, the start's messages, the folder
// choosers, the atlas chart on the whole screen, the previews) keeps a day colour, and their texts
// read at night as by day. The suite runs once at 1x and once at 2x scaling (QT_SCALE_FACTOR=2).
#include "app/chart_control_window.h"
#include "app/chart_view.h"
#include "app/chart_wiring.h"
#include "app/language_window.h"
#include "app/main_window.h"
#include "app/splash_window.h"
#include "calculators/anchoring_graph.h"
#include "data/app_state.h"
#include "data/preferences.h"
#include "data/tide_table_files.h"
#include "observations/transducer_view.h"
#include "platform/help_topics.h"
#include "platform/help_window.h"
#include "platform/night_tint.h"
#include "platform/qt_help_service.h"
#include "platform/qt_message_service.h"
#include "print_setup/sheet_sketch.h"
#include "streams/atlas_viewer_window.h"
#include "streams/chart_zoom_dialogs.h"
#include "support/test_ports.h"
#include "support/window_audit.h"
#include "tables/table_viewer_window.h"
#include "ui/folder_chooser.h"
#include "ui/window_look.h"
#include "windows/window_cases.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace zephrune {
namespace {

using testing::allWindowCases;
using testing::WindowCase;

// The program at night: the colour table in the night scheme and Qt's own surfaces in the night
// palette, as the night-vision switch leaves them; the day comes back at the end.
class EveryWindowAtNight : public ::testing::Test, public testing::WindowCaseFixture {
protected:
    EveryWindowAtNight() : WindowCaseFixture(1.0f) { paintApplication(state.colours, true); }
    ~EveryWindowAtNight() override { paintApplication(state.colours, false); }
};

// Where `window` shows Qt's own surfaces or a picture in a day colour at night: every list and
// text box (its rows, the first one selected, and its scroll bars, shown for the check), every
// scroll bar of its own, every entry field (its text selected), the open list of every drop-down
// list, and the pictures drawn in fixed colours (the echo sounder's transducer, the sheet of the
// margins); with `whole`, the whole window. A block of 3 x 3 pixels (at 1x) makes a surface.
// With `lines`, also the thinner lines, borders and captions of day colours (`dayColouredLines`)
// of the whole window and of the face of every closed drop-down list.
QStringList dayColouredSurfacesOf(QWidget& window, bool whole = false, bool lines = false) {
    QStringList faults;
    if (lines) {
        faults += testing::dayColouredLinesOf(window);
    }
    for (QAbstractScrollArea* area : testing::shownControlsOf<QAbstractScrollArea>(window)) {
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    for (QAbstractItemView* view : testing::shownControlsOf<QAbstractItemView>(window)) {
        if (view->model() != nullptr && view->model()->rowCount() > 0 &&
            view->selectionModel() != nullptr) {
            view->selectionModel()->select(view->model()->index(0, 0),
                                           QItemSelectionModel::ClearAndSelect |
                                               QItemSelectionModel::Rows);
        }
    }
    for (QLineEdit* field : testing::shownControlsOf<QLineEdit>(window)) {
        field->selectAll();
    }
    QCoreApplication::processEvents();
    const int block = static_cast<int>(std::lround(3 * window.devicePixelRatioF()));
    const auto check = [&](QWidget* shown, const QString& what) {
        faults += testing::dayColouredSurfaces(shown->grab().toImage(), what, block);
    };
    if (whole) {
        check(&window, window.objectName());
    }
    for (QAbstractScrollArea* area : testing::shownControlsOf<QAbstractScrollArea>(window)) {
        check(area, area->objectName());
    }
    for (QScrollBar* bar : testing::shownControlsOf<QScrollBar>(window)) {
        if (qobject_cast<QAbstractScrollArea*>(bar->parentWidget()->parentWidget()) == nullptr) {
            check(bar, bar->objectName());
        }
    }
    for (QLineEdit* field : testing::shownControlsOf<QLineEdit>(window)) {
        check(field, field->objectName());
    }
    for (QWidget* picture : testing::shownControlsOf<QWidget>(window)) {
        if (dynamic_cast<TransducerView*>(picture) != nullptr ||
            dynamic_cast<SheetSketch*>(picture) != nullptr) {
            check(picture, picture->objectName());
        }
    }
    for (QComboBox* box : testing::shownControlsOf<QComboBox>(window)) {
        if (box->count() == 0 || !box->isEnabled()) {
            continue;
        }
        box->showPopup();
        QWidget* list = box->view()->window();
        if (QTest::qWaitForWindowExposed(list)) {
            check(list, box->objectName() + QStringLiteral(" (open)"));
        }
        box->hidePopup();
    }
    return faults;
}

// The windows checked whole at night: no surface of theirs, of Qt's or their own (their pages and
// pictures), keeps a day colour.
const QStringList& windowsCheckedWhole() {
    static const QStringList names{
        QStringLiteral("LectureFichierTable"), QStringLiteral("ImpressionFichierAnnuaire"),
        QStringLiteral("CourantsDeMaree"),     QStringLiteral("CalculMouillage"),
        QStringLiteral("ImpressionAnnuaire"),  QStringLiteral("ErreurInattendue")};
    return names;
}

// The windows whose lines are not checked at night: the colour settings, whose boxes show the
// day colours the user chooses, and the language window, the splash and the chart control window
// (in the colours the chart hands it), made here by day: their night is checked by tests of their
// own.
const QStringList& windowsWithDayLines() {
    static const QStringList names{QStringLiteral("Colors"), QStringLiteral("LanguageWindow"),
                                   QStringLiteral("Presentation"), QStringLiteral("ControleCarte")};
    return names;
}

// Night vision: in no window does a list, a scroll bar, a selected row or text, an open drop-down
// list or a picture drawn in fixed colours keep a day colour; nor any surface of the windows
// checked whole; nor, in more than 0.5 % of a window's pixels or of a closed drop-down list's, a
// line, border or caption (a grey grid, a lavender caption, a pale-pink face). One language: the
// colours do not depend on it.
TEST_F(EveryWindowAtNight, NoScrollBarSelectionOrPictureKeepsADayColour) {
    state.language = Language::English;
    for (const WindowCase& c : allWindowCases()) {
        std::unique_ptr<QWidget> window = c.make(*this);
        SCOPED_TRACE(c.name);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        for (const QString& fault :
             dayColouredSurfacesOf(*window, windowsCheckedWhole().contains(c.name),
                                   !windowsWithDayLines().contains(c.name))) {
            ADD_FAILURE() << fault.toStdString();
        }
        window->close();
    }
}

// Night vision: the tide table the viewer shows is tinted red (its white a full red, its black
// black) on a page of the fields' night colour; the picture kept for copying is the file's own.
TEST_F(EveryWindowAtNight, TheViewersTideTableIsTintedRedOnADarkPage) {
    const QString tables = QDir(folder.path()).filePath(QStringLiteral("Tide Tables"));
    ASSERT_TRUE(QDir().mkpath(tables));
    QImage page(200, 120, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        painter.fillRect(0, 60, 200, 30, Qt::black);
    }
    ASSERT_TRUE(page.save(
        QDir(tables).filePath(tableBaseName(2024, 1, 1.0f, QStringLiteral("A")) + ".jpg"), "JPG"));
    state.preferences.tideTablesPath = tables.toStdString();
    TableViewerWindow viewer(state, scripted.services());
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    viewer.activate();
    ASSERT_FALSE(viewer.picture().isNull());
    EXPECT_EQ(QColor(viewer.picture().pixel(20, 20)).lightness(), 255);
    auto* shown = viewer.findChild<QLabel*>(QStringLiteral("Picture1"));
    ASSERT_NE(shown, nullptr);
    const QImage picture =
        viewer.grab(shown->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    const int margin = shown->margin();
    // The point `x`, `y` of the label in the picture's pixels (twice as many at 2x).
    const auto at = [&picture](int x, int y) {
        const qreal ratio = picture.devicePixelRatio();
        return QColor(picture.pixel(QPointF(x * ratio, y * ratio).toPoint()));
    };
    const QColor white = at(margin + 20, margin + 20);
    EXPECT_GE(white.red(), 245) << white.name().toStdString();
    EXPECT_LE(std::max(white.green(), white.blue()), 10) << white.name().toStdString();
    const QColor black = at(margin + 20, margin + 75);
    EXPECT_LE(std::max({black.red(), black.green(), black.blue()}), 20)
        << black.name().toStdString();
    EXPECT_EQ(at(margin / 2, margin / 2), toQColor(state.colours[ColourEntry::WindowBackground]));
    for (const QString& fault : dayColouredSurfacesOf(viewer, true)) {
        ADD_FAILURE() << fault.toStdString();
    }
}

// Night vision: the captions of the atlas viewer's charts, the one with the focus as the others,
// take the window's and the fields' colours of the night scheme and its text.
TEST_F(EveryWindowAtNight, TheAtlasCaptionsTakeTheNightScheme) {
    const std::vector<WindowCase> cases = allWindowCases();
    const auto found = std::find_if(cases.begin(), cases.end(), [](const WindowCase& c) {
        return QString::fromLatin1(c.name) == QStringLiteral("CourantsDeMaree");
    });
    ASSERT_NE(found, cases.end());
    std::unique_ptr<QWidget> window = found->make(*this);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* box = window->findChild<QWidget*>(QStringLiteral("Picture1(0)"));
    ASSERT_NE(box, nullptr);
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(box, &in);
    const QColor back = toQColor(state.colours[ColourEntry::WindowBackground]);
    const QColor field = toQColor(state.colours[ColourEntry::FieldBackground]);
    const QColor text = toQColor(state.colours[ColourEntry::Text]);
    int checked = 0;
    for (QLabel* caption : window->findChildren<QLabel*>()) {
        const QString name = caption->objectName();
        if (!name.startsWith(QStringLiteral("Label1(")) && name != QStringLiteral("Label4")) {
            continue;
        }
        SCOPED_TRACE(name.toStdString());
        const QColor shown(caption->grab().toImage().pixel(1, 1));
        EXPECT_EQ(shown, name == QStringLiteral("Label1(0)") ? field : back)
            << shown.name().toStdString();
        EXPECT_EQ(caption->palette().color(QPalette::WindowText), text);
        ++checked;
    }
    EXPECT_EQ(checked, 7);
}

// Night vision: the anchoring graph, its day bands with the zones below the draft and below the
// draft plus clearance, its scale strip and the curve, shows no surface of a day colour.
TEST_F(EveryWindowAtNight, TheAnchoringGraphShowsNoDayColour) {
    AnchoringGraphInputs in;
    in.start = 2460676.5; // a midnight
    in.days = 3;
    in.levels = {1.0f, 1.8f, 1.0f};
    in.tideMaxHeight = 6.0f;
    AnchoringCurveDay day;
    day.start = in.start;
    for (int k = 0; k <= 1440; k += 8) {
        day.points.push_back(
            {in.start + k / 1440.0, static_cast<float>(2.5 + 2.0 * std::sin(k / 100.0))});
    }
    in.curve = {day};
    in.night = true;
    const AnchoringGraph graph(in, state.colours);
    QImage image(AnchoringGraph::kWidth / 15, AnchoringGraph::kHeight / 15, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        graph.paint(painter, QRectF(image.rect()));
    }
    for (const QString& fault :
         testing::dayColouredSurfaces(image, QStringLiteral("anchoring graph"))) {
        ADD_FAILURE() << fault.toStdString();
    }
}

// Night vision: on the chart, the name of the port under the pointer and the chart control window
// that a right click opens, in the colours the chart hands it, show no surface of a day colour.
TEST_F(EveryWindowAtNight, TheChartsPortNameAndControlWindowShowNoDayColour) {
    ChartView chart(DataPaths::under(QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR)), scripted.services(),
                    [] { return false; });
    loadChartFromState(chart, state);
    auto* name = chart.findChild<QLabel*>(QStringLiteral("Label9"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("Port-Tudy"));
    name->resize(name->sizeHint() + QSize(24, 12));
    const QImage shownName = name->grab().toImage();
    for (const QString& fault :
         testing::dayColouredSurfaces(shownName, QStringLiteral("port name"))) {
        ADD_FAILURE() << fault.toStdString();
    }
    // Its ground the night's highlighted boxes' (a day's pale yellow is no day colour to the
    // check above: as light in red as the night's reds).
    EXPECT_EQ(QColor(shownName.pixel(3, 3)), toQColor(state.colours[ColourEntry::IndicatorOn]));
    EXPECT_EQ(name->palette().color(QPalette::WindowText),
              toQColor(state.colours[ColourEntry::IndicatorText]));
    const ChartColours colours = chartColoursFrom(state.colours, true);
    ChartControlState control;
    control.language = Language::English;
    control.back = colours.controlBack;
    control.text = colours.controlText;
    ChartControlWindow window(control);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const QString& fault : dayColouredSurfacesOf(window, true)) {
        ADD_FAILURE() << fault.toStdString();
    }
}

// Night vision: a command button (disabled, its caption greyed) and a bordered box in the window
// kit's styles draw their borders and greyed captions in the scheme's reds, nothing grey: no
// pixel of theirs has about as much green or blue as red (the night's colours have far less).
TEST_F(EveryWindowAtNight, CommandButtonsAndBorderedBoxesHaveNoGreyBorderNorCaption) {
    const QColor back = toQColor(state.colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(state.colours[ColourEntry::Text]);
    QWidget window;
    window.resize(300, 100);
    auto* button = new QPushButton(QStringLiteral("Print"), &window);
    button->setGeometry(10, 10, 120, 30);
    paintCommand(button, back, text, true);
    button->setEnabled(false);
    auto* box = new QLabel(QStringLiteral("12.5 m"), &window);
    box->setGeometry(150, 10, 120, 30);
    styleBorderedControl(box, toQColor(state.colours[ColourEntry::ResultBackground]), text, true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (QWidget* shown : {static_cast<QWidget*>(button), static_cast<QWidget*>(box)}) {
        const QImage image = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int grey = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                const int most = std::max(qGreen(c), qBlue(c));
                grey += most > 40 && most + 24 >= qRed(c) ? 1 : 0;
            }
        }
        EXPECT_EQ(grey, 0) << shown->metaObject()->className() << " "
                           << QColor(image.pixel(0, 0)).name().toStdString();
    }
}

// Night vision: the language window, asked for at a start with night vision on, shows no surface
// of a day colour: its title band and speech bubbles included.
TEST_F(EveryWindowAtNight, TheLanguageWindowShowsNoDayColour) {
    LanguageWindow window;
    window.setNight(state.colours);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const QString& fault : dayColouredSurfacesOf(window, true)) {
        ADD_FAILURE() << fault.toStdString();
    }
}

// Night vision: the splash picture of a start with night vision on, its title shown, shows no
// surface of a day colour.
TEST_F(EveryWindowAtNight, TheSplashShowsNoDayColour) {
    SplashWindow splash(Language::English, scripted.messages);
    splash.setNight(true);
    splash.resize(400, 286);
    QImage picture(splash.size(), QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        splash.paint(painter, picture.size());
    }
    for (const QString& fault : testing::dayColouredSurfaces(picture, QStringLiteral("splash"))) {
        ADD_FAILURE() << fault.toStdString();
    }
}

// Night vision: a message box, a tooltip, the chart's legend and the help window (a page with a
// picture, its contents and index) show no surface of a day colour either.
TEST_F(EveryWindowAtNight, MessageBoxesTooltipsLegendAndHelpShowNoDayColour) {
    const int block = 3;
    {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Zephrune"),
                        QStringLiteral("The port cannot be saved."),
                        QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Help);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        for (const QString& fault : testing::dayColouredSurfaces(
                 box.grab().toImage(), QStringLiteral("message box"),
                 static_cast<int>(std::lround(block * box.devicePixelRatioF())))) {
            ADD_FAILURE() << fault.toStdString();
        }
    }
    {
        QWidget owner;
        owner.resize(200, 100);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        QToolTip::showText(owner.mapToGlobal(QPoint(20, 20)),
                           QStringLiteral("Height of the tide at the chosen time"), &owner);
        QWidget* tip = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->inherits("QTipLabel") && top->isVisible()) {
                tip = top;
            }
        }
        ASSERT_NE(tip, nullptr);
        for (const QString& fault : testing::dayColouredSurfaces(
                 tip->grab().toImage(), QStringLiteral("tooltip"),
                 static_cast<int>(std::lround(block * tip->devicePixelRatioF())))) {
            ADD_FAILURE() << fault.toStdString();
        }
        QToolTip::hideText();
    }
    {
        ChartView chart(DataPaths::under(QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR)),
                        scripted.services(), [] { return false; });
        loadChartFromState(chart, state);
        ChartDisplaySettings settings = chart.displaySettings();
        settings.showLegend = true;
        chart.setDisplaySettings(settings);
        chart.resize(chart.sizeHint());
        ASSERT_TRUE(chart.selectChart(1));
        const QRectF legend = chart.legendRect();
        const QImage legendPicture = chart.renderImage().copy(
            QRectF(legend.topLeft() / 15.0, legend.size() / 15.0).toRect());
        for (const QString& fault :
             testing::dayColouredSurfaces(legendPicture, QStringLiteral("legend"), block)) {
            ADD_FAILURE() << fault.toStdString();
        }
    }
    QtHelpService help({QtHelpService::builtBookFolder()}, Language::English);
    help.setNightVision(true);
    help.openTopic(kHelpTopicDailyGraph);
    HelpWindow* window = help.window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    for (const QString& fault : dayColouredSurfacesOf(*window, true)) {
        ADD_FAILURE() << "contents: " << fault.toStdString();
    }
    help.openIndex();
    for (const QString& fault : dayColouredSurfacesOf(*window, true)) {
        ADD_FAILURE() << "index: " << fault.toStdString();
    }
    help.closeAll();
}

// The program's own message boxes (the message service's), shown for real: once each box is on
// the screen its surfaces of day colours are noted and it is closed as Escape would.
class WatchedBoxes : public MessageService {
public:
    void setNightVision(bool night) override { m_boxes.setNightVision(night); }

    int shown = 0;
    QStringList faults;

protected:
    MessageAnswer ask(const MessageRequest& request) override {
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (box == nullptr || !QTest::qWaitForWindowExposed(box)) {
                faults << QStringLiteral("no box on the screen");
                return;
            }
            ++shown;
            faults += testing::dayColouredSurfaces(
                box->grab().toImage(), QStringLiteral("box %1").arg(shown),
                static_cast<int>(std::lround(3 * box->devicePixelRatioF())));
            box->reject();
        });
        return m_boxes.show(request);
    }

private:
    QtMessageService m_boxes;
};

// Night vision: the boxes of the message service, each icon with its buttons and help button,
// show no surface of a day colour: their icons are tinted red as the rest of the box.
TEST_F(EveryWindowAtNight, TheProgramsMessageBoxesAndTheirIconsShowNoDayColour) {
    WatchedBoxes boxes;
    boxes.setNightVision(true);
    for (const MessageIcon icon : {MessageIcon::Information, MessageIcon::Question,
                                   MessageIcon::Exclamation, MessageIcon::Critical}) {
        MessageRequest request;
        request.title = QStringLiteral("Zephrune");
        request.text = QStringLiteral("The port cannot be saved.");
        request.icon = icon;
        request.buttons = MessageButtons::YesNoCancel;
        request.helpTopic = kHelpTopicDailyGraph;
        boxes.show(request);
    }
    EXPECT_EQ(boxes.shown, 4);
    for (const QString& fault : boxes.faults) {
        ADD_FAILURE() << fault.toStdString();
    }
}

// Night vision: a start with night vision on shows its messages (a damaged observation folder
// record) and the data notice in the night colours from the first: the scheme is given to Qt's
// own surfaces as soon as it is read, not once the main window takes its colours.
TEST_F(EveryWindowAtNight, TheStartsMessagesAndDataNoticeShowNoDayColour) {
    paintApplication(state.colours, false); // as at a start: Qt's own day palette
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    AppState started;
    started.paths = DataPaths::under(data.path());
    ASSERT_TRUE(QDir().mkpath(started.paths.portsFolder));
    ASSERT_TRUE(SaveLanguage(started.paths, Language::English).ok());
    auto stored = WriteDefaultPreferences(started.paths);
    ASSERT_TRUE(stored.ok());
    stored->firstRunPending = false;
    stored->dayNightScheme = 1.0f;
    ASSERT_TRUE(SavePreferences(started.paths, *stored).ok());
    {
        QFile damaged(tideGaugeFolderPath(started.paths));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a folder record");
    }
    WatchedBoxes boxes;
    const WindowServices services{boxes,
                                  scripted.help,
                                  scripted.clock,
                                  scripted.clipboard,
                                  scripted.passwordPrompt,
                                  scripted.colourChooser,
                                  [](QDialog& dialog) {
                                      if (auto* splash = qobject_cast<SplashWindow*>(&dialog)) {
                                          splash->finish();
                                      }
                                      return dialog.result();
                                  }};
    MainWindow window(started, services);
    window.runLoadStep();
    EXPECT_EQ(boxes.shown, 2); // the damaged record, then the data notice
    for (const QString& fault : boxes.faults) {
        ADD_FAILURE() << fault.toStdString();
    }
}

// Night vision: the folder choosers (Qt's own, their folder list, places and tool buttons), the
// kit's and those of the tide-table windows, show no surface of a day colour: their icons too are
// tinted red.
TEST_F(EveryWindowAtNight, TheFolderChoosersShowNoDayColour) {
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Charts/Brest")));
    QStringList faults;
    int shown = 0;
    scripted.runDialog = [&](QDialog& dialog) {
        if (qobject_cast<QFileDialog*>(&dialog) == nullptr) {
            return int(QDialog::Rejected);
        }
        dialog.show();
        if (QTest::qWaitForWindowExposed(&dialog)) {
            ++shown;
            // The folders listed and their icons drawn.
            QTest::qWait(0);
            QCoreApplication::processEvents();
            faults += dayColouredSurfacesOf(dialog, true);
        }
        return int(QDialog::Rejected);
    };
    chooseFolder(scripted.services(), nullptr, QStringLiteral("Folder"), folder.filePath("Charts"),
                 true);
    for (const WindowCase& c : allWindowCases()) {
        const QString name = QString::fromLatin1(c.name);
        if (name != QStringLiteral("LectureFichierTable") &&
            name != QStringLiteral("ImpressionFichierAnnuaire")) {
            continue;
        }
        std::unique_ptr<QWidget> window = c.make(*this);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        auto* choose = window->findChild<QPushButton*>(QStringLiteral("Dir1"));
        ASSERT_NE(choose, nullptr) << c.name;
        choose->click();
        window->close();
    }
    EXPECT_EQ(shown, 3);
    for (const QString& fault : faults) {
        ADD_FAILURE() << fault.toStdString();
    }
}

// The contrast of a text against its ground, 1 to 21 (WCAG 2: relative luminances of the sRGB
// channels, each plus 0.05); written here from the definition.
double wcagContrast(const QColor& a, const QColor& b) {
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&](const QColor& c) {
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

// The least contrast a text may have at night: its contrast by day, or the night scheme's own
// (its text on its window background) when a red cannot give the day's.
double nightLegibility(const ColourTable& night, double dayContrast) {
    return std::min(dayContrast, wcagContrast(toQColor(night[ColourEntry::Text]),
                                              toQColor(night[ColourEntry::WindowBackground])));
}

// Night vision: the atlas chart on the whole screen (its ground, its caption bar and the chart
// itself) shows no surface of a day colour, and its caption reads at night as the night scheme's
// texts do.
TEST_F(EveryWindowAtNight, TheAtlasChartOnTheWholeScreenShowsNoDayColour) {
    const std::vector<WindowCase> cases = allWindowCases();
    const auto found = std::find_if(cases.begin(), cases.end(), [](const WindowCase& c) {
        return QString::fromLatin1(c.name) == QStringLiteral("CourantsDeMaree");
    });
    ASSERT_NE(found, cases.end());
    int shown = 0;
    scripted.runDialog = [&](QDialog& dialog) {
        auto* whole = qobject_cast<ChartFullScreenWindow*>(&dialog);
        if (whole == nullptr) {
            return int(QDialog::Rejected);
        }
        whole->show();
        if (QTest::qWaitForWindowExposed(whole)) {
            ++shown;
            for (const QString& fault : dayColouredSurfacesOf(*whole, true)) {
                ADD_FAILURE() << fault.toStdString();
            }
            auto* caption = whole->findChild<QLabel*>(QStringLiteral("Label1"));
            EXPECT_FALSE(caption->text().isEmpty());
            const double day = wcagContrast(QColor(0, 0, 150), QColor(180, 180, 220));
            EXPECT_GE(wcagContrast(caption->palette().color(QPalette::WindowText),
                                   caption->palette().color(QPalette::Window)),
                      nightLegibility(state.colours, day) - 0.01);
        }
        return int(QDialog::Accepted);
    };
    std::unique_ptr<QWidget> window = found->make(*this);
    auto* viewer = dynamic_cast<AtlasViewerWindow*>(window.get());
    ASSERT_NE(viewer, nullptr);
    viewer->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
    viewer->showFullScreen(0, false);
    EXPECT_EQ(shown, 1);
}

// A label's text and ground colours: its style sheet's when it has one, else its palette's.
std::pair<QColor, QColor> textAndGround(const QLabel& label) {
    static const QRegularExpression sheet(
        QStringLiteral("background-color: (#[0-9a-f]{6}); color: (#[0-9a-f]{6})"));
    const QRegularExpressionMatch found = sheet.match(label.styleSheet());
    if (found.hasMatch()) {
        return {QColor(found.captured(2)), QColor(found.captured(1))};
    }
    return {label.palette().color(QPalette::WindowText), label.palette().color(QPalette::Window)};
}

// Night vision: texts that keep a colour of their own by day (the main window's blue copy message,
// the import window's red path of a refused folder) read at night on their ground as they do by
// day, or as the night scheme's own texts when a red cannot do as well.
TEST_F(EveryWindowAtNight, TextsOfTheirOwnColourReadAtNightAsByDay) {
    struct Case {
        const char* window;
        const char* label;
    };
    const Case cases[] = {{"MainWindow", "Label2"}, {"Import", "Label4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.label);
        double contrast[2] = {0.0, 0.0};
        for (const float scheme : {0.0f, 1.0f}) {
            testing::WindowCaseFixture fixture(scheme);
            fixture.state.language = Language::English;
            paintApplication(fixture.state.colours, scheme == 1.0f);
            const std::vector<WindowCase> all = allWindowCases();
            const auto found = std::find_if(all.begin(), all.end(), [&](const WindowCase& w) {
                return QString::fromLatin1(w.name) == QString::fromLatin1(c.window);
            });
            ASSERT_NE(found, all.end());
            std::unique_ptr<QWidget> window = found->make(fixture);
            auto* label = window->findChild<QLabel*>(QString::fromLatin1(c.label));
            ASSERT_NE(label, nullptr);
            const auto [text, ground] = textAndGround(*label);
            contrast[scheme == 1.0f ? 1 : 0] = wcagContrast(text, ground);
        }
        paintApplication(state.colours, true);
        EXPECT_GE(contrast[1], nightLegibility(state.colours, contrast[0]) - 0.01)
            << "by day " << contrast[0];
    }
}

// Night vision: the texts of the echo sounder's diagram (the depth below the transducer, the
// offset and the depth below the surface or the keel) read on the tinted water at night as they
// do by day, or as the night scheme's own texts when a red cannot do as well.
TEST_F(EveryWindowAtNight, TheSoundersDiagramTextsReadAtNight) {
    NmeaFieldTexts fields;
    fields.dptDepth = "12.4";
    for (const char* offset : {"0.5", "-1.2"}) {
        fields.dptOffset = offset;
        const TransducerDiagram diagram = TransducerDiagramOf(fields, Language::English);
        ASSERT_EQ(diagram.texts.size(), 3u);
        QWidget parent;
        auto* view = new TransducerView(&parent);
        view->resize(5655 / 15, 3615 / 15);
        view->setDiagram(diagram);
        // Each text's colour in a picture: the pixel of its box farthest from the water's.
        const auto picture = [&](bool night) {
            view->setNight(night);
            QImage image(view->size(), QImage::Format_RGB32);
            QPainter painter(&image);
            view->paint(painter);
            return image;
        };
        const QImage day = picture(false);
        const QImage night = picture(true);
        for (const DiagramText& text : diagram.texts) {
            SCOPED_TRACE(text.text);
            const QRect box(text.left / 15, text.top / 15 + 2, 90, 12);
            const auto ink = [&](const QImage& image) {
                const QColor ground = image.pixel(box.topLeft() - QPoint(0, 2));
                QColor farthest = ground;
                int most = -1;
                for (int y = box.top(); y <= box.bottom(); ++y) {
                    for (int x = box.left(); x <= box.right(); ++x) {
                        const QColor c = image.pixel(x, y);
                        const int d = std::abs(c.red() - ground.red()) +
                                      std::abs(c.green() - ground.green()) +
                                      std::abs(c.blue() - ground.blue());
                        if (d > most) {
                            most = d;
                            farthest = c;
                        }
                    }
                }
                return std::pair{farthest, ground};
            };
            const auto [dayInk, dayGround] = ink(day);
            const auto [nightInk, nightGround] = ink(night);
            EXPECT_GE(wcagContrast(nightInk, nightGround),
                      nightLegibility(state.colours, wcagContrast(dayInk, dayGround)) - 0.01)
                << nightInk.name().toStdString() << " on " << nightGround.name().toStdString();
        }
    }
}

} // namespace
} // namespace zephrune
