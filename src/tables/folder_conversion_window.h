#pragma once

#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "ui/conversion_dialog.h"
#include "ui/window_services.h"

#include <QString>

namespace zephrune {

struct AppState;

// `ConversionDossier`: the one-time offer to bring the bitmap tide tables of older editions
// (122-character names ending in ".bmp") up to JPEG. Shown modally by the viewer when the folder
// holds such a bitmap without its JPEG; when shown it asks, and on Yes converts every old table of
// the folder 150 ms later, logging each step; the bitmaps are deleted only once all are converted.
// A JPEG already there is never written over (its bitmap is dropped when the JPEG reads whole, and
// kept otherwise); a bitmap that cannot be read whole is reported, kept and offered for deletion,
// and the others go on; a JPEG that cannot be written stops the run before any deletion. The
// outcome is told in a message box, then the window closes.
class FolderConversionWindow : public ConversionDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = kHelpTopicOldTideTables;
    static constexpr int kDelayMilliseconds = 150;

    FolderConversionWindow(AppState& state, WindowServices services, QString folder,
                           QWidget* parent = nullptr);
    ~FolderConversionWindow() override;

private:
    bool askToConvert();
    void convertTables();
    MessageAnswer tellOutcome(const QString& text, bool question = false);

    AppState& m_state;
    QString m_folder;
};

} // namespace zephrune
