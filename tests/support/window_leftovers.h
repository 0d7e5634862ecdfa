#pragma once

// Every window a test makes ends with its test. A window left alive keeps references to what the
// test owned (its state, its services, its folder) and goes on receiving events in the tests that
// follow in the same process: an activation, a timer's tick or a language switch then reads freed
// memory there, far from the test at fault. The mains of the widget tests install this listener:
// at the end of each test (its fixture already destroyed) it runs the deletions the test left
// pending (deleteLater, a window closed with WA_DeleteOnClose), then fails the test for each
// window without a parent that was not there when the test began, naming it, and deletes it so
// that the tests after it start clean.
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zephrune::testing {

class WindowLeftoverCheck : public ::testing::EmptyTestEventListener {
public:
    // How a left window is named in a failure: its class, object name and title.
    static std::string describe(const QWidget& window) {
        return QStringLiteral("%1 \"%2\" titled \"%3\"%4")
            .arg(QString::fromLatin1(window.metaObject()->className()), window.objectName(),
                 window.windowTitle(),
                 window.isVisible() ? QStringLiteral(", shown") : QStringLiteral(", hidden"))
            .toStdString();
    }

    // The windows without a parent that are alive now, deletions pending run first.
    static std::vector<QPointer<QWidget>> parentlessWindows() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::vector<QPointer<QWidget>> windows;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->parentWidget() == nullptr) {
                windows.emplace_back(widget);
            }
        }
        return windows;
    }

    void OnTestStart(const ::testing::TestInfo&) override { m_before = parentlessWindows(); }

    void OnTestEnd(const ::testing::TestInfo&) override {
        // A window of the start deleted meanwhile is a null QPointer here, so that a new window
        // made at its address is not taken for it.
        const auto wasThere = [this](const QWidget* window) {
            return std::any_of(m_before.begin(), m_before.end(),
                               [window](const QPointer<QWidget>& w) { return w == window; });
        };
        std::vector<QPointer<QWidget>> left;
        for (const QPointer<QWidget>& window : parentlessWindows()) {
            if (!wasThere(window)) {
                left.push_back(window);
            }
        }
        for (const QPointer<QWidget>& window : left) {
            ADD_FAILURE() << "a window the test made outlives it: " << describe(*window);
        }
        for (const QPointer<QWidget>& window : left) {
            delete window.data();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_before.clear();
    }

private:
    std::vector<QPointer<QWidget>> m_before;
};

// A window made without an owner (a command given nullptr), deleted when this goes out of scope
// unless it went before (closed with WA_DeleteOnClose): declared after what the window refers to,
// it ends before them.
class WindowEndingWithTheTest {
public:
    explicit WindowEndingWithTheTest(QWidget* window) : m_window(window) {}
    ~WindowEndingWithTheTest() { delete m_window.data(); }
    WindowEndingWithTheTest(const WindowEndingWithTheTest&) = delete;
    WindowEndingWithTheTest& operator=(const WindowEndingWithTheTest&) = delete;

private:
    QPointer<QWidget> m_window;
};

// Installs the check on the tests of this process (after InitGoogleTest).
inline void installWindowLeftoverCheck() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new WindowLeftoverCheck);
}

} // namespace zephrune::testing
