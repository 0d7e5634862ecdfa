#pragma once

#include <optional>

#include <QDialog>

#include "ui/shown_inputs.h"
#include "ui/window_services.h"

class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;

// The two sounder-offset dialogs, twins: `Offset` sets the offset the anchoring calculator adds to
// each sounder depth (preferences `EchoSounderOffset`), `OffsetMaregraphe` the one the tide-gauge
// recording adds (`TideGaugeSounderOffset`). The user reads the sounder, sets the true depth
// measured by other means on the scroll bar, sees the recommended offset (true depth minus the
// depth below the transducer) and saves it or cancels. Metres, or the display unit as it was when
// the dialog opened: the true depth read is kept as read, so the offset saved is the same in every
// unit, and the bar gives its value in the unit it shows.
namespace zephrune {

struct AppState;
class DepthSource;

enum class SounderOffsetKind { EchoSounder, TideGauge };

class SounderOffsetDialog : public QDialog {
    Q_OBJECT

public:
    SounderOffsetDialog(SounderOffsetKind kind, AppState& state, WindowServices services,
                        DepthSource& sounder, QWidget* parent);

    // The reading made as the dialog opens; call once before showing it.
    void readAtOpening();
    // Whether the save button stored an offset.
    bool saved() const { return m_saved; }
    // The offset the save button would store, metres; nothing when no depth is known.
    std::optional<float> pendingOffset() const { return m_pending; }
    void retranslate();

private:
    void buildUi();
    void connectSignals();
    void applyColours();
    void readSounder();
    void showReading(bool atOpening);
    // The user moved the bar to `hundredths` of the unit: the true depth becomes that.
    void update(int hundredths);
    void showTrueDepth();
    void save();
    void setValue(QLabel* label, const QString& text);
    void setNoValue(QLabel* label);
    // The dialog's follow step, as it opens: the unit it shows its depths, offsets and bar in.
    void followProgram(const FollowStep& step);
    // The height unit the dialog shows its depths, offsets and bar in (factor to metres; metres
    // for a factor of no unit), the one it was built for: a unit chosen later changes nothing in
    // the open dialog.
    float unit() const;
    float& storedOffset();

    SounderOffsetKind m_kind;
    AppState& m_state;
    WindowServices m_services;
    DepthSource& m_sounder;
    ShownInputs m_shown;
    std::optional<float> m_depth;
    std::optional<float> m_dptOffset;
    std::optional<float> m_pending;
    // The true depth, metres: as the sounder measured it at the opening, then as the user sets it
    // on the bar. The unit only changes how it is shown.
    double m_trueDepth = 0.0;
    bool m_saved = false;

    // The sounder's reading: the depth below the transducer and the offset the sounder applies.
    QFrame* m_readingFrame = nullptr;
    QLabel* m_readingHeadingLabel = nullptr;
    QLabel* m_depthCaptionLabel = nullptr;
    QLabel* m_depthLabel = nullptr;
    QLabel* m_sounderOffsetCaptionLabel = nullptr;
    QLabel* m_sounderOffsetLabel = nullptr;
    QPushButton* m_readButton = nullptr;
    // The true depth the user sets on the bar.
    QFrame* m_trueDepthFrame = nullptr;
    QLabel* m_trueDepthHeadingLabel = nullptr;
    QLabel* m_trueDepthCaptionLabel = nullptr;
    QLabel* m_trueDepthLabel = nullptr;
    QScrollBar* m_trueDepthBar = nullptr;
    // The offset stored now.
    QFrame* m_currentOffsetFrame = nullptr;
    QLabel* m_currentOffsetHeadingLabel = nullptr;
    QLabel* m_currentOffsetCaptionLabel = nullptr;
    QLabel* m_currentOffsetLabel = nullptr;
    // The offset the save button stores.
    QFrame* m_recommendedFrame = nullptr;
    QLabel* m_recommendedHeadingLabel = nullptr;
    QLabel* m_recommendedCaptionLabel = nullptr;
    QLabel* m_recommendedLabel = nullptr;
    QFrame* m_buttonFrame = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    // Makes the follow step and runs `followProgram` with it, wherever the window follows.
    Follower<SounderOffsetDialog> m_follower;
};

} // namespace zephrune
