#include "ui/typing_limit.h"

#include <QLineEdit>
#include <QValidator>

#include <cassert>

namespace zephrune {

namespace {

// The limit as a validator, which QLineEdit consults on every edit of the user and never on a
// text set by the program. The validator cannot see whether an edit or setText asks, so it looks
// at the box: setText clears the box's modified state before it validates, and every edit of the
// user sets it first. Undoing back to the program's text clears it again; that text is kept.
class TypingLimit : public QValidator {
public:
    TypingLimit(QLineEdit* box, int limit) : QValidator(box), m_box(box), m_limit(limit) {
        m_shownLength = box->text().size();
        QObject::connect(box, &QLineEdit::textChanged, this,
                         [this](const QString& text) { m_shownLength = text.size(); });
    }

    State validate(QString& input, int&) const override {
        if (input.size() <= m_limit || !m_box->isModified() || input.size() <= m_shownLength) {
            return Acceptable;
        }
        return Invalid;
    }

    int limit() const { return m_limit; }

private:
    QLineEdit* m_box;
    int m_limit;
    qsizetype m_shownLength = 0; // the length of the text the box shows, before the edit
};

} // namespace

void limitTyping(QLineEdit* box, int limit) {
    assert(box != nullptr && limit > 0);
    const auto* old = dynamic_cast<const TypingLimit*>(box->validator());
    box->setValidator(new TypingLimit(box, limit));
    delete old;
}

int typingLimit(const QLineEdit* box) {
    const auto* limit = dynamic_cast<const TypingLimit*>(box->validator());
    return limit != nullptr ? limit->limit() : 0;
}

} // namespace zephrune
