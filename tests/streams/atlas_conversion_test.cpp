#include "streams/atlas_conversion_window.h"

#include "data/app_state.h"
#include "data/atlas_files.h"
#include "platform/help_topics.h"
#include "platform/nested_loops.h"
#include "support/files.h"
#include "ui/scripted_services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class AtlasConversionTest : public ::testing::Test {
protected:
    AtlasConversionTest() {
        folder = dir.filePath(QStringLiteral("Iroise"));
        QDir().mkpath(folder);
    }

    // An old atlas: its charts as bitmaps named in the catalogue.
    void makeOldAtlas(const QStringList& names, const QStringList& missing = {}) {
        std::vector<ChartCatalogueEntry> charts;
        float hours = -1.0f;
        for (const QString& name : names) {
            if (!missing.contains(name)) {
                QImage picture(40, 30, QImage::Format_RGB32);
                picture.fill(Qt::blue);
                ASSERT_TRUE(picture.save(folder + QLatin1Char('/') + name, "BMP"));
            }
            charts.push_back({hours, {0.0f, 600.0f, 0.0f, 450.0f}, name});
            hours += 1.0f;
        }
        ASSERT_TRUE(writeChartCatalogue(folder, charts).ok());
    }

    QTemporaryDir dir;
    QString folder;
    AppState state;
    ScriptedServices scripted;
};

TEST_F(AtlasConversionTest, EveryBitmapBecomesAJpegOfTheSameName) {
    state.language = Language::French;
    makeOldAtlas({QStringLiteral("PM-  5heures 30.bmp"), QStringLiteral("HW+13hours 00min.BMP")});
    AtlasConversionWindow window(state, scripted.services(), folder, QStringLiteral("Iroise"));
    window.convert();
    EXPECT_TRUE(window.succeeded());
    const auto charts = readChartCatalogue(folder);
    ASSERT_TRUE(charts.ok());
    ASSERT_EQ(charts->size(), 2u);
    EXPECT_EQ((*charts)[0].fileName, QStringLiteral("PM-  5heures 30.jpg"));
    EXPECT_EQ((*charts)[1].fileName, QStringLiteral("HW+13hours 00min.jpg"));
    EXPECT_EQ((*charts)[1].crop, (ChartCrop{0.0f, 600.0f, 0.0f, 450.0f}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"HW+13hours 00min.jpg", "PM-  5heures 30.jpg",
                           QString::fromUtf8("Répertoire.dat")}));
    // Nothing else in the root: the old folder and the conversion's own are gone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Iroise")});
    EXPECT_EQ(QImage(folder + QStringLiteral("/PM-  5heures 30.jpg")).size(), QSize(40, 30));
    EXPECT_EQ(fileBytes(folder + QStringLiteral("/HW+13hours 00min.jpg")).left(2),
              QByteArray("\xFF\xD8"));
    EXPECT_TRUE(window.log().startsWith(QStringLiteral("Iroise:\nConversion en cours...\n")));
    EXPECT_TRUE(
        window.log().contains(QStringLiteral("Suppression de HW+13hours 00min.BMP...\nSuccès")));
    EXPECT_TRUE(window.log().endsWith(QStringLiteral("CONVERSION DES FICHIERS RÉUSSIE")));
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_EQ(scripted.messages.requests().front().text,
              QStringLiteral("    La conversion de l'atlas de cartes de courant a réussi."));
    EXPECT_EQ(scripted.messages.requests().front().helpTopic, kHelpTopicAtlasConversion);
}

// Night vision: the small copy of each chart converted, in the window's hidden picture box, is
// tinted red at night (the blue of the charts a dark red), as by day it keeps their colours.
TEST_F(AtlasConversionTest, TheThumbnailOfAChartIsTintedRedAtNight) {
    state.language = Language::English;
    for (const float scheme : {0.0f, 1.0f}) {
        folder = dir.filePath(scheme == 0.0f ? QStringLiteral("Day") : QStringLiteral("Night"));
        ASSERT_TRUE(QDir().mkpath(folder));
        makeOldAtlas({QStringLiteral("a.bmp")});
        state.preferences.dayNightScheme = scheme;
        AtlasConversionWindow window(state, scripted.services(), folder, QStringLiteral("Iroise"));
        window.convert();
        auto* thumbnail = window.findChild<QLabel*>(QStringLiteral("Picture1"));
        ASSERT_NE(thumbnail, nullptr);
        const QColor shown = thumbnail->pixmap().toImage().pixelColor(4, 4);
        if (scheme == 0.0f) {
            EXPECT_GT(shown.blue(), 200) << shown.name().toStdString();
        } else {
            // Blue's brightness: 114 parts in 1000 of 255.
            EXPECT_NEAR(shown.red(), 29, 3) << shown.name().toStdString();
            EXPECT_EQ(shown.green(), 0);
            EXPECT_EQ(shown.blue(), 0);
        }
    }
}

