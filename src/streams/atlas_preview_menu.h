#pragma once

#include "ui/text_pair.h"
#include "ui/window_services.h"

#include <QColor>
#include <QDialog>

#include <span>
#include <vector>

class QPushButton;

// The small borderless dialogs of stacked buttons that a click on a wizard preview opens: the
// zoom and centring dialog (`ControleCarteCourant`, five buttons) and the corner dialog of step 3
// (`PointeCarteCourant`, three, the first two marked with the red and green dots of the corners
// they place). The dialog only tells which button was pressed (`choice`, from 0); Escape is the
// last button. It is placed 40 twips right of and 350 below the click, opened to the left or above
// when it would pass the preview box's right or bottom edge.
namespace zephrune {

struct AppState;
class HelpKey;

class AtlasPreviewMenu : public QDialog {
    Q_OBJECT
public:
    // `dots`: the colour of a dot at the left of button i (`Picture1`, `Picture2`, ...: a disabled
    // box of 200 x 200 twips 110 twips in from the button's corner, a dot of 70 twips' radius);
    // the buttons beyond have none.
    AtlasPreviewMenu(const QString& objectName, std::span<const TextPair> captions,
                     std::span<const TextPair> tips, AppState& state, WindowServices services,
                     int helpTopic, QWidget* parent, std::span<const QRgb> dots = {});

    // The button pressed, -1 while none was.
    int choice() const { return m_choice; }
    void resetChoice() { m_choice = -1; }
    void setEnabledButton(int index, bool enabled);
    QPushButton* button(int index) const { return m_buttons.at(static_cast<std::size_t>(index)); }
    // Places the dialog at the click (`click`, global pixels) within the preview box `box`
    // (global pixels), then no more than needed for its frame to lie wholly on the screen's
    // available area (`placeFrameAt`).
    void placeAt(const QPoint& click, const QRect& box);
    void choose(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    AppState& m_state;
    WindowServices m_services;
    std::vector<QPushButton*> m_buttons;
    int m_choice = -1;
};

} // namespace zephrune
