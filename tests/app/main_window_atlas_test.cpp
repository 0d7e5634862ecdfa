// The main window's atlas menus: they follow the catalogue and run their command with the atlas
// name.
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

// A catalogue that is written or grows after start-up is read again at each activation, and the
// atlas menus show, hide and rename their entries to match it.
TEST(MainWindowAtlas, MenusFollowTheCatalogueWithoutCreatingIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    const QString atlases = dir.filePath("Atlas");
    ASSERT_TRUE(QDir().mkpath(atlases));
    ProgramRun run(dir.path());
    run.start();
    // The atlas folder is set only after start(), so the activation below is the first one to look
    // into this folder.
    run.state.preferences.streamAtlasFolder = atlases.toStdString();

    // An atlas folder without a catalogue: no atlas, and the catalogue is not created.
    run.window->activate();
    const QString catalogue = QDir(atlases).filePath(QString::fromUtf8("Répertoire.dat"));
    EXPECT_FALSE(QFileInfo::exists(catalogue));
    EXPECT_FALSE(run.window->menuEntry("AfficheLieuCourant")->isVisible());
    EXPECT_TRUE(run.window->menuEntry("NouveauSiteCarteCourant")->isVisible());

    // Each catalogue record is 160 bytes: the atlas name padded with blanks to 70, then a second
    // field padded to 90. Two records give a 320-byte catalogue that lists two atlases.
    const auto record = [](const QByteArray& name) {
        return name.leftJustified(70, ' ') + QByteArray("Brest").leftJustified(90, ' ');
    };
    writeFile(catalogue, record("Iroise") + record("Golfe du Morbihan"));
    run.window->activate();
    EXPECT_TRUE(run.window->menuEntry("AfficheLieuCourant")->isVisible());
    // The array entries count from 1, so the second record fills ChoixLieuCourant(2), and its
    // caption has the padding blanks removed.
    EXPECT_EQ(run.window->menuEntry("ChoixLieuCourant(2)")->text(), "Golfe du Morbihan");
    EXPECT_TRUE(run.window->menuEntry("VireCetAtlas(2)")->isVisible());
    // With two atlases, array entries past the second stay hidden.
    EXPECT_FALSE(run.window->menuEntry("EditionAtlasCourant(3)")->isVisible());

    QByteArray thirty;
    for (int i = 1; i <= 30; ++i) {
        thirty += record("Atlas " + QByteArray::number(i));
    }
    // Thirty records fill every array entry. With the catalogue at this size, the new-atlas and
    // import entries are hidden.
    writeFile(catalogue, thirty);
    run.window->activate();
    EXPECT_TRUE(run.window->menuEntry("ChoixLieuCourant(30)")->isVisible());
    EXPECT_FALSE(run.window->menuEntry("NouveauSiteCarteCourant")->isVisible());
    EXPECT_FALSE(run.window->menuEntry("ImporteAtlas")->isVisible());
}

