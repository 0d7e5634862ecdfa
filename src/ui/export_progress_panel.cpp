/*
 * Builds and drives a progress panel made of plain frames and labels laid out in twips on a parent
 * widget. A black shadow frame sits behind a boxed panel holding a title, a notice and two
 * captioned tracks, each track with a bar frame as its child. start empties both bars and shows
 * the panel with only the writing part. setWriting and setFormatting resize the bars, and the
 * first setFormatting also reveals the formatting part. finish hides everything; the panel and
 * tracks are repainted at once rather than scheduled.
 */
#include "ui/export_progress_panel.h"

#include "platform/message_service.h"

#include "ui/controls.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/window_look.h"

#include <QFrame>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace zephrune {

namespace {

// Panel size in twips; the shadow has the same size.
constexpr int kWidth = 5200;
constexpr int kHeight = 2250;
// The shadow lies this many twips right and down of the panel, so it shows along the panel's right
// and bottom edges.
constexpr int kShadowOffset = 90;

constexpr TextPair kWriting = {"Ecriture du texte :", "Writing text :"};
constexpr TextPair kFormatting = {"Mise en forme du texte :", "Formatting text :"};

QFrame* addPicture(QWidget* parent, const QString& name, QRect place) {
    auto* picture = addControl<QFrame>(parent, name, place);
    // Without autofill the Window colour that fill sets in the palette would not be painted.
    picture->setAutoFillBackground(true);
    return picture;
}

void fill(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

} // namespace

ExportProgressPanel::ExportProgressPanel(QWidget* parent, QPoint topLeftTwips, TextPair notice)
    : m_noticeText(notice) {
    const int left = topLeftTwips.x();
    const int top = topLeftTwips.y();
    m_shadow = addPicture(parent, QStringLiteral("Picture6"),
                          twipsRect(left + kShadowOffset, top + kShadowOffset, kWidth, kHeight));
    m_panel = addPicture(parent, QStringLiteral("Picture4"), twipsRect(left, top, kWidth, kHeight));
    m_panel->setFrameShape(QFrame::Box);
    m_title = addLabel(m_panel, QStringLiteral("Label7"), twipsRect(0, 0, kWidth, 330),
                       windowFont(9.75, true));
    m_notice = addLabel(m_panel, QStringLiteral("Label8"), twipsRect(150, 480, 4900, 255),
                        windowFont(8.25, true), Qt::AlignCenter);
    m_writing = addLabel(m_panel, QStringLiteral("Label5"), twipsRect(150, 900, 4900, 255),
                         windowFont(8.25));
    m_writingTrack =
        addPicture(m_panel, QStringLiteral("Picture8"), twipsRect(150, 1170, 4900, 240));
    // Empty geometry until showBar gives it a size.
    m_writingBar = addPicture(m_writingTrack, QStringLiteral("Picture9"), QRect());
    m_formatting = addLabel(m_panel, QStringLiteral("Label6"), twipsRect(150, 1530, 4900, 255),
                            windowFont(8.25));
    m_formattingTrack =
        addPicture(m_panel, QStringLiteral("Picture10"), twipsRect(150, 1800, 4900, 240));
    m_formattingBar = addPicture(m_formattingTrack, QStringLiteral("Picture11"), QRect());
    // Hidden until start.
    m_panel->hide();
    m_shadow->hide();
}

void ExportProgressPanel::retranslate(Language language) {
    m_title->setText(programBanner());
    m_notice->setText(m_noticeText.in(language));
    m_writing->setText(kWriting.in(language));
    m_formatting->setText(kFormatting.in(language));
}

void ExportProgressPanel::applyColours(const ColourTable& colours) {
    paintControl(m_panel, toQColor(colours[ColourEntry::WindowBackground]),
                 toQColor(colours[ColourEntry::Text]));
    styleControl(m_title, toQColor(colours[ColourEntry::TitleStrip]),
                 toQColor(colours[ColourEntry::TitleStripText]));
    fill(m_shadow, QColor(0, 0, 0));
    fill(m_writingTrack, toQColor(colours[ColourEntry::FieldBackground]));
    fill(m_formattingTrack, toQColor(colours[ColourEntry::FieldBackground]));
    fill(m_writingBar, QColor(255, 0, 0));
    fill(m_formattingBar, QColor(255, 0, 0));
}

void ExportProgressPanel::showBar(QFrame* bar, QFrame* track, double fraction) {
    // The fraction is clamped to 0..1 and rounded; for example, 0.5 of a 301-pixel track gives
    // lround(150.5) = 151 pixels.
    const int width =
        static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * track->width()));
    // Nothing happens while the bar already has this size, so repeated equal fractions cost no
    // repaint.
    if (bar->width() != width || bar->height() != track->height()) {
        bar->setGeometry(0, 0, width, track->height());
        // A zero-width bar is hidden rather than left as an empty frame.
        bar->setVisible(width > 0);
        // Synchronous repaint of the track, which also paints the bar inside it.
        track->repaint();
    }
}

void ExportProgressPanel::start() {
    showBar(m_writingBar, m_writingTrack, 0.0);
    showBar(m_formattingBar, m_formattingTrack, 0.0);
    m_formatting->hide();
    m_formattingTrack->hide();
    m_shadow->show();
    m_panel->show();
    // Raised after showing so that both sit above the parent's other children, the panel last so
    // that it is above its shadow.
    m_shadow->raise();
    m_panel->raise();
    m_panel->repaint();
}

void ExportProgressPanel::setWriting(double fraction) {
    showBar(m_writingBar, m_writingTrack, fraction);
}

void ExportProgressPanel::setFormatting(double fraction) {
    // Only the first call after start finds the track hidden, so the part is revealed and
    // repainted once.
    if (m_formattingTrack->isHidden()) {
        m_formatting->show();
        m_formattingTrack->show();
        m_panel->repaint();
    }
    showBar(m_formattingBar, m_formattingTrack, fraction);
}

void ExportProgressPanel::finish() {
    m_panel->hide();
    m_shadow->hide();
}

bool ExportProgressPanel::isShown() const {
    // Follows the panel alone; the shadow is always shown and hidden together with it.
    return m_panel->isVisible();
}

} // namespace zephrune
