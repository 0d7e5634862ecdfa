#pragma once

#include <deque>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QString>
#include <QStringList>

class QSerialPort;

// One serial line read by polling: open with its settings, take everything waiting, close. The
// program uses the Qt serial port; tests use a pseudo-terminal pair with it, or the scripted port.
namespace zephrune {

struct SerialLineSettings {
    QString device; // "/dev/ttyUSB0", any path
    int baudRate = 4800;
    char parity = 'N';     // E, M, N, O, S
    int dataBits = 8;      // 5 to 8
    float stopBits = 1.0F; // 1, 1.5, 2
};

class SerialPort {
public:
    virtual ~SerialPort() = default;
    // Opens the line for reading; false when the device is absent, busy or refuses a setting.
    virtual bool open(const SerialLineSettings& settings) = 0;
    // Harmless when the line is not open.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Everything received and not read yet; empty when nothing waits or the line is closed.
    virtual QByteArray readAll() = 0;

    // Called once when the open line hangs up or fails (the other end closed, the adapter was
    // unplugged): the line is already closed then, so that nothing keeps reading a dead line.
    void onLineLost(std::function<void()> lost) { m_lineLost = std::move(lost); }

protected:
    // For the implementations: closes the line, then tells the owner.
    void reportLineLost() {
        close();
        if (m_lineLost) {
            m_lineLost();
        }
    }

private:
    std::function<void()> m_lineLost;
};

// The serial lines the system lists (USB adapters, built-in ports), by device path. A
// pseudo-terminal is never listed; any other path may still be opened.
QStringList ListSerialDevices();

class QtSerialPort : public SerialPort {
public:
    QtSerialPort();
    ~QtSerialPort() override;
    bool open(const SerialLineSettings& settings) override;
    void close() override;
    bool isOpen() const override;
    QByteArray readAll() override;

private:
    std::unique_ptr<QSerialPort> m_port;
};

// Test double: opens when `openable`, gives the queued chunks one per read.
class ScriptedSerialPort : public SerialPort {
public:
    bool openable = true;
    SerialLineSettings lastSettings;
    int opens = 0;

    void queue(QByteArray chunk) { m_chunks.push_back(std::move(chunk)); }
    bool open(const SerialLineSettings& settings) override {
        lastSettings = settings;
        ++opens;
        m_open = openable;
        return m_open;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    // The other end hangs up.
    void hangUp() {
        if (m_open) {
            reportLineLost();
        }
    }
    QByteArray readAll() override {
        if (!m_open || m_chunks.empty()) {
            return {};
        }
        QByteArray chunk = m_chunks.front();
        m_chunks.pop_front();
        return chunk;
    }

private:
    bool m_open = false;
    std::deque<QByteArray> m_chunks;
};

} // namespace zephrune
