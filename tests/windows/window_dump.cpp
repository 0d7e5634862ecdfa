// The window dump: every window and dialog of the program (the cases of window_cases.h), in the
// day and the night colours and in French and English, written down control by control as plain
// text, so that a change meant to leave the windows as they are can be shown to change nothing
// visible. Two dumps are compared with diff.
//
// Build and run (not part of the test suite):
//
//   cmake --build build/ci --target window_dump -j 3
//   ZEPHRUNE_WINDOW_DUMP=$HOME/before.txt build/ci/tests/windows/window_dump
//
// Without ZEPHRUNE_WINDOW_DUMP the dump goes to window-dump.txt in the current folder. For each
// window, made anew on a fresh fixture, shown and exposed: the window's picture as a digest of its
// pixels, its menus, then every control depth first in the order of its children: class and object
// name, geometry in the parent, shown and enabled, its texts (caption, text, items, cells, tooltip,
// window title), the colours of the main palette roles (and the greyed texts of disabled
// controls), whether it fills its background, its style sheet and font; last the focus chain. The
// fixture's temporary folder is written as <data>, and the picture of a window that shows it is
// left out, so that two runs give the same text.
#include "windows/window_cases.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QTextStream>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace zephrune {
namespace window_dump {

// The fixture's temporary folder, whose name changes from run to run, and whether the window
// being written shows it.
struct DataFolder {
    QString path;
    QString name;
    bool shown = false;
};

// One line: quotes and line ends escaped, the fixture's folder written as <data>.
QString quoted(QString text, DataFolder& data) {
    if (text.contains(data.name)) {
        data.shown = true;
        text.replace(data.path, QStringLiteral("<data>"));
        text.replace(data.name, QStringLiteral("<data>"));
    }
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    text.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString paletteText(const QPalette& palette) {
    struct Role {
        const char* name;
        QPalette::ColorRole role;
    };
    static const Role kRoles[] = {{"window", QPalette::Window},
                                  {"windowText", QPalette::WindowText},
                                  {"base", QPalette::Base},
                                  {"text", QPalette::Text},
                                  {"button", QPalette::Button},
                                  {"buttonText", QPalette::ButtonText},
                                  {"highlight", QPalette::Highlight},
                                  {"highlightedText", QPalette::HighlightedText},
                                  {"toolTipBase", QPalette::ToolTipBase}};
    QStringList parts;
    for (const Role& r : kRoles) {
        parts << QStringLiteral("%1=%2").arg(QLatin1String(r.name),
                                             palette.color(QPalette::Active, r.role).name());
    }
    parts << QStringLiteral("disabledWindowText=%1")
                 .arg(palette.color(QPalette::Disabled, QPalette::WindowText).name());
    parts << QStringLiteral("disabledButtonText=%1")
                 .arg(palette.color(QPalette::Disabled, QPalette::ButtonText).name());
    parts << QStringLiteral("disabledText=%1")
                 .arg(palette.color(QPalette::Disabled, QPalette::Text).name());
    return parts.join(QLatin1Char(' '));
}

// What the control shows as text, by its kind.
QStringList textsOf(QWidget& w, DataFolder& data) {
    QStringList lines;
    if (auto* button = qobject_cast<QAbstractButton*>(&w)) {
        lines << QStringLiteral("caption %1 checkable=%2 checked=%3")
                     .arg(quoted(button->text(), data))
                     .arg(button->isCheckable())
                     .arg(button->isChecked());
    }
    if (auto* label = qobject_cast<QLabel*>(&w)) {
        lines << QStringLiteral("text %1 pixmap=%2")
                     .arg(quoted(label->text(), data))
                     .arg(!label->pixmap().isNull());
    }
    if (auto* field = qobject_cast<QLineEdit*>(&w)) {
        lines << QStringLiteral("text %1 readOnly=%2 maxLength=%3")
                     .arg(quoted(field->text(), data))
                     .arg(field->isReadOnly())
                     .arg(field->maxLength());
    }
    if (auto* box = qobject_cast<QTextEdit*>(&w)) {
        lines << QStringLiteral("text %1").arg(quoted(box->toPlainText(), data));
    }
    if (auto* box = qobject_cast<QPlainTextEdit*>(&w)) {
        lines << QStringLiteral("text %1").arg(quoted(box->toPlainText(), data));
    }
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(&w)) {
        lines << QStringLiteral("text %1").arg(quoted(spin->text(), data));
    }
    if (auto* group = qobject_cast<QGroupBox*>(&w)) {
        lines << QStringLiteral("title %1").arg(quoted(group->title(), data));
    }
    if (auto* combo = qobject_cast<QComboBox*>(&w)) {
        lines << QStringLiteral("current %1 %2")
                     .arg(combo->currentIndex())
                     .arg(quoted(combo->currentText(), data));
        for (int i = 0; i < combo->count(); ++i) {
            lines << QStringLiteral("item %1").arg(quoted(combo->itemText(i), data));
        }
    } else if (auto* view = qobject_cast<QAbstractItemView*>(&w)) {
        const QAbstractItemModel* model = view->model();
        if (model != nullptr) {
            lines << QStringLiteral("current %1,%2")
                         .arg(view->currentIndex().row())
                         .arg(view->currentIndex().column());
            for (int row = 0; row < model->rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < model->columnCount(); ++column) {
                    cells << quoted(model->index(row, column).data().toString(), data);
                }
                lines << QStringLiteral("row %1").arg(cells.join(QLatin1Char(' ')));
            }
        }
    }
    if (!w.toolTip().isEmpty()) {
        lines << QStringLiteral("toolTip %1").arg(quoted(w.toolTip(), data));
    }
    if (w.isWindow()) {
        lines << QStringLiteral("windowTitle %1").arg(quoted(w.windowTitle(), data));
    }
    return lines;
}

