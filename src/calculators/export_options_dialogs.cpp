/*
 * Builds, fills and runs the five export choice dialogs from fixed caption and tooltip pairs
 * (French first, English second), choosing the layout by kind. The constructor's order matters: it
 * snapshots the anchoring options, builds the widgets, connects signals, colours and translates
 * them, and loads the stored choices last. The anchoring dialog writes each toggle straight into
 * the preferences through `writeAnchoringBox` and puts the snapshot back on a cancel. The other
 * kinds write only in `storeToState`, when Export is pressed. An event filter on every box, option
 * and the button handles Escape and Enter.
 */
#include "calculators/export_options_dialogs.h"

#include "data/app_state.h"
#include "platform/help_key.h"
#include "platform/help_topics.h"
#include "ui/captions.h"
#include "ui/controls.h"
#include "ui/text_pair.h"
#include "ui/window_look.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zephrune {

namespace {

// A check box: its caption and tooltip.
struct BoxText {
    TextPair caption;
    TextPair tip;
};

// A `&` before a letter makes that letter the control's Alt mnemonic in Qt captions.
constexpr TextPair kExport = {"&Exporter", "&Export"};
constexpr TextPair kExportTip = {"Cliquez sur cette commande pour démarrer l'exportation",
                                 "Click on this command to start the export"};
// Used by every kind but the daily graph, which takes `kTitleGraph`. The two titles differ only in
// their English text.
constexpr TextPair kTitleResults = {" Sélection des résultats à exporter",
                                    " Selected results to export"};
constexpr TextPair kTitleGraph = {" Sélection des résultats à exporter",
                                  " Selected results for export"};

// Shared by the graph and text dialogs as the tooltip of their first box, as `kMoonTip` is for the
// second.
constexpr TextPair kSunTip = {
    "Cochez cette option pour inclure les éphémérides du Soleil dans le document à exporter",
    "Check this option to include the ephemerides of the Sun in the document to export"};
constexpr TextPair kMoonTip = {
    "Cochez cette option pour inclure les éphémérides de la Lune dans le document à exporter",
    "Check this option to include the ephemerides of the Moon in the document to export"};
constexpr TextPair kSun = {"Ephémérides du &Soleil", "Ephemerides of the &Sun"};
constexpr TextPair kMoon = {"Ephémérides de la &Lune", "Ephemerides of the &Moon"};
// Caption of the third box of both the graph and text dialogs; each pairs it with its own tooltip.
constexpr TextPair kTideTable = {"&Annuaire des marées", "&Tide"};

// `SelectionExportMouillage`, boxes in the order of the layout: the calendar of events
// (`Check1`, `Check10`, `Check11`, `Check12`) then the overall results (`Check2` .. `Check9`);
// the option index of each is its place in this table.
struct AnchoringBox {
    // Only the digit of the object name `CheckN`; the option index is the entry's place in the
    // table, not this number.
    int number; // `CheckN`
    BoxText text;
};
// `buildUi` inserts the second heading before entry 4, so entries 0 to 3 fall under the calendar
// heading and entries 4 to 11 under the overall results.
const std::array<AnchoringBox, 12> kAnchoringBoxes = {{
    {1,
     {{"&Marée du jour", "&Tide table"},
      {"Cochez cette option pour inclure l'annuaire des marées dans le document à exporter",
       "Check this option to include the tide table in the document to export"}}},
    {10,
     {{"&Risques de talonnage", "&Risk of smelling the ground"},
      {"Cochez cette option pour inclure les occurrences du risque de talonnage dans le document "
       "à exporter",
       "Check this option to include any modifications of the risk of smelling ground in the "
       "document to export"}}},
    {11,
     {{"Ec&houages et déséchouages", "S&hip aground or afloat"},
      {"Cochez cette option pour inclure les heures d'échouage et de déséchouage dans le "
       "document à exporter",
       "Check this option to include the times when the ship is afloat or aground in the "
       "document to export"}}},
    {12,
     {{"&Fonds recouverts ou découverts", "Gr&ound dry or awash"},
      {"Cochez cette option pour inclure les heures où les fonds seront couverts ou découverts "
       "dans le document à exporter",
       "Check this option to include the times when ground is dry or awash in the document to "
       "export"}}},
    {2,
     {{"Profondeur minimale pour ne pas &talonner",
       "Minimum depth to avoid any risk of &smelling the ground"},
      {"Cochez cette option pour inclure la profondeur minimale requise pour ne pas risquer de "
       "talonner dans le document à exporter",
       "Check this option to include the minimum depth required to avoid any risk of smelling "
       "the ground in the document to export"}}},
    {3,
     {{"&Profondeur minimale pour ne pas échouer",
       "Minimum depth to avoid any risk of being a&ground"},
      {"Cochez cette option pour inclure la profondeur minimale requise pour ne pas échouer dans "
       "le document à exporter",
       "Check this option to include the minimum depth required to avoid any risk of being "
       "aground in the document to export"}}},
    {4,
     {{"Profondeur minimale pour &couvrir le fond",
       "Minimum depth to avoid any risk of being high and &dry"},
      {"Cochez cette option pour inclure la profondeur minimale requise pour que les fonds "
       "soient toujours recouverts dans le document à exporter",
       "Check this option to include the minimum depth required to avoid any risk of being high "
       "and dry in the document to export"}}},
    {5,
     {{"Profondeur m&inimale sur la période de calcul",
       "M&inimum depth throughout the calculation period"},
      {"Cochez cette option pour inclure la profondeur minimale qui sera observée dans le "
       "document à exporter",
       "Check this option to include the minimum depth observed throughout the calculation "
       "period in the document to export"}}},
    {6,
     {{"Profondeur m&aximale sur la période de calcul",
       "M&aximum depth throughout the calculation period"},
      {"Cochez cette option pour inclure la profondeur maximale qui sera observée dans le "
       "document à exporter",
       "Check this option to include the maximum depth observed throughout the calculation "
       "period in the document to export"}}},
    {7,
     {{"Prochaine m&odification du risque de talonnage",
       "&Next modification of the risk of smelling the ground"},
      {"Cochez cette option pour inclure la prochaine modification du risque de talonnage dans "
       "le document à exporter",
       "Check this option to include the next modification of the risk of smelling the ground "
       "in the document to export"}}},
    {8,
     {{"Prochain échouage ou &déséchouage", "Next time when the ship is a&float or aground"},
      {"Cochez cette option pour inclure le prochain échouage ou déséchouage dans le document à "
       "exporter",
       "Check this option to include the next time when the ship is afloat or aground in the "
       "document to export"}}},
    {9,
     {{"Prochain a&ssèchement ou recouvrement des fonds",
       "Next time when the ground is a&wash or dry"},
      {"Cochez cette option pour inclure le prochain recouvrement ou assèchement des fonds dans "
       "le document à exporter",
       "Check this option to include the next time when the ground is afloat or awash in the "
       "document to export"}}},
}};
// Texts of `Label1` and `Label2` of the anchoring dialog, set in `retranslate`.
constexpr TextPair kAnchoringLabel1 = {"Calendrier des évènements", "Calendar of events"};
constexpr TextPair kAnchoringLabel2 = {"Résultats globaux", "Overall Results"};

// `SelectionExportGraphique`.
constexpr TextPair kGraphLabel1 = {"Aspect du graphique", "Aspect of the graph"};
// `kLight` captions `Option1`, and `kNormal` captions `Option2`.
constexpr TextPair kGraphLabel2 = {"Options", "Options"};
constexpr TextPair kLight = {"Fond &Clair  (pour l'impression)",
                             "&Light background  (for printing)"};
constexpr TextPair kNormal = {"Fond &Normal (pour affichage)", "&Normal background (for display)"};
constexpr TextPair kLightTip = {
    "Les graphiques sont affichés sur fond clair (recommandé pour l'impression)",
    "The graphs are displayed on a light background (recommended for printing)"};
constexpr TextPair kNormalTip = {
    "Les graphiques exportés ont le même aspect que celui qui est affiché (recommandé pour la "
    "consultation à l'écran)",
    "The exported graphics look the same as that displayed (recommended for consultation on "
    "screen)"};
constexpr TextPair kGraphTideTip = {
    "Cochez cette option pour inclure la marée du jour dans le document à exporter",
    "Check this option to include the tide in the document to export"};

// `SelectionExportAnnuaire`.
constexpr TextPair kTextTideTip = {
    "Cochez cette option pour inclure l'annuaire des marées dans le document à exporter",
    "Check this option to include the tide in the document to export"};

// `SelectionExportSeuil`.
constexpr TextPair kSillTide = {"&Marées du jour", "&Daily tide"};
// The sill dialog's first box. The second box takes the gate or the sill texts below, depending on
// `m_sill`.
constexpr TextPair kSillTideTip = {
    "Cochez cette option pour inclure l'annuaire des marées dans le document à exporter",
    "Check this option to include the tide table in the document to export"};
constexpr TextPair kGateTimes = {"&Heures d'ouverture de la porte", "&Times when the gate is open"};
constexpr TextPair kSillTimes = {"&Heures de couverture du seuil", "&Times when the sill dries"};
constexpr TextPair kGateTimesTip = {
    "Cochez cette option pour inclure les moments où la porte sera ouverte ou fermée dans le "
    "document à exporter",
    "Check this option to include the times when the gate is open in the document to export"};
constexpr TextPair kSillTimesTip = {
    "Cochez cette option pour inclure les moments où le seuil sera couvert ou découvert dans le "
    "document à exporter",
    "Check this option to include the times when the sill dries in the document to export"};

// `SelectionExportHauteurs`.
constexpr TextPair kHeightsTide = {"&Marées du jour", "&Tide"};
// The heights dialog's second box has no tooltip; it is disabled and always ticked.
constexpr TextPair kHeightsWater = {"&Hauteurs d'eau", "&Water height"};
constexpr TextPair kHeightsTideTip = {
    "Cochez cette option pour inclure l'annuaire des marées dans le document à exporter",
    "Check this option to include the tide in the document to export"};

// Object name of the dialog itself. The empty string after the switch is reached only by a value
// outside the five kinds.
const char* objectNameOf(ExportChoiceKind kind) {
    switch (kind) {
    case ExportChoiceKind::Anchoring:
        return "SelectionExportMouillage";
    case ExportChoiceKind::DailyGraph:
        return "SelectionExportGraphique";
    case ExportChoiceKind::DailyText:
        return "SelectionExportAnnuaire";
    case ExportChoiceKind::Sill:
        return "SelectionExportSeuil";
    case ExportChoiceKind::Heights:
        return "SelectionExportHauteurs";
    }
    return "";
}

// Number of check boxes of each kind. `buildUi` reads it only for the text, sill and heights
// kinds, which give 3, 2 and 2 boxes; the anchoring and graph layouts count their own.
int boxCount(ExportChoiceKind kind) {
    switch (kind) {
    case ExportChoiceKind::Anchoring:
        return 12;
    case ExportChoiceKind::DailyGraph:
    case ExportChoiceKind::DailyText:
        return 3;
    case ExportChoiceKind::Sill:
    case ExportChoiceKind::Heights:
        return 2;
    }
    return 0;
}

} // namespace

