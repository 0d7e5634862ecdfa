#pragma once

#include "data/colour_scheme.h"
#include "engine/language.h"
#include "ui/text_pair.h"

#include <QPoint>

class QFrame;
class QLabel;
class QWidget;

namespace zephrune {

// The panel a window shows over its graph while a long export runs: the panel `Picture4` on its
// black shadow `Picture6` (90 twips right and down), the program's banner `Label7`, the window's
// notice `Label8`, the caption `Label5` over the track `Picture8` of the red bar `Picture9` (the
// text being written) and the caption `Label6` over the track `Picture10` of the red bar
// `Picture11` (the text being formatted). Colours: the panel WindowBackground and Text, the title
// TitleStrip and TitleStripText, the tracks FieldBackground, the bars red.
//
// The panel repaints itself at each step, so that it moves while the export holds the event loop.
class ExportProgressPanel {
public:
    // The panel 5,200 by 2,250 twips with its top left corner at `topLeftTwips` of `parent`; its
    // notice says `notice`.
    ExportProgressPanel(QWidget* parent, QPoint topLeftTwips, TextPair notice);

    void retranslate(Language language);
    void applyColours(const ColourTable& colours);

    // Shows the panel with both bars empty and the formatting caption and track hidden.
    void start();
    // The writing bar at `fraction` (0 to 1) of its track.
    void setWriting(double fraction);
    // Shows the formatting caption and track, its bar at `fraction`.
    void setFormatting(double fraction);
    // Hides the panel and its shadow.
    void finish();

    bool isShown() const;

private:
    static void showBar(QFrame* bar, QFrame* track, double fraction);

    TextPair m_noticeText;

    QFrame* m_shadow = nullptr;          // `Picture6`
    QFrame* m_panel = nullptr;           // `Picture4`
    QLabel* m_title = nullptr;           // `Label7`
    QLabel* m_notice = nullptr;          // `Label8`
    QLabel* m_writing = nullptr;         // `Label5`
    QFrame* m_writingTrack = nullptr;    // `Picture8`
    QFrame* m_writingBar = nullptr;      // `Picture9`
    QLabel* m_formatting = nullptr;      // `Label6`
    QFrame* m_formattingTrack = nullptr; // `Picture10`
    QFrame* m_formattingBar = nullptr;   // `Picture11`
};

} // namespace zephrune
