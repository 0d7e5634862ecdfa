/*
 * Gives each print set-up test a fresh temporary data folder, an AppState pointed at it, scripted
 * services and two scripted printers, and a way to script the dialogs those services run. Tests
 * store a record with storeA4, fill `answers` keyed by dialog object name, build a
 * PrintSetupContext with context(), and read the record file back with fileBytes(). The runDialog
 * hook appends every dialog's object name to `shown` before answering it, so a test can check both
 * which dialogs came, in what order, and how each ended.
 */
#pragma once

// The print set-up as its tests drive it: a data folder with its ports folder and default
// preferences, the scripted services whose dialogs are answered by their object names (a dialog
// without an answer is rejected), and two scripted printers, "Laser" and "PDF".
#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/preferences.h"
#include "platform/help_topics.h"
#include "platform/printer_setup.h"
#include "print_setup/margins_dialog.h"
#include "print_setup/print_setup_install.h"
#include "print_setup/printer_check.h"
#include "print_setup/printer_choice_dialog.h"
#include "print_setup/printer_test_window.h"
#include "print_setup/sheet_sketch.h"
#include "support/test_ports.h"
#include "ui/scripted_services.h"
#include "ui/scripted_shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <map>
#include <vector>

namespace zephrune {

class PrintSetupTest : public ::testing::Test {
protected:
    PrintSetupTest() {
        state.paths = DataPaths::under(folder.path());
        // Only the ports folder is made here; the print settings record stays absent until a test
        // writes it, which fileBytes reports as "<missing>".
        QDir().mkpath(state.paths.portsFolder);
        state.preferences = defaultPreferences(state.paths);
        state.preferences.toolTipsOn = true;
        ApplyColourScheme(state.colours, 0.0f);
        printers.printers = {QStringLiteral("Laser"), QStringLiteral("PDF")};
        // The name is recorded before the answer runs, so a dialog that its answer closes, rejects
        // or leaves open still appears in `shown`.
        scripted.runDialog = [this](QDialog& dialog) {
            shown << dialog.objectName();
            const auto answer = answers.find(dialog.objectName());
            if (answer != answers.end()) {
                answer->second(dialog);
            } else {
                dialog.reject();
            }
            return dialog.result();
        };
    }

    PrintSetupContext context() {
        PrintSetupContext made{state, scripted.services(), printers,
                               PrintSettingsPaths::in(folder.path())};
        // `replace` is copied into each context when it is built, so a test that swaps the
        // replacer must do so before calling context().
        made.replace = replace;
        return made;
    }
    QByteArray fileBytes() {
        QFile file(PrintSettingsPaths::in(folder.path()).record);
        // A missing or unopenable record reads as the literal "<missing>", which tells it apart
        // from a record that exists but is empty and reads as zero bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // ASSERT_TRUE inside this helper returns only from the helper, so the calling test keeps
    // running after a failed write.
    void storeA4(const QString& printer, int index = 0) {
        PrintSettings settings;
        settings.pageHeightTwips = 16840;
        settings.pageWidthTwips = 11907;
        settings.paperSizeCode = 9;
        settings.printQuality = -4;
        settings.printerIndex = index;
        settings.printerName = printer;
        settings.margins = {567.0F, 567.0F, 567.0F, 567.0F};
        ASSERT_TRUE(WritePrintSettings(PrintSettingsPaths::in(folder.path()), settings).ok());
    }
    template <typename T> static T* child(QDialog& dialog, const char* name) {
        return dialog.findChild<T*>(QString::fromLatin1(name));
    }
    // Selects `row` of the dialog's list and presses its first button.
    static std::function<void(QDialog&)> chooseRow(int row) {
        // Both widgets are looked up on every call, so this answer suits only dialogs that have a
        // List1 list and a Command1 button.
        return [row](QDialog& dialog) {
            child<QListWidget>(dialog, "List1")->setCurrentRow(row);
            child<QPushButton>(dialog, "Command1")->click();
        };
    }

    QTemporaryDir folder;
    AppState state;
    ScriptedServices scripted;
    ScriptedPrinterSetup printers;
    FileReplacer replace = atomicFileReplacer();
    QStringList shown;
    std::map<QString, std::function<void(QDialog&)>> answers;
};

} // namespace zephrune