// The graph and text dialogs share one help topic. Zero after the switch is reached only by a
// value outside the five kinds.
int ExportChoiceDialog::helpTopic(ExportChoiceKind kind) {
    switch (kind) {
    case ExportChoiceKind::Anchoring:
        return kHelpTopicAnchoring;
    case ExportChoiceKind::DailyGraph:
    case ExportChoiceKind::DailyText:
        return kHelpTopicDailyGraph;
    case ExportChoiceKind::Sill:
        return kHelpTopicSill;
    case ExportChoiceKind::Heights:
        return kHelpTopicWaterHeight;
    }
    return 0;
}

ExportChoiceDialog::ExportChoiceDialog(ExportChoiceKind kind, AppState& state, HelpService& help,
                                       QWidget* parent)
    : QDialog(parent), m_kind(kind), m_state(state) {
    // `objectNameOf` returns plain ASCII, so Latin-1 decoding gives the name unchanged.
    setObjectName(QString::fromLatin1(objectNameOf(kind)));
    // A tool window with only a title and a close box, so it has no minimise or maximise buttons.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    m_helpKey = new HelpKey(this, help, helpTopic(kind));
    // Taken before any box exists or can fire `toggled`, so it holds the options exactly as they
    // were when the dialog opened; `reject` restores them.
    m_anchoringSnapshot = m_state.preferences.anchoringExportOptions;
    buildUi();
    connectSignals();
    applyColours();
    retranslate();
    // Last, because it needs the boxes built and captioned. It also clears `m_confirmed`, so a
    // dialog that is shown again starts unconfirmed.
    loadFromState();
}

