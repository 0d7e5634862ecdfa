/*
 * The right-click chart panel: buildUi places nine wrapping buttons from kButtons and stores them
 * by command, connectSignals links each click to choose, retranslate sets captions and tooltips
 * from the state, and loadFromState applies colours, enabled states and the FES reason. The
 * constructor keeps that order because the later steps index m_buttons, and because
 * loadFromState's FES reason tooltip must replace the one retranslate set. A click records its
 * command and accepts the dialog; the chart reads command() afterwards.
 */
#include "app/chart_control_window.h"

#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/window_look.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace zephrune {

namespace {

// Where one button goes: its command, its object name and its top edge; every button is 495 twips
// tall on a 480-twip pitch.
struct ButtonPlace {
    ChartCommand command;
    const char* name;
    int top; // twips
};

// In tab order: Command8 first, so that it has the focus when the window opens.
constexpr ButtonPlace kButtons[] = {
    {ChartCommand::Back, "Command8", 3840},        {ChartCommand::Centre, "Command1", 0},
    {ChartCommand::ZoomIn, "Command2", 480},       {ChartCommand::ZoomOut, "Command3", 960},
    {ChartCommand::Reset, "Command4", 1440},       {ChartCommand::TogglePorts, "Command5", 1920},
    {ChartCommand::ToggleNames, "Command6", 2400}, {ChartCommand::ToggleLegend, "Command7", 2880},
    {ChartCommand::NewFesPort, "Command9", 3360},
};

struct FixedTexts {
    ChartCommand command;
    TextPair caption;
    TextPair tooltip;
};

// Commands whose captions and tooltips never depend on the state; the three switches are in
// kSwitchTexts instead.
const FixedTexts kFixedTexts[] = {
    {ChartCommand::Centre,
     {"&Centrer", "&Center map"},
     {"Centre la carte sur l'endroit du clic", "Click here to center the map"}},
    {ChartCommand::ZoomIn,
     {"&Agrandir Zoom", "&Zoom in"},
     {"Agrandi le zoom de la carte", "Click here to zoom in"}},
    {ChartCommand::ZoomOut,
     {"&Diminuer Zoom", "Zoom &out"},
     {"Diminue le zoom de la carte", "Click here to zoom out"}},
    {ChartCommand::Reset,
     {"&Supprimer Zoom et centrer la carte", "&Reset zoom and map centering"},
     {"Supprime le zoom et ajuste la carte à la fenêtre",
      "Click here to reset zoom and map centering"}},
    {ChartCommand::Back,
     {"&Retour", "&Back"},
     {"Cliquez ici pour fermer cette boite de dialogue", "Click here to close this dialog box"}},
    {ChartCommand::NewFesPort,
     {"Importer la solution  &FES 2004", "Extraction of the &FES 2004 Solution"},
     {"Cliquez ici pour importer les constantes harmoniques issues des solutions FES 2004",
      "Click here to import the harmonics constituents issued from FES 2004 database for the "
      "selected position"}},
};

// The switches show the action a click will take: [state on] and [state off].
struct SwitchTexts {
    ChartCommand command;
    TextPair captionOn;
    TextPair tooltipOn;
    TextPair captionOff;
    TextPair tooltipOff;
};

// The order here must match the on[] array in retranslate: ports, names, legend.
const SwitchTexts kSwitchTexts[] = {
    {ChartCommand::TogglePorts,
     {"&Ports masqués", "Hide &stations"},
     {"Cliquez ici pour masquer les ports", "Click here to hide the stations on the map"},
     {"&Ports visibles", "Display &stations"},
     {"Cliquez ici pour faire apparaître les ports sur la carte",
      "Click here to display the stations on the map"}},
    {ChartCommand::ToggleNames,
     {"&Identification des ports désactivée", "Hide the &name of the stations"},
     {"Le nom des ports n'apparaît plus sur la carte",
      "The name of the stations is always hidden on the map"},
     {"&Identification des ports activée", "Display the &name of the stations"},
     {"Le nom des ports apparaît sur la carte si la souris passe à proximité",
      "Moving the mouse pointer on the map displays the name of the stations"}},
    {ChartCommand::ToggleLegend,
     {"&Légende masquée", "Hide the &meaning of the colors"},
     {"Cliquez ici pour fermer la fenêtre 'légende des ports'",
      "Click here to close the window 'meaning of the colors of the stations'"},
     {"&Légende visible", "Display the &meaning of the colors"},
     {"Cliquez ici pour afficher la signification des couleurs attribuées aux ports",
      "Click here to display the window 'meaning of the colors of the stations'"}},
};

// A command button whose caption wraps onto a second line when it is wider than the button, as
// the long captions of this narrow panel need. It says so in its "captionWraps" property.
class WrappingButton : public QPushButton {
public:
    explicit WrappingButton(QWidget* parent) : QPushButton(parent) {
        setProperty("captionWraps", true);
    }
    // The room of the caption.
    static QRect captionRect(const QRect& rect) { return rect.adjusted(3, 1, -3, -1); }

protected:
    // The style draws the frame with an empty caption; the caption is then drawn inset by
    // captionRect, wrapped at word breaks, with & shown as an underlined mnemonic. The Disabled
    // colour group is left alone by loadFromState, so a disabled button's caption stays grey.
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::ButtonText));
        painter.drawText(captionRect(rect()),
                         Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic, caption);
    }
};

} // namespace