// A catalogue of more than 30 atlases (made elsewhere) lists its first 30 and says so, once; the
// new-atlas and import entries stay hidden: no atlas disappears without a word, and "New atlas" is
// not offered to fail later.
TEST(MainWindowAtlas, AnOverFullCatalogueListsItsFirstAtlasesAndSaysSo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    const QString atlases = dir.filePath("Atlas");
    ASSERT_TRUE(QDir().mkpath(atlases));
    ProgramRun run(dir.path());
    run.start();
    run.state.preferences.streamAtlasFolder = atlases.toStdString();
    const QString catalogue = QDir(atlases).filePath(QString::fromUtf8("Répertoire.dat"));
    QByteArray bytes;
    // Thirty-one records: one more than the menus can list.
    for (int i = 1; i <= 31; ++i) {
        bytes += QByteArray("Atlas " + QByteArray::number(i)).leftJustified(70, ' ') +
                 QByteArray("Brest").leftJustified(90, ' ');
    }
    writeFile(catalogue, bytes);
    // Counts the messages that name the catalogue's path. The test can then see that the over-full
    // warning is given only once across several activations.
    const auto toldAboutCatalogue = [&run, &catalogue] {
        int told = 0;
        for (const MessageRequest& r : run.messages.requests()) {
            told += r.text.contains(catalogue) ? 1 : 0;
        }
        return told;
    };
    run.window->activate();
    EXPECT_EQ(run.window->shellState().atlasCatalogueCount, 30);
    EXPECT_EQ(run.window->menuEntry("ChoixLieuCourant(30)")->text(), "Atlas 30");
    EXPECT_TRUE(run.window->menuEntry("EditionAtlasCourant(1)")->isVisible());
    EXPECT_FALSE(run.window->menuEntry("NouveauSiteCarteCourant")->isVisible());
    EXPECT_FALSE(run.window->menuEntry("ImporteAtlas")->isVisible());
    ASSERT_EQ(toldAboutCatalogue(), 1);
    EXPECT_TRUE(run.messages.requests().back().text.contains("more than 30 atlases"));
    // Told once, not at every activation.
    run.window->activate();
    run.window->activate();
    EXPECT_EQ(toldAboutCatalogue(), 1);
    // The catalogue is read but not cut down to 30; its bytes stay as they were written.
    EXPECT_EQ(fileBytes(catalogue), bytes);

    // A catalogue that is a FIFO: no atlas, said with the file named, and no wait.
    QFile::remove(catalogue);
    // The catalogue is replaced by a FIFO. Opening a FIFO to read it would block with no writer,
    // so activate() returning at all shows it does not wait. The count falls to 0, and a second
    // message names the file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(catalogue).constData(), 0600), 0);
    run.window->activate();
    EXPECT_EQ(run.window->shellState().atlasCatalogueCount, 0);
    EXPECT_EQ(toldAboutCatalogue(), 2);
    EXPECT_TRUE(run.messages.requests().back().text.contains("not a plain file"));
}

TEST(MainWindowAtlas, ArrayItemsRunTheirCommandWithTheAtlasName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath("Language.dat"), "Anglais ");
    const QString atlases = dir.filePath("Atlas");
    ASSERT_TRUE(QDir().mkpath(atlases));
    ProgramRun run(dir.path());
    run.start();
    run.state.preferences.streamAtlasFolder = atlases.toStdString();
    const auto record = [](const QByteArray& name) {
        return name.leftJustified(70, ' ') + QByteArray("Brest").leftJustified(90, ' ');
    };
    // The "&" in the second name checks how menu captions treat the access-key character.
    writeFile(QDir(atlases).filePath(QString::fromUtf8("Répertoire.dat")),
              record("Iroise") + record("Raz & Sein"));
    // Refreshed on request, without an activation.
    run.window->shell().refreshAtlasMenus();
    EXPECT_EQ(run.window->shellState().atlasCatalogueCount, 2);
    QAction* second = run.window->menuEntry("ChoixLieuCourant(2)");
    EXPECT_TRUE(second->isVisible());
    // A "&" shows as itself, not as an access key.
    EXPECT_EQ(second->text(), "Raz && Sein");

    std::vector<std::pair<int, QString>> opened;
    // An array entry stays disabled until a command is set for its array. Setting one with
    // setArrayCommand enables it.
    EXPECT_FALSE(second->isEnabled());
    run.window->shell().setArrayCommand(
        CommandId::ViewStreamAtlas,
        [&opened](int index, const QString& name) { opened.emplace_back(index, name); });
    EXPECT_TRUE(second->isEnabled());
    // The handler gets the 1-based index and the name as written in the catalogue, with a single
    // "&". The order of triggers is kept in `opened`.
    second->trigger();
    run.window->menuEntry("ChoixLieuCourant(1)")->trigger();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], std::make_pair(2, QStringLiteral("Raz & Sein")));
    EXPECT_EQ(opened[1], std::make_pair(1, QStringLiteral("Iroise")));

    // A guarded array (delete) asks for access first.
    int removed = 0;
    run.window->shell().setArrayCommand(CommandId::RemoveStreamAtlas,
                                        [&removed](int, const QString&) { ++removed; });
    // For a guarded array, the access check runs before the handler. A refusal skips the handler,
    // so `removed` stays 0. A grant runs it once.
    run.window->shell().setAccessCheck([] { return false; });
    run.window->menuEntry("VireCetAtlas(1)")->trigger();
    EXPECT_EQ(removed, 0);
    run.window->shell().setAccessCheck([] { return true; });
    run.window->menuEntry("VireCetAtlas(1)")->trigger();
    EXPECT_EQ(removed, 1);
}

} // namespace
} // namespace zephrune
