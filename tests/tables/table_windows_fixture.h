/*
 * Sets up what the tide-table window tests share: a French-language state whose data folder and
 * test port live in one temporary folder, and a "Tide Tables" folder inside a second temporary
 * root. Tests put files there with touch and list them with files. smallPicture and pictureBytes
 * supply small images and their encoded bytes.
 */
#pragma once

// A tide-table folder beside a data folder with a test port, and small pictures to fill it: what
// the tests of the tide-table windows share.
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/preferences.h"
#include "data/tide_table_files.h"
#include "engine/calendar.h"
#include "platform/recording_printer_backend.h"
#include "support/hostile_files.h"
#include "support/motion_photo.h"
#include "support/test_days.h"
#include "support/test_ports.h"
#include "tables/conversion_window.h"
#include "tables/folder_conversion_window.h"
#include "tables/table_picture_window.h"
#include "tables/table_viewer_window.h"
#include "tables/tables_command.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"
#include "ui/twips.h"

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace zephrune {

class TableWindowsTest : public ::testing::Test {
protected:
    TableWindowsTest() {
        state.paths = DataPaths::under(dataDir.path());
        state.language = Language::French;
        ApplyColourScheme(state.colours, 0.0f);
        testing::useTestPort(state, testing::TestPortKind::M2Only, 1.0f);
        tables = QDir(root.path()).filePath(QStringLiteral("Tide Tables"));
        // mkpath makes the folder whether or not its parent already holds anything, so every test
        // starts with an empty, existing tables folder.
        QDir().mkpath(tables);
    }

    // Only regular files, sorted by name, so month pictures list in date order, e.g. "2026 12…"
    // before "2027 01…".
    QStringList files(const QString& filter) const {
        return QDir(tables).entryList({filter}, QDir::Files, QDir::Name);
    }

    // With an image, saves it as BMP when the name ends in ".bmp" and as JPG otherwise. Without
    // one, writes text so a file exists that is no picture. A failed ASSERT leaves only this
    // helper, not the test.
    void touch(const QString& name, const QImage& image = QImage()) const {
        if (!image.isNull()) {
            ASSERT_TRUE(image.save(QDir(tables).filePath(name),
                                   name.endsWith(QStringLiteral(".bmp")) ? "BMP" : "JPG"));
            return;
        }
        QFile file(QDir(tables).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }

    // The two folders are deleted with the fixture, and the tables folder stays outside the data
    // folder.
    QTemporaryDir dataDir;
    QTemporaryDir root;
    QString tables;
    AppState state;
    AnnualPrintState run;
    ScriptedServices scripted;
};

inline QImage smallPicture(QColor colour) {
    QImage image(40, 60, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}
// The bytes of `image` saved as `format` ("JPG", "BMP").
inline QByteArray pictureBytes(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

} // namespace zephrune