ChartControlWindow::ChartControlWindow(const ChartControlState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_state(state) {
    buildUi();
    connectSignals();
    retranslate();
    loadFromState();
}

// Indexed by the enum value (Back is 0, NewFesPort is 8, nine slots); null until buildUi has run.
QPushButton* ChartControlWindow::button(ChartCommand command) const {
    return m_buttons[static_cast<std::size_t>(command)];
}

void ChartControlWindow::buildUi() {
    setObjectName(QStringLiteral("ControleCarte"));
    setModal(true);
    // 4320 twips is nine rows of 480, so the window ends just below the lowest button, Command8 at
    // 3840.
    setFixedSize(twipsToPixels(1800), twipsToPixels(4320));
    QFont type(QStringLiteral("MS Sans Serif"));
    type.setPointSizeF(8.0);
    setFont(type);
    QWidget* previous = nullptr;
    for (const ButtonPlace& place : kButtons) {
        auto* b = new WrappingButton(this);
        b->setObjectName(QString::fromLatin1(place.name));
        b->setGeometry(twipsRect(0, place.top, 1815, 495));
        b->setAutoDefault(false);
        // Stored by command, not by table position, so slot 0 holds Command8 (Back) although the
        // Command1 button comes second in kButtons.
        m_buttons[static_cast<std::size_t>(place.command)] = b;
        if (previous != nullptr) {
            // Tab order follows kButtons: Back, then Centre through Legend, then the FES command.
            setTabOrder(previous, b);
        }
        previous = b;
    }
    m_fesReasonLabel = new QLabel(this);
    m_fesReasonLabel->setObjectName(QStringLiteral("LabelFesImport"));
    m_fesReasonLabel->setWordWrap(true);
    m_fesReasonLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_fesReasonLabel->setMargin(2);
    m_fesReasonLabel->hide();
    button(ChartCommand::Back)->setFocus();
    // Enter on the focused button clicks it; elsewhere the window decides what Enter does.
    clearDefaultButtons(this);
}

void ChartControlWindow::connectSignals() {
    for (const ButtonPlace& place : kButtons) {
        const ChartCommand command = place.command;
        connect(button(command), &QPushButton::clicked, this, [this, command] { choose(command); });
    }
}

void ChartControlWindow::retranslate() {
    // Works from the stored copy of the state, so it can be called again at any time and gives the
    // same texts.
    const Language lang = m_state.language;
    const bool tips = m_state.toolTipsOn;
    for (const FixedTexts& t : kFixedTexts) {
        button(t.command)->setText(t.caption.in(lang));
        button(t.command)->setToolTip(tips ? t.tooltip.in(lang) : QString());
    }
    const bool on[] = {m_state.showPortsOnMap, m_state.showPortNamesOnHover, m_state.showLegend};
    int i = 0;
    for (const SwitchTexts& t : kSwitchTexts) {
        // A true state shows the action that turns it off: showLegend false gives "Display the
        // meaning of the colors".
        const bool state = on[i++];
        button(t.command)->setText((state ? t.captionOn : t.captionOff).in(lang));
        button(t.command)->setToolTip(tips ? (state ? t.tooltipOn : t.tooltipOff).in(lang)
                                           : QString());
    }
}

void ChartControlWindow::loadFromState() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, m_state.back);
    palette.setColor(QPalette::Button, m_state.back);
    // The text colour of enabled buttons only: a disabled command keeps the greyed text.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, m_state.text);
        palette.setColor(group, QPalette::ButtonText, m_state.text);
    }
    setPalette(palette);
    setAutoFillBackground(true);

    button(ChartCommand::ZoomIn)->setEnabled(m_state.zoomInAllowed);
    button(ChartCommand::ZoomOut)->setEnabled(m_state.zoomOutAllowed);
    button(ChartCommand::Centre)->setEnabled(m_state.pickInsideChart);
    // The FES command needs both a click inside the chart and a usable grid node.
    button(ChartCommand::NewFesPort)
        ->setEnabled(m_state.pickInsideChart && m_state.fesCommandAvailable);
    // Runs after retranslate, so the reason replaces the ordinary tooltip even when tooltips are
    // off; the label appears only when the command is greyed and a reason exists.
    if (!button(ChartCommand::NewFesPort)->isEnabled() && !m_state.fesUnavailableReason.isEmpty()) {
        button(ChartCommand::NewFesPort)->setToolTip(m_state.fesUnavailableReason);
        showFesReason(m_state.fesUnavailableReason);
    }
}

void ChartControlWindow::showFesReason(const QString& reason) {
    // Under the buttons, in the window's colours; the window grows to hold every line of it.
    styleControl(m_fesReasonLabel, m_state.back, m_state.text);
    m_fesReasonLabel->setText(reason);
    // The bottom edge of the button rows; the label starts here.
    const int top = twipsToPixels(4320);
    const int margin = m_fesReasonLabel->margin();
    // The 100000-pixel height is effectively unbounded, so only the width, less both margins,
    // limits the wrapped lines.
    const QRect need = m_fesReasonLabel->fontMetrics().boundingRect(
        QRect(0, 0, width() - 2 * margin, 100000),
        static_cast<int>(m_fesReasonLabel->alignment()) | Qt::TextWordWrap, reason);
    // With the margin of 2 and text 30 pixels tall, the label is 30 + 4 + 2 = 36 pixels high.
    const int height = need.height() + 2 * margin + 2;
    m_fesReasonLabel->setGeometry(0, top, width(), height);
    m_fesReasonLabel->show();
    // The window grows downward by the label's height; its width is unchanged.
    setFixedSize(width(), top + height);
}

void ChartControlWindow::choose(ChartCommand command) {
    // Escape closes the dialog without reaching here, so m_command keeps its initial Back.
    m_command = command;
    accept();
}

} // namespace zephrune
