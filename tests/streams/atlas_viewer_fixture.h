/*
 * Gives each viewer test its own copy of the data: SetUp points the state's paths at a fresh
 * temporary folder, reads the port list from the source data, copies the stream maps there, and
 * fixes the preferences and the scripted clock. viewer() then builds the window lazily from that
 * state, so settings changed before its first call take effect. Tests reset m_viewer to get a new
 * window on the same state.
 */
#pragma once

// The atlas viewer opened on a copy of the sample atlas: what the viewer's tests share.
#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "data/atlas_root_lock.h"
#include "data/atlas_tree.h"
#include "data/colour_scheme.h"
#include "data/preferences.h"
#include "engine/calendar.h"
#include "engine/chart_slots.h"
#include "platform/clock.h"
#include "platform/message_service.h"
#include "streams/atlas_conversion_window.h"
#include "streams/atlas_viewer_window.h"
#include "streams/chart_zoom_dialogs.h"
#include "support/hostile_files.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"
#include "ui/window_look.h"
#include "ui/window_shell.h"
#include "ui/zone_list.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zephrune {

const QString kData = QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR);
const QString kAtlas = QStringLiteral("Brest (sample)");

// Each target is `to` plus the part of the path after `from`: from ".../Tidal Stream Maps" and a
// file ".../Tidal Stream Maps/A/x.jpg" gives to + "/A/x.jpg".
inline void copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
        } else {
            // A failed copy fails the test, but the ASSERT only returns from this helper, not from
            // the caller.
            ASSERT_TRUE(QFile::copy(path, target)) << target.toStdString();
        }
    }
}

class AtlasViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_state.paths = DataPaths::under(m_dir.path());
        // The ports are read from the source data in place, not from the copy.
        m_state.paths.portsFolder = kData + QStringLiteral("/Ports");
        auto list = LoadPortList(m_state.paths.portsFolder);
        ASSERT_TRUE(list.ok());
        m_state.portList = list->list;
        m_root = m_dir.path() + QStringLiteral("/Tidal Stream Maps");
        copyFolder(kData + QStringLiteral("/Tidal Stream Maps"), m_root);
        m_state.preferences.streamAtlasFolder = m_root.toStdString();
        m_state.preferences.streamSavedDisplayZone = 2.0f;
        m_state.preferences.linkedZoomMode = true;
        // A fixed instant, so every test starts from the same clock time.
        m_services.clock.setUtc(QDateTime(QDate(2026, 6, 21), QTime(12, 0), Qt::UTC));
    }

    AtlasViewerWindow& viewer() {
        // Built on first use; after m_viewer.reset() the next call builds a new window from the
        // current m_state.
        if (!m_viewer) {
            m_viewer =
                std::make_unique<AtlasViewerWindow>(m_state, m_services.services(), m_clockRunner);
        }
        return *m_viewer;
    }
    QString folder() const { return m_root + QLatin1Char('/') + kAtlas; }
    // Answers the next modal dialogs by clicking their button `name`.
    void clickInDialogs(const QString& name) {
        m_services.runDialog = [name](QDialog& dialog) {
            auto* button = dialog.findChild<QPushButton*>(name);
            // A missing or disabled button rejects the dialog without clicking anything.
            if (button == nullptr || !button->isEnabled()) {
                return static_cast<int>(QDialog::Rejected);
            }
            button->click();
            return dialog.result();
        };
    }

    QTemporaryDir m_dir;
    QString m_root;
    AppState m_state;
    ScriptedServices m_services;
    AtlasClockRunner m_clockRunner;
    // Declared last, so it is destroyed first, before the services and clock runner it was built
    // with.
    std::unique_ptr<AtlasViewerWindow> m_viewer;
};

} // namespace zephrune
