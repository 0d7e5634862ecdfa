// The atlas import window and the picture check of the charts it imports.
#include "atlas_wizard_fixture.h"

#include "data/app_state.h"
#include "data/atlas_build.h"
#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "data/atlas_tree.h"
#include "data/atlas_wizard_work.h"
#include "data/colour_scheme.h"
#include "data/port_database.h"
#include "engine/atlas_situations.h"
#include "platform/help_topics.h"
#include "streams/atlas_import_window.h"
#include "streams/atlas_preview_menu.h"
#include "streams/atlas_root_check.h"
#include "streams/atlas_wizard.h"
#include "streams/atlas_wizard_charts_page.h"
#include "streams/atlas_wizard_session.h"
#include "streams/atlas_wizard_step1.h"
#include "streams/atlas_wizard_step2.h"
#include "streams/atlas_wizard_texts.h"
#include "support/files.h"
#include "support/hostile_files.h"
#include "support/motion_photo.h"
#include "ui/picture_preview.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace zephrune {
namespace {

// Adds a second root, the import source, beside the local root of the wizard fixture.
class AtlasImportWindowTest : public AtlasWizardTest {
protected:
    AtlasImportWindowTest() {
        // The source root lies under top/usb, outside the local root.
        source = QDir(top.path()).filePath(QStringLiteral("usb/Tidal Stream Maps"));
        QDir().mkpath(source + "/Raz de Sein");
        QImage picture(120, 80, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        EXPECT_TRUE(picture.save(source + "/Raz de Sein/HW+ 2hours 00min.jpg", "JPG"));
        EXPECT_TRUE(picture.save(source + "/Raz de Sein/HW- 1hours 30min.jpg", "JPG"));
        // Raz de Sein's two charts: 2 hours after high water, then 1.5 hours before, each with its
        // crop and file name.
        test::writeBytes(source + "/Raz de Sein/Répertoire.dat",
                         test::chartRecord(2.0f, 0, 1800, 0, 1200, "HW+ 2hours 00min.jpg") +
                             test::chartRecord(-1.5f, 100, 900, 100, 600, "HW- 1hours 30min.jpg"));
        // The source catalogue names a whole atlas, one whose name leaves the root and one whose
        // only chart leaves its folder.
        test::writeBytes(source + "/Répertoire.dat",
                         test::atlasRecord("Raz de Sein", "Port Test") +
                             test::atlasRecord("../Escape", "Port Test") +
                             test::atlasRecord("Broken", "Port Test"));
        test::writeBytes(source + "/Broken/Répertoire.dat",
                         test::chartRecord(1.0f, 0, 10, 0, 10, "../../x.jpg"));
    }
    QString source;
};

TEST_F(AtlasImportWindowTest, ImportsFromAnotherRootWithoutTouchingIt) {
    const auto sourceBefore = treeOf(QDir(top.path()).filePath(QStringLiteral("usb")));
    AtlasWizard wizard(shell, state, scripted.services());
    on<AtlasImportWindow>([this](AtlasImportWindow& window) {
        // The local root itself offers nothing to import.
        window.openFolder(root); // the local root is refused
        EXPECT_TRUE(window.offeredAtlases().isEmpty());
        window.openFolder(QDir(top.path()).filePath(QStringLiteral("usb")));
        // The usb folder has no catalogue of its own, so nothing is offered.
        EXPECT_TRUE(window.offeredAtlases().isEmpty());
        window.openFolder(source);
        // "../Escape" is not offered; Broken is, but cannot be imported.
        EXPECT_EQ(window.offeredAtlases(), (QStringList{"Broken", "Raz de Sein"}));
        window.chooseAtlas(QStringLiteral("Broken"));
        // With Broken chosen, Command1 is disabled.
        EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("Command1"))->isEnabled());
        window.chooseAtlas(QStringLiteral("Raz de Sein"));
        ASSERT_TRUE(window.analysis().ok());
        // The analysis lists the chart 1.5 hours before high water first, though the catalogue
        // wrote it second.
        EXPECT_EQ(window.analysis().charts.front().hoursFromHighWater, -1.5f);
        window.importChosen();
    });
    scripted.messages.queue(MessageAnswer::Ok); // I1
    ASSERT_TRUE(wizard.importAtlas());
    EXPECT_EQ(scripted.messages.unexpected(), 0);
    EXPECT_EQ(catalogueNames(), QStringList{"Raz de Sein"});
    EXPECT_EQ(readChartCatalogue(root + "/Raz de Sein")->size(), 2u);
    // The import remembers the source folder in the preferences.
    EXPECT_EQ(QString::fromStdString(state.preferences.atlasImportFolder), source);
    // The source is read only: its tree is the same afterwards and nothing appears at usb/Escape.
    EXPECT_EQ(treeOf(QDir(top.path()).filePath(QStringLiteral("usb"))), sourceBefore);
    EXPECT_FALSE(QFileInfo::exists(QDir(top.path()).filePath(QStringLiteral("usb/Escape"))));
}

