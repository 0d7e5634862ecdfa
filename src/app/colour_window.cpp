/*
 * Lets the user pick the colours of the eight port kinds, the map background and the shoreline,
 * each shown in a clickable box beside its label. A click or Enter on a box posts a choice request
 * that runs once the event handler has returned; the window then opens the colour chooser on that
 * box and writes the result back into the box only. Ok copies every box into the preferences and
 * Reset copies the default colours there; both rebuild the program's colour table, save the
 * preferences and close the window. The constructor's order matters: the widgets must exist before
 * signals are connected, texts set and colours loaded.
 */
#include "app/colour_window.h"

#include "app/main_window_texts.h"
#include "data/app_state.h"
#include "platform/colour_chooser.h"
#include "ui/controls.h"
#include "ui/run_after_event.h"
#include "ui/twips.h"
#include "ui/window_look.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zephrune {

namespace {

// Object names, label text and tooltip of one colour box; the entry's place in `kBoxTexts` is the
// box's index everywhere in the window.
struct BoxText {
    const char* boxName;
    const char* labelName;
    TextPair label;
    TextPair tip;
};

// Index order is the boxes' order: 0 to 7 the port colours, main then subordinate of each
// database, 8 the map background and 9 the shoreline. `addRows`, `retranslate`, `loadFromState`
// and `storeToState` all rely on this order, and entries 6 and 7 are the boxes hidden without the
// fourth database.
const std::array<BoxText, 10> kBoxTexts = {{
    {"Picture1(0)",
     "Label1",
     {"Ports principaux Zephrune", "Main stations Zephrune"},
     {"Cliquez ici pour modifier la couleur des ports principaux issus de la base de donnée de "
      "Zephrune",
      "Click here to change the color of the main stations stored in the Zephrune database"}},
    {"Picture1(1)",
     "Label2",
     {"Ports rattachés Zephrune", "Subordinate stations Zephrune"},
     {"Cliquez ici pour modifier la couleur des ports rattachés issus de la base de donnée de "
      "Zephrune",
      "Click here to change the color of the subordinate stations stored in the Zephrune "
      "database"}},
    {"Picture1(2)",
     "Label3",
     {"Ports principaux Wxtide32", "Main stations Wxtide32"},
     {"Cliquez ici pour modifier la couleur des ports principaux issus de la base de donnée de "
      "Wxtide32",
      "Click here to change the color of the main stations stored in the Wxtide32 database"}},
    {"Picture1(3)",
     "Label4",
     {"Ports rattachés Wxtide32", "Subordinate stations Wxtide32"},
     {"Cliquez ici pour modifier la couleur des ports rattachés issus de la base de donnée de "
      "Wxtide32",
      "Click here to change the color of the subordinate stations stored in the Wxtide32 "
      "database"}},
    {"Picture1(4)",
     "Label5",
     {"Ports principaux base de données personnelle", "Main stations owner's data base"},
     {"Cliquez ici pour modifier la couleur des ports principaux issus de la base de donnée "
      "personnelle",
      "Click here to change the color of the main stations stored in the owner's database"}},
    {"Picture1(5)",
     "Label6",
     {"Ports rattachés base de données personnelle", "Subordinate stations owner's data base"},
     {"Cliquez ici pour modifier la couleur des ports rattachés issus de la base de donnée "
      "personnelle",
      "Click here to change the color of the subordinate stations stored in the owner's "
      "database"}},
    {"Picture1(6)",
     "Label11",
     {"Ports principaux Oremill", "Main stations Oremill"},
     {"Cliquez ici pour modifier la couleur des ports principaux issus de la base de donnée "
      "Oremill",
      "Click here to change the color of the main stations stored in the Oremill database"}},
    {"Picture1(7)",
     "Label12",
     {"Ports rattachés Oremill", "Subordinate stations Oremill"},
     {"Cliquez ici pour modifier la couleur des ports rattachés issus de la base de donnée "
      "Oremill",
      "Click here to change the color of the subordinate stations stored in the Oremill "
      "database"}},
    {"Picture2",
     "Label7",
     {"Fond de la carte", "Backcolor"},
     {"Cliquez ici pour modifier la couleur du fond de la carte",
      "Click here to change the backcolor of the map"}},
    {"Picture3",
     "Label8",
     {"Trait de côte", "Shoreline"},
     {"Cliquez ici pour modifier la couleur du trait de côte",
      "Click here to change the color of the shoreline"}},
}};

} // namespace

// ---- Colour box --------------------------------------------------------------------------------

ColourBox::ColourBox(QWidget* parent) : QFrame(parent), m_choice(new RunAfterEvent(this)) {
    // 495 by 255 twips, the size the grid spacing in `addRows` is worked out from.
    setFixedSize(twipsRect(0, 0, 495, 255).size());
    // Strong focus lets Tab reach each box so that Enter can open the chooser.
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Plain);
    // The box shows its colour through the palette's window role, which `setColour` changes, so
    // the background must be filled.
    setAutoFillBackground(true);
}

