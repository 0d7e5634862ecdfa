#include "observations/sounder_display.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "observations/sounder_link.h"
#include "observations/transducer_view.h"
#include "platform/help_topics.h"
#include "support/pseudo_terminal.h"
#include "ui/scripted_services.h"

namespace zephrune {
namespace {

using testing::PseudoTerminal;

template <typename Predicate> bool waitUntil(Predicate done, int milliseconds = 30000) {
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

// The display on a pseudo-terminal through the Qt serial port.
class SounderDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(line.ok());
        state.paths = DataPaths::under(folder.path());
        state.language = Language::French;
        ApplyColourScheme(state.colours, 0.0F);
        paths = SounderSettingsPaths::in(folder.path());
        SounderSettingsFile file;
        file.current.device = line.device();
        ASSERT_TRUE(WriteSounderSettings(paths, file).ok());
        link = std::make_unique<SounderLink>(paths, makePort);
        link->setIntervals({50, 20, 1000});
    }
    SounderDisplayWindow& open() {
        window = std::make_unique<SounderDisplayWindow>(
            state, scripted.services(), *link, makePort,
            [] { return QStringList{QStringLiteral("/dev/ttyS0")}; }, nullptr);
        window->setIntervals({50, 300});
        window->show();
        waitUntil([this] { return combo(1)->count() > 0; });
        return *window;
    }
    QLabel* label(int n) const {
        return window->findChild<QLabel*>(QStringLiteral("Label%1").arg(n));
    }
    QComboBox* combo(int n) const {
        return window->findChild<QComboBox*>(QStringLiteral("Combo%1").arg(n));
    }
    QPushButton* command(int n) const {
        return window->findChild<QPushButton*>(QStringLiteral("Command%1").arg(n));
    }

