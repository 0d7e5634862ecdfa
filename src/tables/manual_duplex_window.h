#pragma once

#include "ui/window_services.h"

#include <QDialog>

#include <optional>

class QLabel;
class QPushButton;

namespace zephrune {

struct AppState;
class HelpKey;

// `PageRectoVerso` (from the options menu and the printer test window) and
// `PageRectoVersoInitiale` (the first printer set-up): the choice between single-page printing
// and manual recto-verso printing of the year book. `Command1` chooses single page, `Command2`
// recto-verso; Escape or the title bar closes without a choice. The caller stores the choice.
class ManualDuplexWindow : public QDialog {
    Q_OBJECT
public:
    enum class Use { FirstSetUp, Menu };

    ManualDuplexWindow(AppState& state, WindowServices services, Use use, bool manualDuplex,
                       QWidget* parent = nullptr);
    ~ManualDuplexWindow() override;

    void retranslate();
    void applyColours();
    // The help topic of this use: the first set-up's or the menu's.
    int helpTopic() const;
    // The choice made: true for recto-verso; nothing when closed without choosing.
    std::optional<bool> choice() const { return m_choice; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void choose(bool manualDuplex);

    AppState& m_state;
    WindowServices m_services;
    Use m_use;
    bool m_current;
    std::optional<bool> m_choice;
    HelpKey* m_helpKey = nullptr;
    QLabel* m_currentModeLabel = nullptr;
    QPushButton* m_singlePageButton = nullptr;
    QPushButton* m_duplexButton = nullptr;
    QPushButton* m_helpButton = nullptr;
};

// Shows the window modally for `manualDuplex` and gives the choice made, if any.
std::optional<bool> chooseManualDuplex(AppState& state, const WindowServices& services,
                                       ManualDuplexWindow::Use use, bool manualDuplex,
                                       QWidget* owner);

} // namespace zephrune
