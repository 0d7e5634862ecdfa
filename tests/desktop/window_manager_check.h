#pragma once

// Whether the tests that need an X display with a window manager can run here: the window manager
// announces itself on the root window (_NET_SUPPORTING_WM_CHECK, read through xprop).
#include <QByteArray>
#include <QGuiApplication>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace zephrune::testing {

// The reason the tests that need a window manager cannot run here, or an empty text.
inline QString whyNoWindowManager() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        return QStringLiteral("no X display (DISPLAY unset): these tests need a window manager");
    }
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    if (!xprop.waitForFinished(5000) ||
        !xprop.readAllStandardOutput().contains(QByteArrayLiteral("window id"))) {
        return QStringLiteral("no window manager on the display (or xprop missing)");
    }
    return QString();
}

// A test that needs an X display with a window manager: it is skipped, with the reason, without
// one.
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const QString why = whyNoWindowManager(); !why.isEmpty()) {
            GTEST_SKIP() << why.toStdString();
        }
    }
};

} // namespace zephrune::testing