    SounderDisplayWindow::PortMaker makePort = [] { return std::make_unique<QtSerialPort>(); };
    QTemporaryDir folder;
    PseudoTerminal line;
    AppState state;
    ScriptedServices scripted;
    SounderSettingsPaths paths;
    std::unique_ptr<SounderLink> link;
    std::unique_ptr<SounderDisplayWindow> window;
};

TEST_F(SounderDisplayTest, ReadsShowsAndFallsSilent) {
    SounderDisplayWindow& w = open();
    // The stored device (a pseudo-terminal, never listed) is offered and chosen; it opened.
    EXPECT_EQ(combo(1)->currentText(), line.device());
    EXPECT_TRUE(scripted.messages.requests().empty());
    EXPECT_EQ(label(16)->text(), QStringLiteral("--"));

    combo(2)->setCurrentIndex(3); // 9600 baud, chosen by hand
    emit combo(2)->activated(3);
    command(1)->click();
    ASSERT_TRUE(w.reading());
    EXPECT_EQ(command(1)->text(), QStringLiteral("&Stop"));
    EXPECT_TRUE(link->displayReading());
    // The settings that opened the port are kept for the one-shot reader.
    EXPECT_EQ(ReadSounderSettings(paths).current.baudRate, 9600);
    EXPECT_EQ(ReadSounderSettings(paths).current.device, line.device());

    // The instrument sends its block every 20 ms, so that every poll finds text.
    QTimer sender;
    QObject::connect(&sender, &QTimer::timeout, &sender, [this] {
        line.send("$SDDBT,12.345,f,3.7,M,2,F*2F\r\n$VWVHW,359.5,T,365,M,5.25,N,9.729,K*77\r\n"
                  "$YXMTW,15.27,C*23\r\n$SDDPT,3.6,0.4,100*4B\r\n");
    });
    sender.start(20);
    line.send("$IITXT,01,01,,SOUNDER OK*28\r\n");
    ASSERT_TRUE(waitUntil([this] { return label(16)->text() != QStringLiteral("--"); }));
    EXPECT_EQ(label(16)->text(), QStringLiteral("3,70 m"));
    EXPECT_EQ(label(15)->text(), QStringLiteral("12,34 ft"));
    EXPECT_EQ(label(14)->text(), QStringLiteral("2,00 fath"));
    EXPECT_EQ(label(18)->text(), QStringLiteral("360°"));
    EXPECT_EQ(label(19)->text(), QStringLiteral("365°"));
    EXPECT_EQ(label(20)->text(), QStringLiteral("+15,2°C"));
    EXPECT_EQ(label(21)->text(), QStringLiteral("5,25 knts"));
    EXPECT_EQ(label(22)->text(), QStringLiteral("9,72 km/h"));
    EXPECT_EQ(window->findChild<QPlainTextEdit*>(QStringLiteral("RichTextBox1"))->toPlainText(),
              QStringLiteral("     : SOUNDER OK"));
    const auto* diagram = window->findChild<TransducerView*>(QStringLiteral("Picture1"));
    EXPECT_EQ(diagram->diagram().offsetClass, 1);
    ASSERT_EQ(diagram->diagram().texts.size(), 3U);
    EXPECT_EQ(diagram->diagram().texts[2].text, "D.B.S. :     +4,00 m");

    // A one-shot reading meanwhile takes the display's texts, without the port.
    EXPECT_EQ(link->readDepth(nullptr), 3.6F);

    // Silence: the message, then the port is closed and freed.
    sender.stop();
    scripted.messages.queue(MessageAnswer::Ok);
    ASSERT_TRUE(waitUntil([this] { return !scripted.messages.requests().empty(); }));
    const MessageRequest& told = scripted.messages.requests().back();
    EXPECT_TRUE(told.text.contains(line.device()));
    EXPECT_TRUE(told.text.contains(QStringLiteral("depuis 5 secondes")));
    EXPECT_EQ(told.helpTopic, kHelpTopicEchoSounder);
    EXPECT_FALSE(w.reading());
    EXPECT_FALSE(link->displayReading());
    EXPECT_EQ(command(1)->text(), QStringLiteral("&Lecture"));
    EXPECT_EQ(label(16)->text(), QStringLiteral("--"));
}

// A status label shows whether the last sentence of its type in the read was well formed.
// When the settings that opened the port cannot be kept (their file cannot be replaced), the
// message names the settings file and says that it cannot be written, in the window's language.
TEST_F(SounderDisplayTest, SettingsNotKeptNameTheFileThatCannotBeWritten) {
    struct Case {
        Language language;
        const char* unwritable;
    };
    const Case cases[] = {{Language::English, "cannot be written"},
                          {Language::French, "ne peut pas être écrit"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unwritable);
        state.language = c.language;
        scripted.messages.clear();
        open();
        ASSERT_TRUE(QFile::remove(paths.record));
        ASSERT_TRUE(QDir().mkdir(paths.record)); // a folder where the file should be
        command(1)->click();
        ASSERT_TRUE(window->reading());
        ASSERT_EQ(scripted.messages.requests().size(), 1u);
        const QString text = scripted.messages.requests().back().text;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.unwritable))) << text.toStdString();
        EXPECT_TRUE(text.contains(paths.record)) << text.toStdString();
        command(1)->click(); // stop
        window.reset();
        ASSERT_TRUE(QDir().rmdir(paths.record));
        SounderSettingsFile file;
        file.current.device = line.device();
        ASSERT_TRUE(WriteSounderSettings(paths, file).ok());
    }
}