ExportChoiceDialog::~ExportChoiceDialog() = default;

// The outer layout holds the choice frame and, below it, the Export button. Labels, option buttons
// and boxes go into the frame's own layout, in the order they are created.
void ExportChoiceDialog::buildUi() {
    const QFont font = windowFont(8.25);
    auto* layout = new QVBoxLayout(this);
    // The dialog takes the size of its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_choiceFrame = new QFrame(this);
    m_choiceFrame->setObjectName(QStringLiteral("Frame1"));
    QFrame* frame = m_choiceFrame;
    auto* inner = new QVBoxLayout(frame);
    layout->addWidget(frame);

    // Headings use the same window font in bold.
    auto makeLabel = [&](const QString& name) {
        auto* label = new QLabel(frame);
        label->setObjectName(name);
        label->setFont(windowFont(8.25, true));
        inner->addWidget(label);
        return label;
    };
    // Boxes are appended to `m_boxes` in layout order, so a box's index is the index of its option
    // in the preferences arrays. The event filter lets Enter and Escape be handled on each box.
    auto makeBox = [&](int number) {
        auto* box = new QCheckBox(frame);
        box->setObjectName(QStringLiteral("Check%1").arg(number));
        box->setFont(font);
        box->installEventFilter(this);
        inner->addWidget(box);
        m_boxes.push_back(box);
        return box;
    };

    switch (m_kind) {
    case ExportChoiceKind::Anchoring:
        m_firstHeadingLabel = makeLabel(QStringLiteral("Label1"));
        for (std::size_t i = 0; i < kAnchoringBoxes.size(); ++i) {
            // The fifth table entry, `Check2`, is the first of the overall results, so `Label2`
            // goes just above it.
            if (i == 4) {
                m_secondHeadingLabel = makeLabel(QStringLiteral("Label2"));
            }
            makeBox(kAnchoringBoxes[i].number);
        }
        break;
    case ExportChoiceKind::DailyGraph:
        m_firstHeadingLabel = makeLabel(QStringLiteral("Label1"));
        // The normal option is created and added first, so it sits above the light one, while the
        // object names keep `Option1` for light and `Option2` for normal.
        m_normalOption = new QRadioButton(frame);
        m_normalOption->setObjectName(QStringLiteral("Option2"));
        m_lightOption = new QRadioButton(frame);
        m_lightOption->setObjectName(QStringLiteral("Option1"));
        for (QRadioButton* option : {m_normalOption, m_lightOption}) {
            option->setFont(font);
            option->installEventFilter(this);
            inner->addWidget(option);
        }
        m_secondHeadingLabel = makeLabel(QStringLiteral("Label2"));
        // `Check1` to `Check3`: sun, moon and tide, as `retranslate` captions them.
        for (int i = 1; i <= 3; ++i) {
            makeBox(i);
        }
        break;
    case ExportChoiceKind::DailyText:
    case ExportChoiceKind::Sill:
    case ExportChoiceKind::Heights:
        // One box per choice, `Check1` upward, with no headings.
        for (int i = 1; i <= boxCount(m_kind); ++i) {
            makeBox(i);
        }
        break;
    }

    m_exportButton = new QPushButton(this);
    m_exportButton->setObjectName(QStringLiteral("Command1"));
    m_exportButton->setFont(font);
    m_exportButton->installEventFilter(this);
    layout->addWidget(m_exportButton);
    // Enter pressed in a box never exports; on the focused Export button it does, as Space does.
    clearDefaultButtons(this);

    // `setTabOrder` chains each widget after the previous one. Tab from Export therefore reaches
    // `Check1`, then `Check10`, `Check11`, `Check12`, `Check2` and so on, in table order.
    if (m_kind == ExportChoiceKind::Anchoring) {
        // The button first, then the boxes in their order.
        QWidget* previous = m_exportButton;
        for (QCheckBox* box : m_boxes) {
            setTabOrder(previous, box);
            previous = box;
        }
    }
    if (m_kind == ExportChoiceKind::Heights) {
        // It is ticked by `loadFromState`, never stored by `storeToState`, and the event filter
        // toggles only enabled boxes, so it stays ticked.
        m_boxes[1]->setEnabled(false); // the heights are always exported
    }
}

