#pragma once

// The parts of a Qt test process's state that outlive a test besides the process's own
// (support/process_state.h): what the application object holds for every window (the look, the
// palettes and fonts of a class of widgets, the style hints, the locale, the translators, the
// event filters, the attributes, the names that choose where settings go, the message handler, a
// wait cursor), the timers and the tasks of Qt's thread pool a test leaves running, and the
// program's own state of the process (a nested loop still running, the end's own work still open).
// The mains of the window tests check them after each test.
#include "support/process_state.h"

#include <QApplication>
#include <QCursor>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <QProxyStyle>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QToolTip>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zephrune::testing {

namespace application_state {

// What every window takes from the application: its palette and the tooltips', its font, the
// style (by name) and its style sheet, the layout direction.
struct Look {
    QPalette application;
    QPalette toolTips;
    QFont font;
    QString style;
    QString styleSheet;
    Qt::LayoutDirection direction = Qt::LeftToRight;

    // The style by its name; the program's proxy of the style (ui/window_look.h: the night's
    // drop-down lists), which stays once made and draws as its base by day, by its base's.
    static QString styleName() {
        const QStyle* style = QApplication::style();
        if (const auto* proxy = qobject_cast<const QProxyStyle*>(style)) {
            style = proxy->baseStyle();
        }
        return style->name();
    }

    static Look now() {
        return {QApplication::palette(), QToolTip::palette(),
                QApplication::font(),    styleName(),
                qApp->styleSheet(),      QGuiApplication::layoutDirection()};
    }
    bool operator==(const Look& other) const {
        return application == other.application && toolTips == other.toolTips &&
               font == other.font && style == other.style && styleSheet == other.styleSheet &&
               direction == other.direction;
    }
    // The parts that differ from `other`, named.
    std::string differences(const Look& other) const {
        std::string names;
        const auto name = [&names](bool differs, const char* what) {
            if (differs) {
                names += (names.empty() ? "" : ", ") + std::string(what);
            }
        };
        name(!(application == other.application), "the application's palette");
        name(!(toolTips == other.toolTips), "the tooltips' palette");
        name(font != other.font, "the application's font");
        name(style != other.style, "the style");
        name(styleSheet != other.styleSheet, "the style sheet");
        name(direction != other.direction, "the layout direction");
        return names;
    }
    // Sets each part that differs from it back.
    void setBack() const {
        const Look current = now();
        if (current.style != style) {
            QApplication::setStyle(style);
        }
        if (current.styleSheet != styleSheet) {
            qApp->setStyleSheet(styleSheet);
        }
        if (!(QApplication::palette() == application)) {
            QApplication::setPalette(application);
        }
        if (!(QToolTip::palette() == toolTips)) {
            QToolTip::setPalette(toolTips);
        }
        if (current.font != font) {
            QApplication::setFont(font);
        }
        if (current.direction != direction) {
            QGuiApplication::setLayoutDirection(direction);
        }
    }
};

// Which of Qt's application attributes are set, an attribute a bit.
inline std::vector<bool> attributes() {
    std::vector<bool> set;
    for (int attribute = 0; attribute < Qt::AA_AttributeCount; ++attribute) {
        set.push_back(
            QCoreApplication::testAttribute(static_cast<Qt::ApplicationAttribute>(attribute)));
    }
    return set;
}

inline void setAttributes(const std::vector<bool>& set) {
    const std::vector<bool> now = attributes();
    for (int attribute = 0; attribute < Qt::AA_AttributeCount; ++attribute) {
        const auto index = static_cast<std::size_t>(attribute);
        if (now[index] != set[index]) {
            QCoreApplication::setAttribute(static_cast<Qt::ApplicationAttribute>(attribute),
                                           set[index]);
        }
    }
}

// The application's names, which choose where QSettings and QStandardPaths look, and whether
// QStandardPaths gives its test folders.
inline QStringList names() {
    return {QCoreApplication::applicationName(),
            QCoreApplication::organizationName(),
            QCoreApplication::organizationDomain(),
            QCoreApplication::applicationVersion(),
            QGuiApplication::applicationDisplayName(),
            QGuiApplication::desktopFileName(),
            QStandardPaths::isTestModeEnabled() ? QStringLiteral("test mode") : QString()};
}

inline void setNames(const QStringList& names) {
    QCoreApplication::setApplicationName(names[0]);
    QCoreApplication::setOrganizationName(names[1]);
    QCoreApplication::setOrganizationDomain(names[2]);
    QCoreApplication::setApplicationVersion(names[3]);
    QGuiApplication::setApplicationDisplayName(names[4]);
    QGuiApplication::setDesktopFileName(names[5]);
    QStandardPaths::setTestModeEnabled(!names[6].isEmpty());
}

// The message handler installed now (read by installing it again).
inline QtMessageHandler messageHandler() {
    const QtMessageHandler handler = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(handler);
    return handler;
}

inline std::string quoted(const QString& text) {
    return "\"" + text.toStdString() + "\"";
}

} // namespace application_state

// The application's parts (support/application_state.cpp), after the process's own. `endNight`,
// when given, ends the night the program's switch gave the whole application
// (ui/window_look.h: paintApplication) before the look is set back.
std::vector<std::unique_ptr<KeptPart>> applicationParts(std::function<void()> endNight = {});

} // namespace zephrune::testing
