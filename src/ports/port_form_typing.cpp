// Typing in the port form's lists: digits choose the degrees and minutes of the position, and a
// port name typed whole in the reference list chooses that port (data/port_field_checks.h); a
// zone typed in a zone list chooses it (ui/zone_list.h).
#include "data/port_field_checks.h"
#include "ports/port_form.h"
#include "ui/zone_list.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace zephrune {

namespace {

QStringList itemsOf(const QComboBox* list) {
    QStringList items;
    items.reserve(list->count());
    for (int i = 0; i < list->count(); ++i) {
        items << list->itemText(i);
    }
    return items;
}

// Digits typed in a closed list, or in its open popup, choose the first entry they begin; digits
// typed within the keyboard interval add up ("4" then "8" chooses 48). A closed list's choice is
// the user's (its `activated` handlers run); in the popup it is only highlighted until Enter.
class DigitSearch : public QObject {
public:
    explicit DigitSearch(QComboBox* list) : QObject(list), m_list(list) {
        list->installEventFilter(this);
        list->view()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        if (typed.size() != 1 || !typed.at(0).isDigit() ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0) {
            return false;
        }
        if (!m_typing.isValid() || m_typing.elapsed() > QApplication::keyboardInputInterval()) {
            m_search.clear();
        }
        m_typing.start();
        const QStringList items = itemsOf(m_list);
        int entry = entryStartingWith(items, m_search + typed);
        if (entry >= 0) {
            m_search += typed;
        } else {
            m_search = typed;
            entry = entryStartingWith(items, m_search);
        }
        if (entry < 0) {
            return true;
        }
        if (watched == m_list->view()) {
            m_list->view()->setCurrentIndex(m_list->model()->index(entry, 0));
        } else if (entry != m_list->currentIndex()) {
            m_list->setCurrentIndex(entry);
            emit m_list->activated(entry);
        }
        return true;
    }

private:
    QComboBox* m_list;
    QString m_search;
    QElapsedTimer m_typing;
};

} // namespace

void PortForm::connectTyping() {
    for (int n : {2, 7, 8, 9}) {
        new DigitSearch(m_combo[n]);
    }
    takeTypedZones(m_combo[5]);
    takeTypedZones(m_combo[6]);
}

void PortForm::chooseTypedReference() {
    QComboBox* list = m_combo[1];
    if (!list->isVisible() || !list->isEnabled()) {
        return;
    }
    const int entry = entryNamed(itemsOf(list), list->currentText());
    if (entry < 0 || (entry == list->currentIndex() &&
                      list->currentText().trimmed() == list->itemText(entry).trimmed())) {
        return;
    }
    {
        const QSignalBlocker block(list);
        list->setCurrentIndex(entry);
    }
    chooseReferenceEntry(entry);
}

} // namespace zephrune