TEST_F(SounderDisplayTest, AStatusLabelFollowsTheLastSentenceOfItsType) {
    SounderDisplayWindow& w = open();
    command(1)->click();
    ASSERT_TRUE(w.reading());
    auto* raw = window->findChild<QPlainTextEdit*>(QStringLiteral("RichTextBox2"));
    // A good DBT sentence, then one whose checksum is wrong, in one write.
    line.send("$SDDBT,12.3,f,3.7,M,2.0,F*30\r\n$SDDBT,12.3,f,3.9,M,2.0,F*30\r\n");
    ASSERT_TRUE(waitUntil([raw] { return !raw->toPlainText().isEmpty(); }));
    EXPECT_EQ(label(16)->text(), QStringLiteral("3,70 m"));
    EXPECT_EQ(label(9)->toolTip(), QStringLiteral("Trame DBT non disponible"));
    // The other way round: available.
    raw->clear();
    line.send("$SDDBT,12.3,f,3.9,M,2.0,F*30\r\n$SDDBT,12.3,f,3.7,M,2.0,F*30\r\n");
    ASSERT_TRUE(waitUntil([raw] { return !raw->toPlainText().isEmpty(); }));
    EXPECT_EQ(label(9)->toolTip(), QStringLiteral("Trame DBT correctement lue"));
}

