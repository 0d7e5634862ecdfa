// The main window in the colours of the scheme, by day and at night, and the scheme handed to the
// services' own windows (help, messages) and to Qt's surfaces.
#include "app/main_window.h"

#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "platform/help_service.h"
#include "platform/message_service.h"
#include "ui/window_look.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QRadioButton>
#include <QTextEdit>

#include <initializer_list>
#include <optional>

namespace zephrune {

void MainWindow::applySchemeToServices() {
    const bool night = m_state.preferences.nightVision();
    paintApplication(m_state.colours, night);
    m_services.help.setNightVision(night);
    m_services.messages.setNightVision(night);
}

void MainWindow::applyColours() {
    applySchemeToServices();
    const auto paint = [](QWidget* widget, const QColor& background,
                          std::optional<QColor> text = std::nullopt) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::Base, background);
        if (text) {
            palette.setColor(QPalette::WindowText, *text);
            palette.setColor(QPalette::Text, *text);
            palette.setColor(QPalette::ButtonText, *text);
        }
        widget->setPalette(palette);
    };
    const QColor window = toQColor(m_state.colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(m_state.colours[ColourEntry::Text]);
    paint(m_central, window, text);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_commonZoneCheck, m_computerZoneCheck}) {
        paint(widget, window, text);
    }
    for (QFrame* frame : m_frames) {
        paint(frame, window, text);
    }
    for (QRadioButton* option : m_options) {
        paint(option, window, text);
    }
    for (QLabel* label : m_labels) {
        paint(label, window, text);
    }
    for (QWidget* list : std::initializer_list<QWidget*>{m_chartBox, m_zoneBox, m_radiusBox,
                                                         m_portList, m_sourceList, m_nearbyList}) {
        paint(list, toQColor(m_state.colours[ColourEntry::FieldBackground]), text);
    }
    // A drop-down list shows its current entry on a button face: the same colour, so that it
    // follows the night colours as the lists do.
    for (QWidget* combo : std::initializer_list<QWidget*>{m_chartBox, m_zoneBox, m_radiusBox}) {
        QPalette palette = combo->palette();
        palette.setColor(QPalette::Button, toQColor(m_state.colours[ColourEntry::FieldBackground]));
        combo->setPalette(palette);
    }
    paint(m_copyTitleLabel, toQColor(m_state.colours[ColourEntry::TitleStrip]),
          toQColor(m_state.colours[ColourEntry::TitleStripText]));
    // The menu bar and its menus on the window's colours, their current entry and the selection
    // of every list in the title strip's colours (TitleStrip and TitleStripText).
    for (QWidget* widget : std::initializer_list<QWidget*>{menuBar(), m_central}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Highlight, toQColor(m_state.colours[ColourEntry::TitleStrip]));
        palette.setColor(QPalette::HighlightedText,
                         toQColor(m_state.colours[ColourEntry::TitleStripText]));
        widget->setPalette(palette);
    }
    // A heading or an entry that cannot be chosen now (no port active, no printer, a reading of
    // the echo sounder waiting) looks disabled.
    const QColor greyed = greyedText(text, window);
    const auto greyDisabled = [&greyed](QPalette& palette) {
        palette.setColor(QPalette::Disabled, QPalette::WindowText, greyed);
        palette.setColor(QPalette::Disabled, QPalette::Text, greyed);
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, greyed);
    };
    paint(menuBar(), window, text);
    {
        QPalette palette = menuBar()->palette();
        greyDisabled(palette);
        menuBar()->setPalette(palette);
    }
    for (QMenu* menu : findChildren<QMenu*>()) {
        QPalette palette = menu->palette();
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::Base, window);
        palette.setColor(QPalette::Button, window);
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::ButtonText, text);
        greyDisabled(palette);
        palette.setColor(QPalette::Highlight, toQColor(m_state.colours[ColourEntry::TitleStrip]));
        palette.setColor(QPalette::HighlightedText,
                         toQColor(m_state.colours[ColourEntry::TitleStripText]));
        menu->setPalette(palette);
    }
    paint(m_chartPortLabel, toQColor(m_state.colours[ColourEntry::IndicatorOn]), text);
    paint(m_atlasWorkPicture, Qt::black);
    paint(m_copyPanelPicture, window);
    paint(m_copyTrackPicture, toQColor(m_state.colours[ColourEntry::FieldBackground]));
    paint(m_portDescriptionField, toQColor(m_state.colours[ColourEntry::FieldBackground]));
    {
        // The copy-progress message keeps its blue text by day; at night blue would barely show on
        // the red: the scheme's text.
        QPalette palette = m_copyMessageLabel->palette();
        palette.setColor(QPalette::WindowText,
                         m_state.preferences.nightVision() ? text : QColor(Qt::blue));
        m_copyMessageLabel->setPalette(palette);
    }
}

} // namespace zephrune
