#pragma once

// The atlas wizards on a temporary atlas root with scripted services: what the wizards' and the
// import window's tests share.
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

using test::treeOf;

inline int situation(double hours) {
    return situationIndex(hours).value();
}

class AtlasWizardTest : public ::testing::Test {
protected:
    AtlasWizardTest() {
        state.paths = DataPaths::under(dataDir.path());
        state.language = Language::French;
        ApplyColourScheme(state.colours, 0.0f);
        root = QDir(top.path()).filePath(QStringLiteral("Cartes de courant"));
        scans = QDir(top.path()).filePath(QStringLiteral("scans"));
        QDir().mkpath(root);
        QDir().mkpath(scans);
        QDir().mkpath(state.paths.portsFolder);
        state.preferences.streamAtlasFolder = root.toStdString();
        // A semi-diurnal port of the user's own database: Z0 4 m, M2 2.05 m.
        PortData port;
        port.databaseName = "Base de donnée personelle";
        port.name = "Port Test";
        port.referenceName = port.name;
        port.referenceDatabaseName = port.databaseName;
        port.constituents.z0 = 400.0f;
        port.constituents.pairs[38] = {2050.0f, 140.0f};
        EXPECT_TRUE(WritePortRecords(state.paths.portsFolder, PortRecordKind::Main, port).ok());
        auto list = LoadPortList(state.paths.portsFolder);
        EXPECT_TRUE(list.ok());
        state.portList = list->list;
        state.preferences.activePortIndex = 1;
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < 3; ++i) {
            QImage picture(300, 200, QImage::Format_RGB32);
            picture.fill(colours[i]);
            EXPECT_TRUE(picture.save(scans + QStringLiteral("/scan%1.jpg").arg(i), "JPG"));
        }
        // Every modal dialog (page or small menu) takes the next scripted action.
        scripted.runDialog = [this](QDialog& dialog) {
            if (actions.empty()) {
                ADD_FAILURE() << "unscripted dialog " << dialog.objectName().toStdString();
                return 0;
            }
            auto action = std::move(actions.front());
            actions.pop_front();
            action(dialog);
            return dialog.result();
        };
    }

    template <typename Page> void on(std::function<void(Page&)> act) {
        actions.push_back([act](QDialog& dialog) {
            auto* page = qobject_cast<Page*>(&dialog);
            ASSERT_NE(page, nullptr) << dialog.objectName().toStdString();
            act(*page);
        });
    }
    // The button of the next small menu. A menu opened from within a scripted page comes
    // before the page's followers (`first`); one opened from the test itself comes in order.
    void choose(int button, bool first = true) {
        std::function<void(QDialog&)> action = [button](QDialog& dialog) {
            auto* menu = qobject_cast<AtlasPreviewMenu*>(&dialog);
            ASSERT_NE(menu, nullptr) << dialog.objectName().toStdString();
            menu->choose(button);
        };
        if (first) {
            actions.push_front(std::move(action));
        } else {
            actions.push_back(std::move(action));
        }
    }
    // The page of step two, shown, on the scans' folder with "scan0.jpg" chosen for the half hour
    // one hour after high water.
    void chooseFirstScanAtOneHour(AtlasWizardStep2& page) {
        page.activate();
        page.openFolder(scans);
        page.selectSituation(situation(1.0));
        page.selectPicture(QStringLiteral("scan0.jpg"));
    }
    // A corner placed at the fraction (fx, fy) of the painted chart of the current row.
    void placeCorner(AtlasWizardChartsPage& page, int button, float fx, float fy) {
        auto* preview = page.findChild<PicturePreview*>(QStringLiteral("Picture2"));
        const PreviewRect paint = preview->paintRect();
        choose(button);
        page.previewPressed(paint.left + fx * paint.width, paint.top + fy * paint.height,
                            Qt::LeftButton);
    }
    // Steps 1 to 4 of a new atlas "name" with charts at -5.5 h and 0 h (and one at +13 h left
    // out), cropped to the middle half of each picture.
    void scriptNewAtlas(const QString& name) {
        on<AtlasWizardStep1>([name](AtlasWizardStep1& page) {
            page.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(name);
            page.next(); // opens the port list
            page.next();
        });
        on<AtlasWizardStep2>([this](AtlasWizardStep2& page) {
            page.openFolder(scans);
            const std::pair<double, const char*> charts[] = {
                {-5.5, "scan0.jpg"}, {0.0, "scan1.jpg"}, {13.0, "scan2.jpg"}};
            for (const auto& [hours, file] : charts) {
                page.selectSituation(situation(hours));
                page.selectPicture(QString::fromLatin1(file));
                page.addMap();
            }
            page.setTicked(situation(13.0), false);
            page.next();
        });
        on<AtlasWizardChartsPage>([this](AtlasWizardChartsPage& page) {
            ASSERT_EQ(page.rowCount(), 2);
            for (int row = 0; row < 2; ++row) {
                page.selectRow(row);
                placeCorner(page, 0, 0.25f, 0.25f);
                placeCorner(page, 1, 0.75f, 0.75f);
            }
            page.next();
        });
        on<AtlasWizardChartsPage>([](AtlasWizardChartsPage& page) {
            EXPECT_EQ(page.rowCount(), 2);
            page.next();
        });
    }

    QStringList catalogueNames() const {
        const auto catalogue = readAtlasCatalogue(root);
        QStringList names;
        for (const auto& atlas : catalogue.value()) {
            names << atlas.name;
        }
        return names;
    }

    QTemporaryDir dataDir;
    QTemporaryDir top;
    QString root;
    QString scans;
    AppState state;
    ScriptedServices scripted;
    ScriptedShell shell{state};
    std::deque<std::function<void(QDialog&)>> actions;
};

} // namespace zephrune
