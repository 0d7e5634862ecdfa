#pragma once

#include "data/colour_scheme.h"
#include "engine/language.h"

#include <QDialog>

#include <optional>

class QLabel;
class QToolButton;

namespace zephrune {

// The window that asks for the program's language at the first start. It shows its texts in
// both languages at once and offers only its two language buttons; `exec()` returns Accepted
// once a button was pressed. A window closed any other way (Escape, the window manager) gives
// no choice; the caller then falls back to French for the run.
class LanguageWindow : public QDialog {
    Q_OBJECT
public:
    explicit LanguageWindow(QWidget* parent = nullptr);

    // The language of the button pressed, or nothing when none was.
    std::optional<Language> chosenLanguage() const { return m_chosen; }

    void retranslate();
    // Shows the window in the night scheme of `colours`: its ground and texts, its title band
    // in TitleStrip and TitleStripText, its speech bubbles tinted red.
    void setNight(const ColourTable& colours);

private:
    void buildUi();
    void connectSignals();
    void loadFromState();
    void choose(Language language);

    QLabel* m_titleLabel = nullptr;
    QLabel* m_frenchPromptLabel = nullptr;
    QLabel* m_englishPromptLabel = nullptr;
    QToolButton* m_englishButton = nullptr;
    QToolButton* m_frenchButton = nullptr;
    std::optional<Language> m_chosen;
};

} // namespace zephrune
