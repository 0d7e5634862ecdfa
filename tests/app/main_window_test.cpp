// The main window's texts in both languages, each reaching the control of its role, and its look.
#include "app/main_window.h"

#include "main_window_fixture.h"

#include "app/language_window.h"
#include "app/main_window_texts.h"
#include "app/splash_window.h"
#include "data/app_state.h"
#include "data/preferences.h"
#include "platform/clock.h"
#include "platform/help_window.h"
#include "platform/qt_help_service.h"
#include "platform/scripted_help_service.h"
#include "platform/scripted_message_service.h"
#include "support/files.h"
#include "support/pictures_for_a_look.h"
#include "ui/scripted_services.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <iterator>
#include <utility>

#include <sys/stat.h>

namespace zephrune {
namespace {

// Each row of the caption and tooltip tables reaches the control of its role, the one of the
// object name the form gives it, in both languages.
TEST(MainWindowTexts, EachTableRowReachesTheControlOfItsRole) {
    const std::pair<MainControl, const char*> roles[] = {
        {MainControl::CommonZoneCheck, "Check1"},
        {MainControl::ComputerZoneCheck, "Check2"},
        {MainControl::CopyMessageLabel, "Label2"},
        {MainControl::ZoneTitleLabel, "Label3"},
        {MainControl::KindTitleLabel, "Label5"},
        {MainControl::SourceTitleLabel, "Label6"},
        {MainControl::AllPortsOption, "Option1"},
        {MainControl::MainPortsOption, "Option2"},
        {MainControl::SubordinatePortsOption, "Option3"},
        {MainControl::SimplifiedOption, "Option4"},
        {MainControl::ExtendedOption, "Option5"},
        {MainControl::ChosenZoneOption, "Option6"},
        {MainControl::StandardZoneOption, "Option7"},
        {MainControl::UniversalTimeOption, "Option8"},
        {MainControl::ChartBox, "Combo1"},
        {MainControl::ZoneBox, "Combo2"},
        {MainControl::RadiusBox, "Combo3"},
        {MainControl::ChartPortList, "List1"},
        {MainControl::SourceList, "List2"},
        {MainControl::NearbyList, "List3"},
        {MainControl::ChartPicture, "Picture1"},
        {MainControl::LegendPicture, "Picture2"},
    };
    ASSERT_EQ(std::size(roles), static_cast<std::size_t>(kMainControlCount));
    const auto control = [&roles](const MainWindow& window, MainControl role) -> QWidget* {
        for (const auto& [r, name] : roles) {
            if (r == role) {
                return window.findChild<QWidget*>(QString::fromLatin1(name));
            }
        }
        return nullptr;
    };
    AppState state;
    state.preferences.toolTipsOn = true;
    ScriptedServices scripted;
    MainWindow window(state, scripted.services());
    for (const Language language : {Language::French, Language::English}) {
        state.language = language;
        window.retranslate();
        for (const ControlText& row : controlCaptionTexts()) {
            QWidget* caption = control(window, row.control);
            ASSERT_NE(caption, nullptr);
            QString text;
            if (auto* button = qobject_cast<QAbstractButton*>(caption)) {
                text = button->text();
            } else if (auto* label = qobject_cast<QLabel*>(caption)) {
                text = label->text();
            }
            EXPECT_EQ(text, row.text.in(language)) << caption->objectName().toStdString();
        }
        for (const ControlText& row : toolTipTexts()) {
            QWidget* tipped = control(window, row.control);
            ASSERT_NE(tipped, nullptr);
            EXPECT_EQ(tipped->toolTip(), row.text.in(language))
                << tipped->objectName().toStdString();
        }
    }
}

// A menu entry that cannot be chosen now (no port active) is drawn greyed: none of its pixels is
// in the text colour that the entries one can choose are drawn in.
TEST(MainWindowLook, MenuEntriesThatCannotBeChosenAreGreyed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    ProgramRun run(dir.path());
    run.window->runLoadStep();
    run.window->show();
    run.window->activate();

    // The pixels of `entry`'s row in its open menu that are exactly the menu's text colour.
    const auto textPixels = [](QAction* entry) {
        QMenu* menu = nullptr;
        for (QObject* holder : entry->associatedObjects()) {
            menu = menu != nullptr ? menu : qobject_cast<QMenu*>(holder);
        }
        EXPECT_NE(menu, nullptr);
        if (menu == nullptr) {
            return -1;
        }
        menu->popup(QPoint(0, 0));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        const QImage picture = menu->grab().toImage();
        const QRgb text = menu->palette().color(QPalette::Active, QPalette::Text).rgb();
        const QRect row = menu->actionGeometry(entry) & picture.rect();
        int count = 0;
        for (int y = row.top(); y <= row.bottom(); ++y) {
            for (int x = row.left(); x <= row.right(); ++x) {
                count += (picture.pixel(x, y) & 0xffffff) == (text & 0xffffff) ? 1 : 0;
            }
        }
        menu->hide();
        return count;
    };
    QAction* chosen = run.window->menuEntry("AuSujetDe");
    ASSERT_TRUE(chosen->isEnabled());
    EXPECT_GT(textPixels(chosen), 0);
    for (const char* name : {"DescriptionPort", "TheDay"}) {
        QAction* entry = run.window->menuEntry(name);
        ASSERT_FALSE(entry->isEnabled()) << name;
        EXPECT_EQ(textPixels(entry), 0) << name;
    }
}

// The main window, the language window and the splash at its start and at its end render, and
// their pictures are written as PNG files that read back as drawn: in the test's own folder
// (ZEPHRUNE_TEST_PICTURES keeps a copy for a look, support/pictures_for_a_look.h).
TEST(MainWindowLook, ScreenshotsAreWritten) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QTemporaryDir pictures;
    ASSERT_TRUE(pictures.isValid());
    const auto written = [&pictures](const QImage& picture, const char* name) {
        testing::keepForALook(picture, QString::fromLatin1(name));
        const QString path = pictures.filePath(QString::fromLatin1(name));
        if (picture.isNull() || !picture.save(path)) {
            return false;
        }
        const QImage back(path);
        return back.size() == picture.size() && back.convertToFormat(picture.format()) == picture;
    };
    writeFile(dir.filePath("Language.dat"), "Francais");
    ProgramRun run(dir.path());
    run.start();
    EXPECT_TRUE(written(run.window->grab().toImage(), "zephrune_main_window.png"));

    LanguageWindow language;
    language.show();
    EXPECT_TRUE(written(language.grab().toImage(), "zephrune_language_window.png"));

    SplashWindow splash(Language::French, run.messages);
    QImage picture(960, 686, QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        splash.paint(painter, picture.size());
    }
    EXPECT_TRUE(written(picture, "zephrune_splash_start.png"));
    run.messages.queue(MessageAnswer::Ok);
    splash.finish();
    {
        QPainter painter(&picture);
        splash.paint(painter, picture.size());
    }
    EXPECT_TRUE(written(picture, "zephrune_splash_end.png"));
}

} // namespace
} // namespace zephrune