void ColourBox::setColour(Colour colour) {
    m_colour = colour;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, toQColor(colour));
    setPalette(palette);
}

// The request is emitted only after the press handler has returned, so the modal chooser never
// runs inside the mouse event.
void ColourBox::mousePressEvent(QMouseEvent* event) {
    QFrame::mousePressEvent(event);
    m_choice->post([this] { emit chooseRequested(); });
}

// Return and Enter are taken here and not passed on; every other key goes to `QFrame`.
void ColourBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        m_choice->post([this] { emit chooseRequested(); });
        return;
    }
    QFrame::keyPressEvent(event); // Escape goes on to the window
}

// True while a posted choice request has not run yet.
bool ColourBox::choicePending() const {
    return m_choice->pending();
}

void ColourBox::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    // A raised frame marks the box that has focus; `focusOutEvent` sets it back to plain.
    setFrameShadow(QFrame::Raised);
}

void ColourBox::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    setFrameShadow(QFrame::Plain);
}

// ---- Window ------------------------------------------------------------------------------------

ColoursWindow::ColoursWindow(AppState& state, ColourChooser& chooser, bool fourthDatabaseShown,
                             QWidget* parent)
    : QDialog(parent), m_state(state), m_chooser(chooser),
      m_fourthDatabaseShown(fourthDatabaseShown) {
    // The widgets must exist before they are connected and given texts and colours.
    buildUi();
    connectSignals();
    retranslate();
    loadFromState();
}

void ColoursWindow::buildUi() {
    setObjectName(QStringLiteral("Colors"));
    setModal(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    setFont(font);
    QFont title = font;
    title.setBold(true);

    const auto frame = [this](const char* name) {
        auto* f = new QFrame(this);
        f->setObjectName(QString::fromLatin1(name));
        f->setFrameShape(QFrame::StyledPanel);
        return f;
    };
    // Row 0 holds the heading across both columns; box `first` goes in row 1, with its label in
    // column 0 and the box in column 1. For the map frame (8 to 9), box 8 lands in row 1 and box 9
    // in row 2.
    const auto addRows = [this](QFrame* parent, QLabel* heading, int first, int last) {
        auto* grid = new QGridLayout(parent);
        // 105 twips of spacing, so that boxes 255 twips high stand 360 twips apart.
        grid->setVerticalSpacing(twipsToPixels(360 - 255));
        grid->addWidget(heading, 0, 0, 1, 2);
        for (int i = first; i <= last; ++i) {
            const auto index = static_cast<std::size_t>(i);
            auto* label = new QLabel(parent);
            label->setObjectName(QString::fromLatin1(kBoxTexts[index].labelName));
            auto* box = new ColourBox(parent);
            box->setObjectName(QString::fromLatin1(kBoxTexts[index].boxName));
            grid->addWidget(label, i - first + 1, 0);
            grid->addWidget(box, i - first + 1, 1);
            m_boxLabels[index] = label;
            m_boxes[index] = box;
        }
    };

    QFrame* stationFrame = frame("Frame1");
    m_stationColoursLabel = new QLabel(stationFrame);
    m_stationColoursLabel->setObjectName(QStringLiteral("Label9"));
    QFont stationTitleFont = title;
    stationTitleFont.setPointSizeF(9.75);
    m_stationColoursLabel->setFont(stationTitleFont);
    m_stationColoursLabel->setAlignment(Qt::AlignHCenter);
    addRows(stationFrame, m_stationColoursLabel, 0, 7);

    QFrame* mapFrame = frame("Frame2");
    m_mapColoursLabel = new QLabel(mapFrame);
    m_mapColoursLabel->setObjectName(QStringLiteral("Label10"));
    m_mapColoursLabel->setFont(title);
    m_mapColoursLabel->setAlignment(Qt::AlignHCenter);
    addRows(mapFrame, m_mapColoursLabel, 8, 9);

    QFrame* buttonFrame = frame("Frame3");
    auto* buttons = new QHBoxLayout(buttonFrame);
    m_applyButton = new QPushButton(buttonFrame);
    m_applyButton->setObjectName(QStringLiteral("Command1"));
    m_defaultsButton = new QPushButton(buttonFrame);
    m_defaultsButton->setObjectName(QStringLiteral("Command3"));
    m_backButton = new QPushButton(buttonFrame);
    m_backButton->setObjectName(QStringLiteral("Command2"));
    buttons->addWidget(m_applyButton);
    buttons->addWidget(m_defaultsButton);
    buttons->addWidget(m_backButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stationFrame);
    layout->addWidget(mapFrame);
    layout->addWidget(buttonFrame);

    // The Oremill rows (boxes 6 and 7) show only with the fourth database; the fixed height drops
    // by 720 twips, two rows of 360, when they are hidden.
    for (int i : {6, 7}) {
        m_boxes[static_cast<std::size_t>(i)]->setVisible(m_fourthDatabaseShown);
        m_boxLabels[static_cast<std::size_t>(i)]->setVisible(m_fourthDatabaseShown);
    }
    setFixedHeight(twipsToPixels(m_fourthDatabaseShown ? 6300 : 5580) - 30);
    clearDefaultButtons(this);
    const QColor window = toQColor(m_state.colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(m_state.colours[ColourEntry::Text]);
    paintControl(this, window, text);
    // Colour boxes are left out so that this painting does not cover the colour each box shows
    // through its own palette.
    for (QWidget* w : findChildren<QFrame*>()) {
        if (qobject_cast<ColourBox*>(w) == nullptr) {
            paintControl(w, window, text);
        }
    }
    for (QWidget* w : findChildren<QLabel*>()) {
        paintControl(w, window, text);
    }
    // Buttons are painted separately, as they are neither frames nor labels.
    for (QPushButton* b : {m_applyButton, m_backButton, m_defaultsButton}) {
        paintControl(b, window, text);
    }
}

void ColoursWindow::connectSignals() {
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        // `i` is captured by value so that each box reports its own index to `choose`.
        connect(m_boxes[i], &ColourBox::chooseRequested, this,
                [this, i] { choose(static_cast<int>(i)); });
    }
    connect(m_applyButton, &QPushButton::clicked, this, &ColoursWindow::apply);
    connect(m_defaultsButton, &QPushButton::clicked, this, &ColoursWindow::restoreDefaults);
    // Cancel closes the window without touching the preferences, so box changes made so far are
    // dropped.
    connect(m_backButton, &QPushButton::clicked, this, &QDialog::reject);
}

void ColoursWindow::retranslate() {
    const Language language = m_state.language;
    const bool fr = language == Language::French;
    setWindowTitle(fr ? QStringLiteral(" Palette de couleurs") : QStringLiteral(" Color Palette"));
    m_stationColoursLabel->setText(fr ? QStringLiteral("Couleur des ports")
                                      : QStringLiteral("Stations Colors"));
    m_mapColoursLabel->setText(fr ? QStringLiteral("Couleur de la carte")
                                  : QStringLiteral("Map Colors"));
    // The setter sets each tip in the current language and honours the tooltip option.
    const ToolTipSetter tip(language, m_state.preferences.toolTipsOn);
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxLabels[i]->setText(kBoxTexts[i].label.in(language));
        tip(m_boxes[i], kBoxTexts[i].tip);
    }
    m_applyButton->setText(fr ? QStringLiteral("&Appliquer") : QStringLiteral("&Ok"));
    m_backButton->setText(fr ? QStringLiteral("&Retour") : QStringLiteral("&Cancel"));
    m_defaultsButton->setText(fr ? QStringLiteral("&Valeurs par défaut")
                                 : QStringLiteral("&Reset to default"));
    tip(m_applyButton, {"Appliquer les nouveaux paramètres", "Apply the new settings"});
    tip(m_backButton, {"Conserver les anciens paramètres", "Keep the current settings"});
    tip(m_defaultsButton, {"Restaurer les valeurs par défaut", "Reset to default settings"});
}