// Only the anchoring boxes write on toggle; the index is captured by value, so each lambda keeps
// its own box. The other kinds read their boxes only in `storeToState`.
void ExportChoiceDialog::connectSignals() {
    connect(m_exportButton, &QPushButton::clicked, this, &ExportChoiceDialog::exportChoices);
    if (m_kind == ExportChoiceKind::Anchoring) {
        for (std::size_t i = 0; i < m_boxes.size(); ++i) {
            connect(m_boxes[i], &QCheckBox::toggled, this,
                    [this, i](bool checked) { writeAnchoringBox(i, checked); });
        }
    }
    // A click also gives the option keyboard focus, so the next key press reaches it and passes
    // through the event filter. The normal option exists whenever the light one does; both are
    // made only for the graph.
    if (m_lightOption != nullptr) {
        connect(m_lightOption, &QRadioButton::clicked, m_lightOption,
                [this] { m_lightOption->setFocus(Qt::MouseFocusReason); });
        connect(m_normalOption, &QRadioButton::clicked, m_normalOption,
                [this] { m_normalOption->setFocus(Qt::MouseFocusReason); });
    }
}

// Background and text colours come from the shared colour table. The heading labels and option
// buttons are null in some kinds and are skipped then.
void ExportChoiceDialog::applyColours() {
    const QColor background = toQColor(m_state.colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(m_state.colours[ColourEntry::Text]);
    styleControl(this, background, text);
    styleControl(m_choiceFrame, background, text);
    for (QLabel* label : {m_firstHeadingLabel, m_secondHeadingLabel}) {
        if (label != nullptr) {
            styleControl(label, background, text);
        }
    }
    for (QCheckBox* box : m_boxes) {
        styleControl(box, background, text);
    }
    for (QRadioButton* option : {m_lightOption, m_normalOption}) {
        if (option != nullptr) {
            styleControl(option, background, text);
        }
    }
    // The Export button is painted separately and also receives the night vision setting.
    paintCommand(m_exportButton, background, text, m_state.preferences.nightVision());
}

// Re-captions at once so the second sill box switches between its gate and sill texts.
void ExportChoiceDialog::setSillStyle(bool sill) {
    m_sill = sill;
    retranslate();
}

void ExportChoiceDialog::retranslate() {
    const Language language = m_state.language;
    const ToolTipSetter showTip(language, m_state.preferences.toolTipsOn);
    // A null tip clears any tooltip; only the heights dialog's water box uses this.
    auto set = [&](QAbstractButton* button, const TextPair& caption, const TextPair* tip) {
        button->setText(caption.in(language));
        if (tip != nullptr) {
            showTip(button, *tip);
        } else {
            button->setToolTip(QString());
        }
    };
    setWindowTitle(
        (m_kind == ExportChoiceKind::DailyGraph ? kTitleGraph : kTitleResults).in(language));
    // The dialog is as wide as its title needs.
    const QMargins margins = layout()->contentsMargins();
    // The frame's minimum width is the title bar's width less the layout's side margins, so the
    // fixed-size dialog is never narrower than its title needs.
    m_choiceFrame->setMinimumWidth(titleBarWidth(*this) - margins.left() - margins.right());
    set(m_exportButton, kExport, &kExportTip);

    switch (m_kind) {
    case ExportChoiceKind::Anchoring:
        m_firstHeadingLabel->setText(kAnchoringLabel1.in(language));
        m_secondHeadingLabel->setText(kAnchoringLabel2.in(language));
        // Table index `i` gives both the caption and the tooltip of box `i`, matching the order in
        // which `buildUi` created the boxes.
        for (std::size_t i = 0; i < m_boxes.size(); ++i) {
            set(m_boxes[i], kAnchoringBoxes[i].text.caption, &kAnchoringBoxes[i].text.tip);
        }
        break;
    case ExportChoiceKind::DailyGraph:
        m_firstHeadingLabel->setText(kGraphLabel1.in(language));
        m_secondHeadingLabel->setText(kGraphLabel2.in(language));
        set(m_lightOption, kLight, &kLightTip);
        set(m_normalOption, kNormal, &kNormalTip);
        set(m_boxes[0], kSun, &kSunTip);
        set(m_boxes[1], kMoon, &kMoonTip);
        set(m_boxes[2], kTideTable, &kGraphTideTip);
        break;
    case ExportChoiceKind::DailyText:
        set(m_boxes[0], kSun, &kSunTip);
        set(m_boxes[1], kMoon, &kMoonTip);
        set(m_boxes[2], kTideTable, &kTextTideTip);
        break;
    case ExportChoiceKind::Sill:
        set(m_boxes[0], kSillTide, &kSillTideTip);
        set(m_boxes[1], m_sill ? kSillTimes : kGateTimes, m_sill ? &kSillTimesTip : &kGateTimesTip);
        break;
    case ExportChoiceKind::Heights:
        set(m_boxes[0], kHeightsTide, &kHeightsTideTip);
        set(m_boxes[1], kHeightsWater, nullptr);
        break;
    }
}

// While filling, `m_filling` makes `writeAnchoringBox` return early, and `tick` also blocks
// `toggled`. Loading the stored ticks therefore writes nothing back. Each kind keeps its own
// encoding: any nonzero anchoring option is ticked, graph options are ticked only when they are
// -1, and text and sill options are booleans.
void ExportChoiceDialog::loadFromState() {
    m_filling = true;
    const PreferencesState& p = m_state.preferences;
    auto tick = [](QCheckBox* box, bool on) {
        const QSignalBlocker block(box);
        box->setChecked(on);
    };
    switch (m_kind) {
    case ExportChoiceKind::Anchoring:
        for (std::size_t i = 0; i < m_boxes.size(); ++i) {
            tick(m_boxes[i], p.anchoringExportOptions[i] != 0);
        }
        break;
    case ExportChoiceKind::DailyGraph:
        for (std::size_t i = 0; i < 3; ++i) {
            tick(m_boxes[i], p.dailyGraphExportOptions[i] == -1);
        }
        (p.dailyGraphExportOptions[3] == -1 ? m_lightOption : m_normalOption)->setChecked(true);
        break;
    case ExportChoiceKind::DailyText:
        for (std::size_t i = 0; i < 3; ++i) {
            tick(m_boxes[i], p.dailyTextExportOptions[i]);
        }
        break;
    case ExportChoiceKind::Sill:
        for (std::size_t i = 0; i < 2; ++i) {
            tick(m_boxes[i], p.sillExportOptions[i]);
        }
        break;
    case ExportChoiceKind::Heights:
        tick(m_boxes[0], p.heightExportWithExtremes);
        // The water box is always ticked, whatever the preferences hold.
        tick(m_boxes[1], true);
        break;
    }
    m_confirmed = false;
    m_filling = false;
}

// Stores 1 or 0 in the option at the box's table index; for example, ticking `Check10`, entry 1,
// sets option 1 to 1.
void ExportChoiceDialog::writeAnchoringBox(std::size_t box, bool checked) {
    if (m_filling) {
        return;
    }
    m_state.preferences.anchoringExportOptions[box] = checked ? 1 : 0;
}

// Writes the same encodings that `loadFromState` reads: -1 or 0 for the graph, booleans for the
// text and sill dialogs. The heights dialog stores only its first box, because its second is
// fixed.
void ExportChoiceDialog::storeToState() {
    PreferencesState& p = m_state.preferences;
    switch (m_kind) {
    case ExportChoiceKind::Anchoring:
        break; // written box by box
    case ExportChoiceKind::DailyGraph:
        for (std::size_t i = 0; i < 3; ++i) {
            p.dailyGraphExportOptions[i] = m_boxes[i]->isChecked() ? -1 : 0;
        }
        p.dailyGraphExportOptions[3] = m_lightOption->isChecked() ? -1 : 0;
        break;
    case ExportChoiceKind::DailyText:
        for (std::size_t i = 0; i < 3; ++i) {
            p.dailyTextExportOptions[i] = m_boxes[i]->isChecked();
        }
        break;
    case ExportChoiceKind::Sill:
        for (std::size_t i = 0; i < 2; ++i) {
            p.sillExportOptions[i] = m_boxes[i]->isChecked();
        }
        break;
    case ExportChoiceKind::Heights:
        p.heightExportWithExtremes = m_boxes[0]->isChecked();
        break;
    }
}

// The choices go into memory before the file is saved. `m_confirmed` is set before `accept`, which
// does not pass through `reject`, so the anchoring snapshot is not restored.
void ExportChoiceDialog::exportChoices() {
    storeToState();
    // A file that cannot be written keeps its old content; the export runs with the choices in
    // memory.
    static_cast<void>(storePreferences(m_state));
    m_confirmed = true;
    accept();
}

// Reached from Escape through the event filter and from the close box, which Qt routes to
// `reject`. The anchoring snapshot is restored only when Export was not pressed.
void ExportChoiceDialog::reject() {
    if (m_kind == ExportChoiceKind::Anchoring && !m_confirmed) {
        // Only the dialog's own options go back; the rest of the settings in memory, which other
        // windows may have changed, stays as it is.
        m_state.preferences.anchoringExportOptions = m_anchoringSnapshot;
    }
    m_confirmed = false;
    QDialog::reject();
}

// Escape on any filtered child closes the dialog as a cancel. Enter or Return is swallowed
// everywhere except on the Export button, where Qt's button handling clicks it. On an enabled box
// outside the anchoring dialog it toggles that box first; on the graph's options it does nothing.
bool ExportChoiceDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            watched != m_exportButton) {
            auto* box = qobject_cast<QCheckBox*>(watched);
            if (box != nullptr && m_kind != ExportChoiceKind::Anchoring && box->isEnabled()) {
                box->toggle();
            }
            return true; // Enter in a box never exports
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zephrune
