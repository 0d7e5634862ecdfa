/*
 * Builds and runs the modal dialog that lets the user switch between single-page and manual
 * recto-verso printing. The constructor names the window after its use, makes the help key, builds
 * fixed twips-sized controls, wires the two choice buttons to `choose` and the help button to the
 * help key, then fills in texts and colours. `showEvent` refreshes them and focuses the button of
 * the mode in force. A click stores the choice and accepts; any other close leaves `m_choice`
 * empty, and `chooseManualDuplex` hands that result back to its caller.
 */
#include "tables/manual_duplex_window.h"

#include "data/app_state.h"
#include "platform/help_key.h"
#include "platform/help_topics.h"
#include "ui/controls.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/window_look.h"

#include <QLabel>
#include <QPushButton>

namespace zephrune {

namespace {
namespace manual_duplex_window {

constexpr TextPair kTitle = {" Choix de L'impression recto verso", " Recto/Verso Printing"};
constexpr TextPair kSinglePageCommand = {"Impression &Simple page", "&Single page printing"};
constexpr TextPair kDuplexCommand = {"Impression &Recto verso", "&Recto/verso printing"};
constexpr TextPair kHelp = {"Ai&de", "&Help"};
constexpr TextPair kSingle = {"Mode d'impression en cours : Impression simple page.",
                              "Current setting : Single page printing."};
constexpr TextPair kDuplex = {"Mode d'impression en cours : Impression recto verso.",
                              "Current setting : Recto/verso printing."};
constexpr TextPair kTipSinglePage = {"Cliquez ici pour passer en impression simple page",
                                     "Click here to set printing to single page"};
constexpr TextPair kTipDuplex = {"Cliquer ici pour passer en impression recto verso",
                                 "Click here to set printing to recto/verso"};

} // namespace manual_duplex_window
} // namespace

ManualDuplexWindow::ManualDuplexWindow(AppState& state, WindowServices services, Use use,
                                       bool manualDuplex, QWidget* parent)
    : QDialog(parent), m_state(state), m_services(std::move(services)), m_use(use),
      m_current(manualDuplex) {
    // The object name tells the first set-up use from the menu use; it is set before any control
    // is built.
    setObjectName(use == Use::FirstSetUp ? QStringLiteral("PageRectoVersoInitiale")
                                         : QStringLiteral("PageRectoVerso"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // Made before the connections below, which need a non-null `m_helpKey`; `helpTopic()` can
    // already be read because `m_use` is set in the initialiser list.
    m_helpKey = new HelpKey(this, m_services.help, helpTopic());
    buildUi();
    connect(m_singlePageButton, &QPushButton::clicked, this, [this] { choose(false); });
    connect(m_duplexButton, &QPushButton::clicked, this, [this] { choose(true); });
    connect(m_helpButton, &QPushButton::clicked, m_helpKey, &HelpKey::trigger);
    // Must follow `buildUi`: it writes into the label and buttons that `buildUi` creates.
    retranslate();
}

ManualDuplexWindow::~ManualDuplexWindow() = default;

int ManualDuplexWindow::helpTopic() const {
    return m_use == Use::FirstSetUp ? kHelpTopicFirstDuplex : kHelpTopicManualDuplex;
}

void ManualDuplexWindow::buildUi() {
    // Sizes and positions are given in twips and converted by `twipsRect`, so the 5600 by 1900
    // twips window keeps its proportions at any screen resolution.
    setFixedSize(twipsRect(0, 0, 5600, 1900).size());
    m_currentModeLabel = addLabel(this, QStringLiteral("Label1"), twipsRect(120, 120, 5360, 495));
    m_currentModeLabel->setAlignment(Qt::AlignCenter);
    m_currentModeLabel->setWordWrap(true);
    m_singlePageButton =
        addCommand(this, QStringLiteral("Command1"), twipsRect(120, 780, 2640, 435));
    m_duplexButton = addCommand(this, QStringLiteral("Command2"), twipsRect(2840, 780, 2640, 435));
    m_helpButton =
        addCommand(this, QStringLiteral("CommandHelp"), twipsRect(1960, 1320, 1680, 435));
}

void ManualDuplexWindow::retranslate() {
    const Language language = m_state.language;
    setWindowTitle(manual_duplex_window::kTitle.in(language));
    m_singlePageButton->setText(manual_duplex_window::kSinglePageCommand.in(language));
    m_duplexButton->setText(manual_duplex_window::kDuplexCommand.in(language));
    m_helpButton->setText(manual_duplex_window::kHelp.in(language));
    // The label shows the mode passed in (`m_current`), not the choice being made, which only
    // exists once a button is clicked.
    m_currentModeLabel->setText(
        (m_current ? manual_duplex_window::kDuplex : manual_duplex_window::kSingle).in(language));
    const ToolTipSetter tip(language, m_state.preferences.toolTipsOn);
    tip(m_singlePageButton, manual_duplex_window::kTipSinglePage);
    tip(m_duplexButton, manual_duplex_window::kTipDuplex);
    applyColours();
}

void ManualDuplexWindow::applyColours() {
    paintDialog(this, m_state.colours);
}

void ManualDuplexWindow::showEvent(QShowEvent* event) {
    // Run again at each showing, so a language, tooltip or colour change made since construction
    // shows up.
    retranslate();
    (m_current ? m_duplexButton : m_singlePageButton)->setFocus();
    QDialog::showEvent(event);
}

void ManualDuplexWindow::choose(bool manualDuplex) {
    // Stored before `accept()`, so `choice()` already holds it when the modal run returns.
    m_choice = manualDuplex;
    accept();
}

std::optional<bool> chooseManualDuplex(AppState& state, const WindowServices& services,
                                       ManualDuplexWindow::Use use, bool manualDuplex,
                                       QWidget* owner) {
    // The window lives on the stack; its choice is read after `services.run` returns and before it
    // is destroyed.
    ManualDuplexWindow window(state, services, use, manualDuplex, owner);
    services.run(window);
    return window.choice();
}

} // namespace zephrune
