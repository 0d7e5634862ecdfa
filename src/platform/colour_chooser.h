#pragma once

#include <QColor>

#include <deque>

class QWidget;

namespace zephrune {

// The colour chooser: starts on a given colour and gives back the colour chosen, or the given
// colour when the user cancels. Tests script it. Once the program's end has begun nothing is asked:
// the given colour at once.
class ColourChooser {
public:
    virtual ~ColourChooser() = default;
    QColor chooseColour(QWidget* parent, const QColor& start);

protected:
    // The chooser itself.
    virtual QColor askColour(QWidget* parent, const QColor& start) = 0;
};

// The real chooser: Qt's colour dialog.
class QtColourChooser : public ColourChooser {
protected:
    QColor askColour(QWidget* parent, const QColor& start) override;
};

// Test double: answers from a queue (an empty answer stands for Cancel) and records the colours
// it was started on. An unscripted request is cancelled and counted.
class ScriptedColourChooser : public ColourChooser {
public:
    void queue(QColor answer) { m_answers.push_back(answer); }
    void queueCancel() { m_answers.push_back(QColor()); }
    QColor askColour(QWidget*, const QColor& start) override {
        m_starts.push_back(start);
        if (m_answers.empty()) {
            ++m_unexpected;
            return start;
        }
        const QColor answer = m_answers.front();
        m_answers.pop_front();
        return answer.isValid() ? answer : start;
    }
    const std::deque<QColor>& starts() const { return m_starts; }
    int unexpected() const { return m_unexpected; }

private:
    std::deque<QColor> m_answers;
    std::deque<QColor> m_starts;
    int m_unexpected = 0;
};

} // namespace zephrune
