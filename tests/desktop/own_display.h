#pragma once

// An X server of the test's own under its window manager (Xvfb, openbox), which the test ends
// while the program runs, as when a session's display goes away.
#include "support/started_program.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTest>

namespace zephrune::testing {

// An X server of the test's own, on a display number it chooses itself, with a window manager;
// `display()` is empty when none could start.
class OwnDisplay {
public:
    OwnDisplay() {
        // Xvfb writes the number of the display it serves on descriptor 1 once it serves it.
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        QByteArray number;
        [[maybe_unused]] const bool served = QTest::qWaitFor(
            [&] {
                number += m_server.readAllStandardOutput();
                return number.contains('\n') || m_server.state() == QProcess::NotRunning;
            },
            kStartMs);
        if (!number.contains('\n')) {
            return;
        }
        const QByteArray display = QByteArray(":") + number.trimmed();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        m_manager.setProcessEnvironment(environment);
        // A window manager that leaves as it starts (it happens on a busy machine) is started
        // again, a few times.
        for (int attempt = 0; attempt < 3 && m_display.isEmpty(); ++attempt) {
            m_manager.start(QStringLiteral("openbox"), {});
            // The window manager announces itself on the root window once it runs.
            const bool managed = QTest::qWaitFor(
                [&] {
                    if (m_manager.state() == QProcess::NotRunning) {
                        return true;
                    }
                    QProcess xprop;
                    xprop.start(QStringLiteral("xprop"),
                                {QStringLiteral("-display"), QString::fromLatin1(display),
                                 QStringLiteral("-root"),
                                 QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
                    return xprop.waitForFinished(kStartMs) &&
                           xprop.readAllStandardOutput().contains("window id");
                },
                kStartMs);
            if (managed && m_manager.state() != QProcess::NotRunning) {
                m_display = display;
            }
        }
    }
    ~OwnDisplay() {
        end();
        if (m_manager.state() != QProcess::NotRunning) {
            m_manager.kill();
            m_manager.waitForFinished(kStartMs);
        }
    }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    const QByteArray& display() const { return m_display; }
    // The X server ends (its window manager follows).
    void end() {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            m_server.waitForFinished(kStartMs);
        }
    }

private:
    QProcess m_server;
    QProcess m_manager;
    QByteArray m_display;
};

} // namespace zephrune::testing
