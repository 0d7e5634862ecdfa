#pragma once

#include "ui/window_services.h"

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zephrune {

struct AppState;

// `Nouveau_Dossier`: asks for the name of a new export folder. Create (`Command1`) checks the name
// trimmed of blanks (no \ / : * ? " < > |, not empty, at most 25 characters; the characters first)
// and accepts the window with it; Cancel (`Command2`), Escape and the close box reject it, and no
// folder is made. A refused name keeps the window open, the focus in the name box `Text1`.
class NewFolderWindow : public QDialog {
    Q_OBJECT
public:
    NewFolderWindow(AppState& state, const WindowServices& services, QWidget* parent = nullptr);

    // The name accepted, trimmed; empty before Create succeeded.
    QString folderName() const { return m_name; }

    void retranslate();

    // What Create does; callable from tests.
    void create();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void connectSignals();
    void loadFromState();

    AppState& m_state;
    WindowServices m_services;
    QString m_name;

    QFrame* m_nameFrame = nullptr;
    QFrame* m_buttonFrame = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLineEdit* m_nameField = nullptr;
    QPushButton* m_createButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace zephrune
