#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace zephrune {

struct AppState;
class HelpService;

// `ErreurLetale1`: after a calculation or printing routine failed, tells the user that an
// unexpected error occurred, probably from anomalies in the active port's constants, and offers
// to close, to edit (display) that port, or help. Borderless, modal over the main window.
// Closing with the edit button sets `EditPortAfterError` (AppState::recovery); the OK button and
// Escape clear it. The help button leaves the window open.
class UnexpectedErrorWindow : public QDialog {
    Q_OBJECT
public:
    UnexpectedErrorWindow(AppState& state, HelpService& help, QWidget* parent = nullptr);

    // Texts in the current language, naming the active port.
    void retranslate();
    // The OK button and Escape: closed without editing the port.
    void reject() override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void connectSignals();

    AppState& m_state;
    HelpService& m_help;
    QLabel* m_messageLabel = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_errorImage = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_editButton = nullptr;
    QPushButton* m_helpButton = nullptr;
};

} // namespace zephrune
