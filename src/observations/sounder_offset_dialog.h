#pragma once

#include <array>
#include <optional>

#include <QDialog>

#include "ui/window_services.h"

class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;

// The two sounder-offset dialogs, twins: `Offset` sets the offset the anchoring calculator adds to
// each sounder depth (preferences `EchoSounderOffset`), `OffsetMaregraphe` the one the tide-gauge
// recording adds (`TideGaugeSounderOffset`). The user reads the sounder, sets the true depth
// measured by other means on the scroll bar, sees the recommended offset (true depth minus the
// depth below the transducer) and saves it or cancels. Metres, or the display unit.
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
    void update(int hundredths);
    void save();
    void setValue(QLabel* label, const QString& text);
    void setNoValue(QLabel* label);
    float unit() const;
    float& storedOffset();

    SounderOffsetKind m_kind;
    AppState& m_state;
    WindowServices m_services;
    DepthSource& m_sounder;
    std::optional<float> m_depth;
    std::optional<float> m_dptOffset;
    std::optional<float> m_pending;
    bool m_saved = false;

    std::array<QFrame*, 6> m_frames{};
    std::array<QLabel*, 15> m_labels{};
    std::array<QPushButton*, 4> m_commands{};
    QScrollBar* m_scroll = nullptr; // HScroll1
};

} // namespace zephrune