// Each sentence type lights its own status label, which keeps the form's name, place and caption:
// DBT and DPT above (Label9, Label10), VHW and MTW below (Label11, Label12), 1110 x 480 twips
// apart, 15 twips to the pixel.
TEST_F(SounderDisplayTest, EachSentenceTypeLightsItsOwnStatusLabel) {
    state.language = Language::English;
    SounderDisplayWindow& w = open();
    command(1)->click();
    ASSERT_TRUE(w.reading());
    auto* raw = window->findChild<QPlainTextEdit*>(QStringLiteral("RichTextBox2"));
    struct Case {
        int label;
        const char* type;
        QRect place; // pixels in the sentence frame
        const char* sentence;
    };
    const Case cases[] = {
        {9, "DBT", QRect(4, 28, 67, 25), "$SDDBT,12.3,f,3.7,M,2.0,F*30\r\n"},
        {10, "DPT", QRect(78, 28, 67, 25), "$SDDPT,3.6,-0.5,100.0*79\r\n"},
        {11, "VHW", QRect(4, 60, 67, 25), "$VWVHW,,T,,M,5.2,N,9.6,K*5C\r\n"},
        {12, "MTW", QRect(78, 60, 67, 25), "$YXMTW,15.2,C*14\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        raw->clear();
        line.send(c.sentence);
        ASSERT_TRUE(waitUntil([raw] { return !raw->toPlainText().isEmpty(); }));
        for (const Case& other : cases) {
            QLabel* status = label(other.label);
            ASSERT_NE(status, nullptr);
            EXPECT_EQ(status->text(), QString::fromLatin1(other.type));
            EXPECT_EQ(status->geometry(), other.place);
            EXPECT_EQ(status->toolTip(),
                      QString::fromLatin1(other.type) +
                          (other.label == c.label ? QStringLiteral(" sentence available")
                                                  : QStringLiteral(" sentence unavailable")));
        }
    }
}

// The sounder's line hangs up while the window reads: the port is closed at once (not by the
// silence watchdog seconds later, the serial port spinning meanwhile) and the user is told once.
TEST_F(SounderDisplayTest, AHangUpClosesThePortAtOnce) {
    state.language = Language::English;
    SounderDisplayWindow& w = open();
    w.setIntervals({50, 600000});
    command(1)->click();
    ASSERT_TRUE(w.reading());
    line.send("$SDDBT,12.3,f,3.7,M,2.0,F*30\r\n");
    ASSERT_TRUE(waitUntil([this] { return label(16)->text() != QStringLiteral("--"); }));

    scripted.messages.queue(MessageAnswer::Ok);
    line.hangUp();
    ASSERT_TRUE(waitUntil([&w] { return !w.reading(); }));
    EXPECT_FALSE(link->displayReading());
    EXPECT_EQ(command(1)->text(), QStringLiteral("&Read"));
    ASSERT_TRUE(waitUntil([this] { return !scripted.messages.requests().empty(); }));
    for (int turn = 0; turn < 1000; ++turn) {
        QCoreApplication::processEvents();
    }
    // The displays are emptied once the message is closed.
    EXPECT_EQ(label(16)->text(), QStringLiteral("--"));
    ASSERT_EQ(scripted.messages.requests().size(), 1U);
    const MessageRequest& told = scripted.messages.requests().back();
    EXPECT_EQ(told.text, QStringLiteral("The connection with COM Port %1 was lost: the echo "
                                        "sounder, its cable or the adapter was disconnected.\n\n"
                                        "Check the connection, then press Read again.")
                             .arg(line.device()));
    EXPECT_EQ(told.helpTopic, kHelpTopicEchoSounder);
}

TEST_F(SounderDisplayTest, AnAbsentDeviceGetsTheOpenErrorMessage) {
    SounderSettingsFile file;
    file.current.device = QStringLiteral("/dev/zephrune-no-such-line");
    ASSERT_TRUE(WriteSounderSettings(paths, file).ok());
    state.language = Language::English;
    SounderDisplayWindow& w = open();
    // The stored port is checked when the window first shows.
    ASSERT_TRUE(waitUntil([this] { return !scripted.messages.requests().empty(); }));
    EXPECT_EQ(scripted.messages.requests().back().text,
              QStringLiteral("An error occurred while opening COM Port "
                             "/dev/zephrune-no-such-line !\n\nTry another source of data."));
    command(1)->click();
    EXPECT_FALSE(w.reading());
    EXPECT_EQ(scripted.messages.requests().back().text,
              QStringLiteral("An error occurred while opening COM Port "
                             "/dev/zephrune-no-such-line !\n\nTry other settings."));
    EXPECT_EQ(command(1)->text(), QStringLiteral("&Read"));
    EXPECT_FALSE(link->displayReading());
}

TEST_F(SounderDisplayTest, ASettingChangeWhileReadingAsksFirst) {
    SounderDisplayWindow& w = open();
    command(1)->click();
    ASSERT_TRUE(w.reading());
    const SounderSettings saved = ReadSounderSettings(paths).current;
    // Cancel: reading goes on, the list shows the value in force.
    scripted.messages.queue(MessageAnswer::Cancel);
    combo(3)->setCurrentIndex(0);
    emit combo(3)->activated(0);
    EXPECT_TRUE(w.reading());
    EXPECT_EQ(combo(3)->currentIndex(), 2); // "Aucune"
    // OK: the port closes, the displays reset, the file keeps the old settings.
    scripted.messages.queue(MessageAnswer::Ok);
    combo(3)->setCurrentIndex(0);
    emit combo(3)->activated(0);
    EXPECT_FALSE(w.reading());
    EXPECT_EQ(combo(3)->currentIndex(), 0);
    EXPECT_EQ(ReadSounderSettings(paths).current, saved);
    // The defaults keep the device and restore the other settings.
    command(3)->click();
    EXPECT_EQ(combo(3)->currentIndex(), 2);
    EXPECT_EQ(combo(1)->currentText(), line.device());
}

TEST_F(SounderDisplayTest, TextsFollowTheLanguageAndTheToolTipOption) {
    SounderDisplayWindow& w = open();
    EXPECT_EQ(label(17)->text(), QStringLiteral("Profondeur sous le transducteur"));
    EXPECT_EQ(combo(5)->itemText(1), QStringLiteral("1,5"));
    EXPECT_FALSE(label(9)->toolTip().isEmpty());
    state.language = Language::English;
    state.preferences.toolTipsOn = false;
    w.retranslate();
    EXPECT_EQ(label(17)->text(), QStringLiteral("Depth below Transducer"));
    EXPECT_EQ(combo(5)->itemText(1), QStringLiteral("1.5"));
    EXPECT_EQ(command(1)->text(), QStringLiteral("&Read"));
    for (QWidget* child : window->findChildren<QWidget*>()) {
        EXPECT_TRUE(child->toolTip().isEmpty()) << child->objectName().toStdString();
    }
}

// While the silence message is open, the timers keep firing: their events do nothing (no second
// message, no read of a closed port) until the box is closed.
TEST_F(SounderDisplayTest, NoTickRunsWhileTheSilenceMessageIsOpen) {
    struct ReenteringMessages : MessageService {
        SounderDisplayWindow* window = nullptr;
        int shown = 0;

    protected:
        MessageAnswer ask(const MessageRequest&) override {
            ++shown;
            window->silenceElapsed();
            window->poll();
            return MessageAnswer::Ok;
        }
    } messages;
    WindowServices services = scripted.services();
    window = std::make_unique<SounderDisplayWindow>(
        state,
        WindowServices{messages, services.help, services.clock, services.clipboard,
                       services.passwordPrompt, services.colourChooser, nullptr},
        *link, makePort, [] { return QStringList(); }, nullptr);
    messages.window = window.get();
    window->setIntervals({50, 300});
    command(1)->click();
    ASSERT_TRUE(window->reading());
    window->silenceElapsed();
    EXPECT_EQ(messages.shown, 1);
    EXPECT_FALSE(window->reading());
    EXPECT_FALSE(link->displayReading());
}

// The silence message and the hang-up message stand over the window, and the displays keep the
// last read while the user reads them; they are emptied once the message is closed.
TEST_F(SounderDisplayTest, TheDisplaysKeepTheLastReadWhileAStopIsTold) {
    struct Seen {
        QWidget* owner = nullptr;
        QString caption;
        QString depth;
        QString raw;
        QString messages;
    };
    struct LookingMessages : MessageService {
        std::function<Seen(const MessageRequest&)> look;
        std::vector<Seen> seen;

    protected:
        MessageAnswer ask(const MessageRequest& request) override {
            seen.push_back(look(request));
            return MessageAnswer::Ok;
        }
    } messages;
    const auto text = [this](const char* box) {
        return window->findChild<QPlainTextEdit*>(QString::fromLatin1(box))->toPlainText();
    };
    messages.look = [&](const MessageRequest& request) {
        return Seen{request.owner, command(1)->text(), label(16)->text(), text("RichTextBox2"),
                    text("RichTextBox1")};
    };
    state.language = Language::English;
    const WindowServices services = scripted.services();
    window = std::make_unique<SounderDisplayWindow>(
        state,
        WindowServices{messages, services.help, services.clock, services.clipboard,
                       services.passwordPrompt, services.colourChooser, nullptr},
        *link, makePort, [] { return QStringList(); }, nullptr);
    window->setIntervals({50, 300});
    struct Stop {
        const char* what;
        bool hangUp;
    };
    for (const Stop stop : {Stop{"silence", false}, Stop{"hang-up", true}}) {
        SCOPED_TRACE(stop.what);
        messages.seen.clear();
        command(1)->click();
        ASSERT_TRUE(window->reading());
        line.send("$IITXT,01,01,,SOUNDER OK*28\r\n$SDDBT,12.3,f,3.7,M,2.0,F*30\r\n");
        ASSERT_TRUE(waitUntil([this] { return label(16)->text() != QStringLiteral("--"); }));
        if (stop.hangUp) {
            line.hangUp();
        }
        ASSERT_TRUE(waitUntil([&messages] { return !messages.seen.empty(); }));
        EXPECT_EQ(messages.seen[0].owner, window.get());
        // The reading has stopped already: Read is offered again.
        EXPECT_EQ(messages.seen[0].caption, QStringLiteral("&Read"));
        EXPECT_EQ(messages.seen[0].depth, QStringLiteral("3.70 m"));
        EXPECT_TRUE(messages.seen[0].raw.contains(QStringLiteral("$SDDBT")));
        EXPECT_EQ(messages.seen[0].messages, QStringLiteral("     : SOUNDER OK"));
        // Closed: the reading has stopped and the displays are empty.
        EXPECT_FALSE(window->reading());
        EXPECT_FALSE(link->displayReading());
        EXPECT_EQ(command(1)->text(), QStringLiteral("&Read"));
        EXPECT_EQ(label(16)->text(), QStringLiteral("--"));
        EXPECT_TRUE(text("RichTextBox2").isEmpty());
        EXPECT_TRUE(text("RichTextBox1").isEmpty());
    }
}

} // namespace
} // namespace zephrune
