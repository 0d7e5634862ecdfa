#include "platform/serial_port.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include "support/pseudo_terminal.h"

namespace zephrune {
namespace {

// Lets the event loop run until something arrives or the deadline passes (no fixed wait).
QByteArray readWithin(SerialPort& port, int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    QByteArray received;
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        received += port.readAll();
        if (received.endsWith('\n')) {
            break;
        }
    }
    return received;
}

TEST(QtSerialPort, ReadsWhatAPseudoTerminalSends) {
    testing::PseudoTerminal line;
    ASSERT_TRUE(line.ok());
    QtSerialPort port;
    SerialLineSettings settings;
    settings.device = line.device();
    // A pseudo-terminal takes any speed and stop bits but no parity bit.
    for (const int baud : {4800, 38400}) {
        settings.baudRate = baud;
        for (const float stopBits : {1.0F, 2.0F}) {
            settings.stopBits = stopBits;
            ASSERT_TRUE(port.open(settings)) << baud << ' ' << stopBits;
            EXPECT_TRUE(port.isOpen());
            const QByteArray sentence = "$SDDBT,12.3,f,3.7,M,2.0,F*30\r\n";
            ASSERT_TRUE(line.send(sentence));
            EXPECT_EQ(readWithin(port, 5000), sentence);
            port.close();
            EXPECT_FALSE(port.isOpen());
            EXPECT_TRUE(port.readAll().isEmpty());
        }
    }
    port.close(); // closing a closed line is harmless
}

// When the other end closes, the line is closed at once and the owner told once: the port does
// not stay open reporting a read error at every turn of the event loop.
TEST(QtSerialPort, AHangUpClosesTheLineAtOnce) {
    testing::PseudoTerminal line;
    ASSERT_TRUE(line.ok());
    QtSerialPort port;
    int lost = 0;
    port.onLineLost([&lost] { ++lost; });
    SerialLineSettings settings;
    settings.device = line.device();
    ASSERT_TRUE(port.open(settings));
    const QByteArray sentence = "$SDDPT,3.6,-0.5,100.0*79\r\n";
    ASSERT_TRUE(line.send(sentence));
    EXPECT_EQ(readWithin(port, 5000), sentence);
    EXPECT_EQ(lost, 0);

    line.hangUp();
    QDeadlineTimer deadline(5000);
    while (port.isOpen() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(lost, 1);
    // A thousand more turns of the event loop: no further read of the dead line.
    for (int turn = 0; turn < 1000; ++turn) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(port.readAll().isEmpty());
}

TEST(QtSerialPort, AnAbsentDeviceDoesNotOpen) {
    QtSerialPort port;
    SerialLineSettings settings;
    settings.device = QStringLiteral("/dev/zephrune-no-such-serial-line");
    EXPECT_FALSE(port.open(settings));
    EXPECT_FALSE(port.isOpen());
    settings.device.clear();
    EXPECT_FALSE(port.open(settings));
}

TEST(QtSerialPort, ListedDevicesAreDevicePaths) {
    for (const QString& device : ListSerialDevices()) {
        EXPECT_TRUE(device.startsWith(QLatin1Char('/'))) << device.toStdString();
    }
}

} // namespace
} // namespace zephrune