void ColoursWindow::loadFromState() {
    // The colours the user chose, which the night scheme shows changed in the table.
    const PreferencesState& preferences = m_state.preferences;
    // Boxes 0 onward take the port colours, as many as `portColours` holds; boxes 8 and 9 are set
    // apart below.
    for (std::size_t i = 0; i < preferences.portColours.size(); ++i) {
        m_boxes[i]->setColour(preferences.portColours[i]);
    }
    m_boxes[8]->setColour(preferences.mapBackgroundColour);
    m_boxes[9]->setColour(preferences.shorelineColour);
}

// The chooser starts from the box's present colour, and its answer changes only the box; nothing
// reaches the preferences until Ok.
void ColoursWindow::choose(int index) {
    ColourBox* target = box(index);
    const QColor chosen = m_chooser.chooseColour(this, toQColor(target->colour()));
    target->setColour(fromQColor(chosen));
}

// The preferences are written first, then the colour table is rebuilt from them, and only then are
// they saved; whether the save worked is kept in `m_saved`.
void ColoursWindow::storeToState(const std::array<Colour, 10>& boxColours) {
    PreferencesState& preferences = m_state.preferences;
    for (std::size_t i = 0; i < preferences.portColours.size(); ++i) {
        preferences.portColours[i] = boxColours[i];
    }
    preferences.mapBackgroundColour = boxColours[8];
    preferences.shorelineColour = boxColours[9];
    applyUserColours(m_state.colours, preferences);
    m_saved = storePreferences(m_state);
}

void ColoursWindow::apply() {
    // All ten boxes are read, the hidden Oremill ones too; they still hold the colours loaded from
    // the preferences, so hiding them leaves those colours unchanged.
    std::array<Colour, 10> colours{};
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        colours[i] = m_boxes[i]->colour();
    }
    storeToState(colours);
    accept();
}

void ColoursWindow::restoreDefaults() {
    // The boxes are not read: the default colours go straight to the preferences and the window
    // closes.
    storeToState(kDefaultColours);
    accept();
}

void ColoursWindow::changeEvent(QEvent* event) {
    // Texts and tooltips follow a language change while the window is open.
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QDialog::changeEvent(event);
}

} // namespace zephrune