TEST_F(AtlasImportWindowTest, AConflictIsAskedAndCancelKeepsTheLocalAtlas) {
    // A local atlas of the same name, with one chart and its own port, to clash with the import.
    test::writeBytes(root + "/Raz de Sein/old.jpg", "old");
    ASSERT_TRUE(writeChartCatalogue(root + "/Raz de Sein",
                                    {ChartCatalogueEntry{0.0f, {0, 1, 0, 1}, "old.jpg"}}));
    ASSERT_TRUE(writeAtlasCatalogue(root, {{"Raz de Sein", "Other"}}));
    const auto before = treeOf(root);
    AtlasImportWindow window(state, scripted.services(), root);
    window.openFolder(source);
    window.chooseAtlas(QStringLiteral("Raz de Sein"));
    // Cancel answers the question asked about replacing the local atlas.
    scripted.messages.queue(MessageAnswer::Cancel);
    window.importChosen();
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_EQ(scripted.messages.requests()[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(scripted.messages.requests()[0].defaultAnswer, MessageAnswer::Cancel);
    EXPECT_FALSE(window.confirmed());
    EXPECT_EQ(treeOf(root), before);
    scripted.messages.queue(MessageAnswer::Ok);
    // Confirming only records the choice and the name to replace; the local files are still
    // untouched.
    window.importChosen();
    EXPECT_TRUE(window.confirmed());
    EXPECT_EQ(window.replacedName(), QStringLiteral("Raz de Sein"));
    EXPECT_EQ(treeOf(root), before); // nothing is deleted before the copy
}

// The import's picture check reads each chart whole: a JPEG cut short (a copy a full stick
// stopped), whose header alone reads well, is refused.
TEST(AtlasImportPictureCheck, AChartCutShortIsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("PM+ 0heures 00.jpg"));
    QImage chart(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < chart.height(); ++y) {
        for (int x = 0; x < chart.width(); ++x) {
            // Pixels vary with x and y rather than being one flat colour.
            chart.setPixel(x, y, qRgb((x * 11) % 256, (y * 7) % 256, ((x + 2 * y) * 3) % 256));
        }
    }
    ASSERT_TRUE(chart.save(path, "JPG"));
    EXPECT_TRUE(readableChartPicture(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The file is cut to two thirds of its size, leaving its header whole.
    ASSERT_TRUE(file.resize(file.size() * 2 / 3));
    file.close();
    EXPECT_FALSE(readableChartPicture(path));
}

// A JPEG chart larger than a chart can be (a whole chart followed by zeros up to 64 MiB and one
// byte, sparse) is refused by the import's check without being read.
TEST(AtlasImportPictureCheck, AChartLargerThanAChartCanBeIsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("PM+ 0heures 00.jpg"));
    QImage chart(160, 120, QImage::Format_RGB32);
    chart.fill(Qt::darkBlue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(chart.save(&buffer, "JPG"));
    // Exactly 64 MiB (67,108,864 bytes) is accepted; one byte more is refused.
    testing::makeHostileFile(path, testing::Hostile::OverSize, qint64{64} * 1024 * 1024, jpeg);
    EXPECT_TRUE(readableChartPicture(path));
    testing::makeHostileFile(path, testing::Hostile::OverSize, qint64{64} * 1024 * 1024 + 1, jpeg);
    EXPECT_FALSE(readableChartPicture(path));
}

// A whole chart with bytes after its end marker (a phone's "motion photo" and its video) is read
// as the image library reads it, and the import takes it; cut short before the video, it is not.
TEST(AtlasImportPictureCheck, AChartWithAVideoAfterItsEndIsTaken) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("PM+ 0heures 00.jpg"));
    QImage chart(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < chart.height(); ++y) {
        for (int x = 0; x < chart.width(); ++x) {
            chart.setPixel(x, y, qRgb((x * 11) % 256, (y * 7) % 256, ((x + 2 * y) * 3) % 256));
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(chart.save(&buffer, "JPG"));
    // The JPEG followed by a motion photo's video still reads as a 160 x 120 picture.
    testing::writeFile(path, jpeg + testing::motionPhotoVideo());
    ASSERT_EQ(QImage(path).size(), chart.size());
    EXPECT_TRUE(readableChartPicture(path));
    // The first two thirds of the JPEG followed by the video is refused.
    testing::writeFile(path, jpeg.left(jpeg.size() * 2 / 3) + testing::motionPhotoVideo());
    EXPECT_FALSE(readableChartPicture(path));
}

} // namespace
} // namespace zephrune