// A chart that cannot be converted, first, in the middle or last: the atlas's folder is byte for
// byte as it was, with the user's file kept in it, and nothing else is left in its root (no JPEG
// the catalogue does not name, no folder of the conversion's).
TEST_F(AtlasConversionTest, AChartThatCannotBeConvertedLeavesTheAtlasAsItWas) {
    state.language = Language::English;
    const QStringList names = {QStringLiteral("a.bmp"), QStringLiteral("b.bmp"),
                               QStringLiteral("c.bmp")};
    for (const QString& missing : names) {
        SCOPED_TRACE(missing.toStdString() + " missing");
        const QString root = dir.filePath(QStringLiteral("Root ") + missing);
        folder = root + QStringLiteral("/Iroise");
        ASSERT_TRUE(QDir().mkpath(folder));
        makeOldAtlas(names, {missing});
        QFile notes(folder + QStringLiteral("/notes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("the user's notes");
        notes.close();
        const auto before = testing::treeSnapshot(root, testing::TreeDetail::FilesAndFolders);
        scripted.messages.clear();
        AtlasConversionWindow window(state, scripted.services(), folder, QStringLiteral("Iroise"));
        window.convert();
        EXPECT_FALSE(window.succeeded());
        EXPECT_EQ(testing::treeSnapshot(root, testing::TreeDetail::FilesAndFolders), before);
        EXPECT_TRUE(window.log().endsWith(QStringLiteral("Converting ") + missing +
                                          QStringLiteral("...\nFailed\n\nFILE "
                                                         "CONVERSION FAILED")));
        ASSERT_EQ(scripted.messages.requests().size(), 1u);
        EXPECT_EQ(scripted.messages.requests().front().text,
                  QStringLiteral("    Tidal stream maps atlas conversion failed."));
    }
}

// The conversion does not return to the event loop between its charts: the end's requests that
// come through the loop (a logout's, the display's loss) are taken there, and one stops the
// conversion before its next chart, the atlas as it was.
TEST_F(AtlasConversionTest, AnEndThatComesThroughTheEventLoopStopsItBeforeItsNextChart) {
    state.language = Language::English;
    makeOldAtlas({QStringLiteral("a.bmp"), QStringLiteral("b.bmp"), QStringLiteral("c.bmp")});
    const auto before = testing::treeSnapshot(dir.path(), testing::TreeDetail::FilesAndFolders);
    AtlasConversionWindow window(state, scripted.services(), folder, QStringLiteral("Iroise"));
    // The end, begun from the event loop as the session manager's Die begins it.
    QTimer::singleShot(0, &window, [] { beginProgramEnd(); });
    window.convert();
    EXPECT_TRUE(programEndBegun());
    EXPECT_FALSE(window.succeeded());
    EXPECT_EQ(testing::treeSnapshot(dir.path(), testing::TreeDetail::FilesAndFolders), before);
    EXPECT_TRUE(window.log().contains(QStringLiteral("Converting a.bmp...")));
    EXPECT_FALSE(window.log().contains(QStringLiteral("b.bmp"))) << window.log().toStdString();
}

TEST_F(AtlasConversionTest, AnEmptyCatalogueConvertsToNothingAndSucceeds) {
    state.language = Language::English;
    makeOldAtlas({});
    AtlasConversionWindow window(state, scripted.services(), folder, QStringLiteral("Iroise"));
    window.convert();
    EXPECT_TRUE(window.succeeded());
    EXPECT_EQ(window.log(), QStringLiteral("Iroise:\nConverting...\n\n\nWriting index...\nSuccess"
                                           "\n\nFILE CONVERSION COMPLETE"));
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
}

TEST_F(AtlasConversionTest, StartsItsWorkFromTheTimerOnceShown) {
    state.language = Language::English;
    makeOldAtlas({QStringLiteral("a.bmp")});
    AtlasConversionWindow window(state, scripted.services(), folder, QStringLiteral("Iroise"));
    scripted.runDialog = [](QDialog& dialog) {
        dialog.show();
        auto* timer = dialog.findChild<QTimer*>(QStringLiteral("Timer1"));
        EXPECT_TRUE(timer != nullptr && timer->isActive());
        // The timer's work, run at once instead of after its 100 ms.
        EXPECT_EQ(timer->interval(), AtlasConversionWindow::kDelayMilliseconds);
        qobject_cast<AtlasConversionWindow*>(&dialog)->convert();
        return dialog.result();
    };
    EXPECT_EQ(scripted.services().run(window), QDialog::Accepted);
    EXPECT_TRUE(window.succeeded());
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/a.jpg")));
}

} // namespace
} // namespace zephrune
