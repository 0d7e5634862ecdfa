#pragma once

// The whole program as a user starts it, watched for what it asks once its end has begun: the
// message boxes and the dialogs that reach the scripted services after the start of the end are
// counted, the questions the kit writes to the log instead are kept, and the data folder's files
// can be compared byte for byte. The ends a test asks for: support/end_table.h.
#include "app/main_window.h"
#include "data/app_state.h"
#include "data/data_folder.h"
#include "data/preferences.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "print_setup/printer_choice_dialog.h"
#include "support/files.h"
#include "support/scripted_program.h"

#include <QAction>
#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

namespace zephrune::testing {

// Shows the printer choice's pages (printer, paper, quality) and confirms them, when `dialog` is
// that choice: true then, false for any other dialog.
inline bool confirmPrinterChoice(QDialog& dialog) {
    auto* choice = qobject_cast<PrinterChoiceDialog*>(&dialog);
    if (choice == nullptr) {
        return false;
    }
    choice->show();
    choice->confirm();
    return true;
}

// The lines of the log that a test looks for, kept from the making of this until it goes; every
// line still reaches the handler that was there before.
class LogLines {
public:
    // Keeps the lines for which `kept` holds.
    explicit LogLines(bool (*kept)(const QString&)) {
        s_kept = kept;
        s_lines = &lines;
        m_previous = qInstallMessageHandler(&LogLines::handle);
        s_previous = m_previous;
    }
    ~LogLines() {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    bool has(const QString& text) const {
        return std::any_of(lines.cbegin(), lines.cend(),
                           [&text](const QString& line) { return line.contains(text); });
    }

    QStringList lines;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (s_lines != nullptr && s_kept(text)) {
            s_lines->append(text);
        }
        if (s_previous != nullptr) {
            s_previous(type, context, text);
        }
    }

    static inline QStringList* s_lines = nullptr;
    static inline bool (*s_kept)(const QString&) = nullptr;
    static inline QtMessageHandler s_previous = nullptr;
    QtMessageHandler m_previous = nullptr;
};

// The lines the program writes to its log for what it did not ask once the end had begun.
class UnaskedLog : public LogLines {
public:
    UnaskedLog()
        : LogLines([](const QString& text) {
              return text.contains(QStringLiteral("not asked, the program ends:"));
          }) {}
};

// The message boxes of the run: the scripted ones, each box counted when it is asked once the end
// has begun (the kit gives none of those to the service); `onAsk` sees each box before it is
// answered, as while it waits.
class WatchedMessages : public MessageService {
public:
    explicit WatchedMessages(ScriptedMessageService& scripted) : m_scripted(scripted) {}
    void setNightVision(bool night) override { m_scripted.setNightVision(night); }

    std::function<void(const MessageRequest&)> onAsk;
    int askedAfterEnd = 0;

protected:
    MessageAnswer ask(const MessageRequest& request) override {
        if (programEndBegun()) {
            ++askedAfterEnd;
        }
        if (onAsk) {
            onAsk(request);
        }
        return m_scripted.answerWaitingBox(request);
    }

private:
    ScriptedMessageService& m_scripted;
};

// The whole program on a data folder filled from the shipped data, in French, started on Brest in
// metres, with its questions watched: the boxes and the dialogs opened once the end has begun are
// counted (the runner is reached only by a dialog the kit lets open).
class EndingProgram : public ScriptedProgram {
public:
    EndingProgram() {
        prepareShippedStart(QStringLiteral(ZEPHRUNE_SOURCE_DATA_DIR), Language::French);
        start();
        window->menuEntry(QStringLiteral("Metrique"))->trigger();
        const int brest = listedPortNamed("Brest");
        EXPECT_GT(brest, 0);
        installed->portLists->onPortListActivated(brest);
        EXPECT_EQ(state.activePortIndex(), brest);
        scripted.messages.clear();
    }
    ~EndingProgram() override { destroyMainWindow(); }

    WindowServices windowServices() override {
        return scripted.servicesWith(messages, [this](QDialog& dialog) {
            if (programEndBegun()) {
                ++dialogsAfterEnd;
            }
            return scripted.runDialog ? scripted.runDialog(dialog) : dialog.exec();
        });
    }

    // Once the program has ended: nobody was asked anything once its end had begun, and every
    // file of the data folder is as `before` holds it.
    void expectNoOneAskedAndNothingWritten(const std::map<QString, QByteArray>& before) const {
        EXPECT_EQ(messages.askedAfterEnd, 0) << "a message box opened after the end began";
        EXPECT_EQ(dialogsAfterEnd, 0) << "a dialog opened after the end began";
        const QStringList differ = changedFiles(before, treeSnapshot(folder.path()));
        EXPECT_TRUE(differ.isEmpty()) << differ.join(QStringLiteral(", ")).toStdString();
    }

    WatchedMessages messages{scripted.messages};
    int dialogsAfterEnd = 0;
};

// Whether `dialog` is a W: a row's test of the window whose loop it opens.
template <typename W> bool is(QDialog& dialog) {
    return qobject_cast<W*>(&dialog) != nullptr;
}

// The main window's menu entry `name`, chosen.
inline std::function<void(EndingProgram&)> entry(const char* name) {
    return
        [name](EndingProgram& run) { run.window->menuEntry(QString::fromLatin1(name))->trigger(); };
}

} // namespace zephrune::testing
