#pragma once

#include <functional>
#include <vector>

#include <QDialog>

#include "ports/port_save_messages.h"
#include "ui/window_services.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zephrune {

struct AppState;
class HelpKey;

// The four small dialogs that list the ports attached to a main port about to be changed,
// replaced or deleted (`TestePortRattachesMemePort`, `TestePortRattachesMemePortBis`,
// `TestePortRattachesNouvelleCible`, `TesteSuppressionPortPrincipal`), one class with their
// variant. Confirm (`Command1`) runs the checks the opener gives (`setConfirmCheck`) and accepts
// only when they pass; cancel (`Command2`), Escape and the close box reject; help (`Command3`)
// opens the port form's topic and leaves the dialog open.
class AttachedPortsDialog : public QDialog {
    Q_OBJECT
public:
    AttachedPortsDialog(const AppState& state, WindowServices services, AttachedDialogKind kind,
                        const QString& mainName, const std::vector<QString>& attachedNames,
                        int helpTopic, QWidget* parent = nullptr);

    // Runs when the user confirms: selects the port it names (through `select`) and gives whether
    // the dialog may close accepted. Without a check, confirming accepts.
    using ConfirmCheck = std::function<bool(AttachedPortsDialog& dialog)>;
    void setConfirmCheck(ConfirmCheck check) { m_check = std::move(check); }

    // Selects the first list entry whose trimmed text is `name`.
    void select(const QString& name);
    // Shows the progress line (deletion dialog) with its text, or hides it when empty.
    void showProgress(const QString& text);

    AttachedDialogKind kind() const { return m_kind; }

private:
    void buildUi();
    void retranslate();
    void applyColours();
    void confirm();

    const AppState& m_state;
    WindowServices m_services;
    AttachedDialogKind m_kind;
    QString m_mainName;
    ConfirmCheck m_check;

    QFrame* m_warningFrame = nullptr;
    QFrame* m_listFrame = nullptr;
    QFrame* m_buttonFrame = nullptr;
    QLabel* m_warningLabel = nullptr;
    QListWidget* m_attachedList = nullptr;
    QPushButton* m_confirmButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_helpButton = nullptr;
    QLineEdit* m_progressField = nullptr;
    QLineEdit* m_bannerField = nullptr;
    QFrame* m_markPicture = nullptr;
    HelpKey* m_helpKey = nullptr;
};

} // namespace zephrune