void dumpActions(QTextStream& out, const QList<QAction*>& actions, const QString& indent,
                 DataFolder& data) {
    for (QAction* action : actions) {
        out << indent << "action " << quoted(action->text(), data)
            << " objectName=" << action->objectName() << " enabled=" << action->isEnabled()
            << " visible=" << action->isVisible() << " checked=" << action->isChecked()
            << " shortcut=" << action->shortcut().toString() << '\n';
        if (action->menu() != nullptr) {
            dumpActions(out, action->menu()->actions(), indent + QStringLiteral("  "), data);
        }
    }
}

void dumpControl(QTextStream& out, QWidget& w, int depth, DataFolder& data) {
    const QString indent(2 * depth, QLatin1Char(' '));
    const QRect g = w.geometry();
    out << indent << w.metaObject()->className() << " \"" << w.objectName() << "\" " << g.x() << ','
        << g.y() << ' ' << g.width() << 'x' << g.height() << " visible=" << w.isVisible()
        << " enabled=" << w.isEnabled() << " focusPolicy=" << int(w.focusPolicy()) << '\n';
    const QString inner = indent + QStringLiteral("  ");
    for (const QString& line : textsOf(w, data)) {
        out << inner << line << '\n';
    }
    out << inner << "palette " << paletteText(w.palette()) << " autoFill=" << w.autoFillBackground()
        << '\n';
    if (!w.styleSheet().isEmpty()) {
        out << inner << "styleSheet " << quoted(w.styleSheet(), data) << '\n';
    }
    out << inner << "font " << w.font().toString() << '\n';
    if (auto* bar = qobject_cast<QMenuBar*>(&w)) {
        dumpActions(out, bar->actions(), inner, data);
    }
    for (QObject* child : w.children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control != nullptr && qobject_cast<QMenu*>(control) == nullptr) {
            dumpControl(out, *control, depth + 1, data);
        }
    }
}

QString controlName(const QWidget* w) {
    return QStringLiteral("%1 \"%2\"")
        .arg(QLatin1String(w->metaObject()->className()), w->objectName());
}

void dumpFocusChain(QTextStream& out, QWidget& window) {
    out << "  focus chain:";
    QWidget* w = window.nextInFocusChain();
    for (int n = 0; w != nullptr && w != &window && n < 2000; ++n, w = w->nextInFocusChain()) {
        if (w->window() == &window && w->focusPolicy() & Qt::TabFocus) {
            out << ' ' << controlName(w);
        }
    }
    out << '\n';
    QWidget* focus = window.focusWidget();
    out << "  focus: " << (focus != nullptr ? controlName(focus) : QStringLiteral("none")) << '\n';
}

QString pictureDigest(QWidget& window) {
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int y = 0; y < image.height(); ++y) {
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)),
                                    qsizetype(image.width()) * 4));
    }
    return QStringLiteral("%1x%2 %3")
        .arg(image.width())
        .arg(image.height())
        .arg(QString::fromLatin1(hash.result().toHex()));
}

TEST(WindowDump, WritesEveryWindowInBothLanguagesAndBothSchemes) {
    const QByteArray named = qgetenv("ZEPHRUNE_WINDOW_DUMP");
    const QString path =
        named.isEmpty() ? QStringLiteral("window-dump.txt") : QString::fromLocal8Bit(named);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        << path.toStdString();
    QTextStream out(&file);
    const std::vector<testing::WindowCase> cases = testing::allWindowCases();
    for (const float scheme : {0.0f, 1.0f}) {
        for (const Language language : {Language::French, Language::English}) {
            int index = 0;
            for (const testing::WindowCase& c : cases) {
                testing::WindowCaseFixture f(scheme);
                f.state.language = language;
                std::unique_ptr<QWidget> window = c.make(f);
                window->show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
                out << "=== " << (scheme == 0.0f ? "day" : "night") << ' '
                    << (language == Language::French ? "fr" : "en") << " #" << index++ << ' '
                    << c.name << ": " << window->objectName() << '\n';
                QString controls;
                QTextStream controlsOut(&controls);
                DataFolder data{f.folder.path(), QFileInfo(f.folder.path()).fileName()};
                dumpControl(controlsOut, *window, 1, data);
                dumpFocusChain(controlsOut, *window);
                controlsOut.flush();
                // A window that shows the temporary folder's name differs from run to run.
                out << "  picture "
                    << (data.shown ? QStringLiteral("(shows the temporary folder)")
                                   : pictureDigest(*window))
                    << '\n'
                    << controls;
                window->close();
            }
        }
    }
    out.flush();
    EXPECT_EQ(out.status(), QTextStream::Ok);
}

} // namespace window_dump
} // namespace zephrune
