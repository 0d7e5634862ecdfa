#include "observations/sounder_link.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/pseudo_terminal.h"

namespace zephrune {
namespace {

using testing::PseudoTerminal;

// The reader on a pseudo-terminal through the Qt serial port, with short intervals.
class SounderLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(line.ok());
        paths = SounderSettingsPaths::in(folder.path());
        useDevice(line.device());
        link =
            std::make_unique<SounderLink>(paths, [] { return std::make_unique<QtSerialPort>(); });
        link->setIntervals({50, 20, 1000});
    }
    void useDevice(const QString& device) {
        SounderSettingsFile file;
        file.current.device = device;
        ASSERT_TRUE(WriteSounderSettings(paths, file).ok());
    }
    // Sends `text` every `ms` while the reading runs, as an instrument does.
    void sendEvery(const QByteArray& text, int ms) {
        auto* timer = new QTimer(link.get());
        QObject::connect(timer, &QTimer::timeout, timer, [this, text] { line.send(text); });
        timer->start(ms);
    }

    QTemporaryDir folder;
    PseudoTerminal line;
    SounderSettingsPaths paths;
    std::unique_ptr<SounderLink> link;
};

TEST_F(SounderLinkTest, AReadingComesWithinAboutASecond) {
    sendEvery("$SDDBT,12.3,f,3.7,M,2.0,F*30\r\n", 30);
    QElapsedTimer clock;
    clock.start();
    const std::optional<float> depth = link->readDepth(nullptr);
    ASSERT_TRUE(depth.has_value());
    EXPECT_EQ(*depth, 3.7F); // metres before feet and fathoms
    EXPECT_FALSE(link->lastDptOffset().has_value());
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_FALSE(link->portOpen());
    EXPECT_FALSE(link->readingInFlight());
}

TEST_F(SounderLinkTest, DptComesFirstWithItsOffset) {
    sendEvery("$SDDPT,3.6,-0.5,100.0*79\r\n$SDDBT,12.3,f,3.7,M,2.0,F*30\r\n", 30);
    EXPECT_EQ(link->readDepth(nullptr), 3.6F);
    EXPECT_EQ(link->lastDptOffset(), -0.5F);
}

TEST_F(SounderLinkTest, NoDepthSentenceEndsAtTheTimeOut) {
    sendEvery("$YXMTW,15.2,C*14\r\n$IITXT,01,01,,SOUNDER OK*28\r\n", 30);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(link->readDepth(nullptr).has_value());
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_FALSE(link->portOpen());
}

TEST_F(SounderLinkTest, AnAbsentDeviceGivesNoReadingAtOnce) {
    useDevice(QStringLiteral("/dev/zephrune-no-such-line"));
    EXPECT_FALSE(link->readDepth(nullptr).has_value());
    useDevice(QString());
    EXPECT_FALSE(link->readDepth(nullptr).has_value());
    EXPECT_FALSE(link->readingInFlight());
}

// A request made while a reading runs waits for it and gets the same depth.
// A line that hangs up during a reading ends it at once with no depth, instead of at its time-out.
TEST(SounderLinkHangUp, AHangUpEndsTheReadingAtOnce) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const SounderSettingsPaths paths = SounderSettingsPaths::in(folder.path());
    SounderSettingsFile file;
    file.current.device = QStringLiteral("/dev/ttyUSB0");
    ASSERT_TRUE(WriteSounderSettings(paths, file).ok());
    ScriptedSerialPort* port = nullptr;
    SounderLink link(paths, [&port] {
        auto made = std::make_unique<ScriptedSerialPort>();
        port = made.get();
        return made;
    });
    link.setIntervals({50, 20, 600000});
    bool endedAtHangUp = false;
    QTimer::singleShot(0, &link, [&] {
        ASSERT_NE(port, nullptr);
        ASSERT_TRUE(port->isOpen());
        port->hangUp();
        endedAtHangUp = !link.readingInFlight();
        if (link.readingInFlight()) {
            link.timeOut(); // the test ends either way
        }
    });
    EXPECT_FALSE(link.readDepth(nullptr).has_value());
    EXPECT_TRUE(endedAtHangUp);
    EXPECT_FALSE(link.portOpen());
}

TEST_F(SounderLinkTest, RequestsInFlightAreCoalesced) {
    sendEvery("$SDDBT,12.3,f,3.7,M,2.0,F*30\r\n", 200);
    std::optional<float> inner;
    bool innerRan = false;
    QTimer::singleShot(10, link.get(), [&] {
        EXPECT_TRUE(link->readingInFlight());
        inner = link->readDepth(nullptr);
        innerRan = true;
    });
    const std::optional<float> outer = link->readDepth(nullptr);
    EXPECT_TRUE(innerRan);
    EXPECT_EQ(outer, 3.7F);
    EXPECT_EQ(inner, 3.7F);
}

// While the display holds the port the reading takes the display's texts; when the display stops
// reading, the reading opens the port itself instead of waiting for the time-out.
TEST_F(SounderLinkTest, TheDisplayLendsItsTextsAndGivesThePortBack) {
    link->displayTakesPort();
    NmeaFieldTexts fields;
    fields.dbtMetres = "3.9";
    QTimer::singleShot(30, link.get(), [&] { link->displayRead(fields); });
    EXPECT_EQ(link->readDepth(nullptr), 3.9F);

    // The display's next look found nothing; then it stops reading.
    link->displayRead({});
    sendEvery("$SDDBT,12.3,f,3.7,M,2.0,F*30\r\n", 30);
    QTimer::singleShot(30, link.get(), [&] {
        EXPECT_FALSE(link->portOpen());
        link->displayReleasesPort();
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(link->readDepth(nullptr), 3.7F);
    EXPECT_LT(clock.elapsed(), 900);
}

// A reading that owns the port gives it up when the display starts reading, and follows the
// display's texts from then on.
TEST_F(SounderLinkTest, TheDisplayTakesThePortFromAReading) {
    NmeaFieldTexts fields;
    fields.dptDepth = "5.25";
    fields.dptOffset = "0.4";
    QTimer::singleShot(30, link.get(), [&] {
        EXPECT_TRUE(link->portOpen());
        link->displayTakesPort();
        EXPECT_FALSE(link->portOpen());
        link->displayRead(fields);
    });
    EXPECT_EQ(link->readDepth(nullptr), 5.25F);
    EXPECT_EQ(link->lastDptOffset(), 0.4F);
}

} // namespace
} // namespace zephrune
