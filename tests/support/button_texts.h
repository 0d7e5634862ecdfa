#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

namespace zephrune::testing {

// The texts of a widget's buttons, without their accelerator marks, once the language change
// Qt posts to every window has been delivered.
inline QStringList buttonTexts(const QWidget& widget) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QStringList texts;
    for (const QPushButton* button : widget.findChildren<QPushButton*>()) {
        texts << button->text().remove(u'&');
    }
    return texts;
}

} // namespace zephrune::testing
