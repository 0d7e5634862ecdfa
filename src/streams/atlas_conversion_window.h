#pragma once

#include "platform/help_topics.h"
#include "ui/conversion_dialog.h"
#include "ui/window_services.h"

#include <QString>

namespace zephrune {

struct AppState;

// `ConversionAtlas`: brings an atlas of bitmap charts up to JPEG. Shown modally by the atlas
// viewer once the user accepted the conversion; 100 ms after it shows it converts every chart
// picture into a JPEG of the same name with "jpg" for "bmp" (quality 75), in a new folder beside
// the atlas's, with the chart catalogue of the new names; then the new folder takes the atlas's
// place as one journalled change, and the old one, with its bitmaps, goes (convertOldAtlas,
// data/atlas_build.h), logging each step; it tells the outcome in a message box and closes. A
// chart that cannot be converted, or the program's end asked before the change, stops the run
// with the atlas as it was.
class AtlasConversionWindow : public ConversionDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = kHelpTopicAtlasConversion;
    static constexpr int kDelayMilliseconds = 100;

    // `atlasFolder`: the atlas's folder; `atlasName`: its name, shown at the top of the log.
    AtlasConversionWindow(AppState& state, WindowServices services, QString atlasFolder,
                          QString atlasName, QWidget* parent = nullptr);
    ~AtlasConversionWindow() override;

    // `ConversionSucceeded`: the catalogue names JPEG charts only and the bitmaps were deleted
    // (or their deletion tried).
    bool succeeded() const { return m_succeeded; }

private:
    void convertAtlas();
    void tellOutcome(const QString& text);

    AppState& m_state;
    QString m_folder;
    QString m_atlasName;
    bool m_succeeded = false;
};

// How an offer to convert an old bitmap atlas ended.
enum class AtlasConversionOffer {
    Refused,   // the user answered No: nothing changed
    Failed,    // the conversion ran and failed (the window told why)
    Converted, // the atlas's charts are JPEG pictures now
};

// Asks whether the old atlas `atlasName` (its charts are bitmaps; its folder `atlasFolder`) is to
// be converted, over `owner`, and when the user accepts, converts it in the conversion window,
// modal over `owner`. The edit command and the viewer offer it alike.
AtlasConversionOffer offerAtlasConversion(AppState& state, const WindowServices& services,
                                          const QString& atlasFolder, const QString& atlasName,
                                          QWidget* owner);

} // namespace zephrune
