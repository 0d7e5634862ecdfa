#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>

// A pseudo-terminal pair standing for a serial line: the program opens `device()`, the test writes
// what the instrument would send into the master side.
namespace zephrune::testing {

class PseudoTerminal {
public:
    PseudoTerminal() {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        // A write never blocks the test, whoever reads the other side; a program the test starts
        // does not hold the instrument's side (it would keep the line from hanging up).
        if (m_master >= 0) {
            fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
            fcntl(m_master, F_SETFD, fcntl(m_master, F_GETFD) | FD_CLOEXEC);
        }
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
            return;
        }
        const char* name = ptsname(m_master);
        if (name != nullptr) {
            m_device = QString::fromLocal8Bit(name);
        }
        // Raw: bytes pass unchanged (no CR LF translation, no echo).
        termios modes{};
        if (tcgetattr(m_master, &modes) == 0) {
            cfmakeraw(&modes);
            tcsetattr(m_master, TCSANOW, &modes);
        }
    }
    ~PseudoTerminal() {
        if (m_master >= 0) {
            ::close(m_master);
        }
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool ok() const { return m_master >= 0 && !m_device.isEmpty(); }
    const QString& device() const { return m_device; }
    bool send(const QByteArray& bytes) const {
        return ::write(m_master, bytes.constData(), static_cast<size_t>(bytes.size())) ==
               bytes.size();
    }

    // The instrument's side closes: the line hangs up.
    void hangUp() {
        if (m_master >= 0) {
            ::close(m_master);
            m_master = -1;
        }
    }

private:
    int m_master = -1;
    QString m_device;
};

} // namespace zephrune::testing
