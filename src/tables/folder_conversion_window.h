#pragma once

#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "ui/window_services.h"

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QTextEdit;
class QTimer;

namespace zephrune {

struct AppState;
class HelpKey;

// `ConversionDossier`: the one-time offer to bring the bitmap tide tables of older editions
// (122-character names ending in ".bmp") up to JPEG. Shown modally by the viewer; when shown it
// asks, and on Yes converts every old table of the folder 150 ms later, logging each step; the
// bitmaps are deleted only once all are converted. A JPEG already there is never written over (its
// bitmap is dropped); a bitmap that cannot be read whole is reported, kept and offered for
// deletion, and the others go on; a JPEG that cannot be written stops the run before any
// deletion. The outcome is told in a message box, then the window closes.
class FolderConversionWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = kHelpTopicOldTideTables;
    static constexpr int kDelayMilliseconds = 150;

    FolderConversionWindow(AppState& state, WindowServices services, QString folder,
                           QWidget* parent = nullptr);
    ~FolderConversionWindow() override;

    // The timer's work; callable from tests.
    void convert();
    QString log() const;
    bool accepted() const { return m_accepted; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void append(const QString& text);
    MessageAnswer tellOutcome(const QString& text, bool question = false);

    AppState& m_state;
    WindowServices m_services;
    QString m_folder;
    HelpKey* m_helpKey = nullptr;
    QFrame* m_frame1 = nullptr;
    QTextEdit* m_richTextBox1 = nullptr;
    QLabel* m_picture1 = nullptr;
    QTimer* m_timer1 = nullptr;
    bool m_asked = false;
    bool m_accepted = false;
    bool m_done = false;
};

} // namespace zephrune
