/*
 * Lets the user type into a combo box to pick an entry, through a key filter object owned by the
 * box. The filter watches both the closed box and its popup view, gathers printable or digit keys
 * typed within the application's keyboard interval into a search text, and asks the caller's
 * TypedChoice which entry that text names. takeTypedText finds an existing filter by its object
 * name so a list gets only one.
 */
#include "ui/list_typing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <utility>

namespace zephrune {

namespace {

constexpr const char* kTypingName = "zephruneListTyping";

class ListTyping : public QObject {
public:
    ListTyping(QComboBox* list, TypedCharacters characters, TypedChoice choose)
        : QObject(list), m_list(list), m_characters(characters), m_choose(std::move(choose)) {
        setObjectName(QLatin1String(kTypingName));
        list->installEventFilter(this);
        // The popup view receives the keys while the list is open, so it needs its own filter.
        list->view()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // Keys such as arrows give an empty text, and composed input can give several characters;
        // both pass through untouched.
        if (typed.size() != 1 || !takes(typed.at(0)) ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0) {
            return false;
        }
        // The timer is invalid before the first key; a pause longer than the interval starts a
        // fresh search.
        if (!m_typing.isValid() || m_typing.elapsed() > QApplication::keyboardInputInterval()) {
            m_search.clear();
        }
        m_typing.start();
        const QStringList items = itemsOf(m_list);
        // With "4" already typed and then "8", "48" is tried first; if it chooses nothing, "8"
        // alone is tried.
        int entry = m_choose(items, QString(m_search + typed));
        if (entry >= 0) {
            m_search += typed;
        } else {
            m_search = typed;
            entry = m_choose(items, m_search);
        }
        // An index outside the list counts as no choice, and the search is dropped so the next key
        // starts afresh.
        if (entry < 0 || entry >= m_list->count()) {
            m_search.clear();
            return false; // the key keeps its usual meaning (Space opens the list)
        }
        if (watched == m_list->view()) {
            m_list->view()->setCurrentIndex(m_list->model()->index(entry, m_list->modelColumn()));
        } else if (entry != m_list->currentIndex()) {
            m_list->setCurrentIndex(entry);
            emit m_list->activated(entry);
        }
        return true;
    }

private:
    bool takes(QChar c) const {
        return m_characters == TypedCharacters::Digits ? c.isDigit() : c.isPrint();
    }

    QComboBox* m_list;
    TypedCharacters m_characters;
    TypedChoice m_choose;
    QString m_search;
    QElapsedTimer m_typing;
};

} // namespace

QStringList itemsOf(const QComboBox* list) {
    QStringList items;
    items.reserve(list->count());
    for (int i = 0; i < list->count(); ++i) {
        items << list->itemText(i);
    }
    return items;
}

void takeTypedText(QComboBox* list, TypedCharacters characters, TypedChoice choose) {
    // Only direct children are searched, so a filter on a child widget of the box does not count.
    if (list->findChild<QObject*>(QLatin1String(kTypingName), Qt::FindDirectChildrenOnly) !=
        nullptr) {
        return;
    }
    // The box, as QObject parent, owns and deletes the filter.
    new ListTyping(list, characters, std::move(choose));
}

} // namespace zephrune
