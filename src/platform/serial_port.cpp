/*
 * Opens a read-only serial line through Qt's serial port, setting speed, parity, data and stop
 * bits from the settings with flow control off. It also lists the system's serial devices sorted
 * by path. A read or resource error on an open port is turned into a report of a lost line through
 * the port's error signal.
 */
#include "platform/serial_port.h"

#include <QSerialPort>
#include <QSerialPortInfo>

namespace zephrune {

namespace {

// Any other letter, 'N' included, means no parity; the letters match only in upper case.
QSerialPort::Parity parityOf(char letter) {
    switch (letter) {
    case 'E':
        return QSerialPort::EvenParity;
    case 'M':
        return QSerialPort::MarkParity;
    case 'O':
        return QSerialPort::OddParity;
    case 'S':
        return QSerialPort::SpaceParity;
    default:
        return QSerialPort::NoParity;
    }
}

// Exact float comparison works here because 1.5 and 2.0 are exactly representable; any other value
// gives one stop bit.
QSerialPort::StopBits stopBitsOf(float bits) {
    if (bits == 1.5F) {
        return QSerialPort::OneAndHalfStop;
    }
    return bits == 2.0F ? QSerialPort::TwoStop : QSerialPort::OneStop;
}

// Any count outside 5 to 7 gives 8 data bits.
QSerialPort::DataBits dataBitsOf(int bits) {
    switch (bits) {
    case 5:
        return QSerialPort::Data5;
    case 6:
        return QSerialPort::Data6;
    case 7:
        return QSerialPort::Data7;
    default:
        return QSerialPort::Data8;
    }
}

} // namespace

QStringList ListSerialDevices() {
    QStringList devices;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& port : ports) {
        devices.append(port.systemLocation());
    }
    devices.sort();
    return devices;
}

QtSerialPort::QtSerialPort() : m_port(std::make_unique<QSerialPort>()) {
    // What the sounder sends between two polls at 38 400 baud is far below this.
    m_port->setReadBufferSize(32760);
    // A line that hangs up stays readable with nothing to read: the port would report a read
    // error at every turn of the event loop, and keep a core busy, until it is closed.
    QObject::connect(
        m_port.get(), &QSerialPort::errorOccurred, m_port.get(),
        [this](QSerialPort::SerialPortError error) {
            // The isOpen test ignores errors the port reports after it has been closed.
            if ((error == QSerialPort::ReadError || error == QSerialPort::ResourceError) &&
                m_port->isOpen()) {
                reportLineLost();
            }
        });
}

QtSerialPort::~QtSerialPort() = default;

bool QtSerialPort::open(const SerialLineSettings& settings) {
    // Closes any line already open, so reopening with new settings starts from a closed port.
    close();
    if (settings.device.isEmpty()) {
        return false;
    }
    m_port->setPortName(settings.device);
    // Opened read-only, since nothing is written to the line.
    if (!m_port->open(QIODevice::ReadOnly)) {
        return false;
    }
    // The chain stops at the first setting the port rejects, and the port is then closed so a
    // half-configured line is never left open.
    const bool set = m_port->setBaudRate(settings.baudRate) &&
                     m_port->setParity(parityOf(settings.parity)) &&
                     m_port->setDataBits(dataBitsOf(settings.dataBits)) &&
                     m_port->setStopBits(stopBitsOf(settings.stopBits)) &&
                     m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!set) {
        m_port->close();
        return false;
    }
    // Discards input that was buffered before the settings took effect.
    m_port->clear(QSerialPort::Input);
    return true;
}

void QtSerialPort::close() {
    if (m_port->isOpen()) {
        m_port->close();
    }
}

bool QtSerialPort::isOpen() const {
    return m_port->isOpen();
}

QByteArray QtSerialPort::readAll() {
    // A closed port gives an empty array without asking the device.
    if (!m_port->isOpen()) {
        return {};
    }
    return m_port->readAll();
}

} // namespace zephrune
