/*
 * Runs the first wizard page: the dialog asks for the atlas name, then reveals the port list and,
 * on Next, validates both before handing over to step 2. The constructor builds hidden controls
 * and fills the port list; activate() must run at each showing to preselect a port from the
 * session or the active port, and to reveal the fields. next() chains the name check, the port
 * load, the write of the port's constants to the work file and the tide-form judgement, stopping
 * at the first failure with a message from tell(). Keys only post their work through m_keyAction,
 * and closeEvent() asks before closing unless the session's step shows the wizard has already
 * moved on or ended.
 */
#include "streams/atlas_wizard_step1.h"

#include "data/app_state.h"
#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "data/atlas_names.h"
#include "data/port_database.h"
#include "engine/atlas_situations.h"
#include "platform/help_key.h"
#include "platform/message_service.h"
#include "streams/atlas_name_messages.h"
#include "streams/atlas_wizard_session.h"
#include "streams/atlas_wizard_texts.h"
#include "ui/controls.h"
#include "ui/file_refusal.h"
#include "ui/run_after_event.h"
#include "ui/shown_inputs.h"
#include "ui/twips.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zephrune {

namespace {
namespace atlas_wizard_step1 {

// Each pair holds the French text first and the English text second; .in() picks one for the
// current language.
constexpr TextPair kStepTitle = {
    "Première étape : Définition du nom de la zone et du port de référence",
    "First step : Naming the atlas and reference station selection"};
constexpr TextPair kNameHint = {"Entrez ici le nom de la zone cartographiée",
                                "Enter here the name of the charted area"};
constexpr TextPair kPortHint = {"Sélectionnez ci-dessous le port de référence pour la zone",
                                "Select here the reference station"};
constexpr TextPair kTipPortBox = {
    "Saisissez ici le nom du port de référence pour l'atlas de courants",
    "Select here the reference station for the tide stream atlas"};
constexpr TextPair kTipNext = {"Cliquez ici pour valider les saisies et poursuivre la procédure",
                               "Save the entries and continue the procedure"};
constexpr TextPair kTipCancel = {"Cliquez ici pour annuler la procédure", "Cancel the procedure"};
constexpr TextPair kTipNameField = {
    "Entrez ici la description de la zone couverte par l'atlas de courant",
    "Enter here a brief description of the area covered by the atlas"};

// This is the title for the tide-form messages; tell() replaces it only for the missing port, the
// refusal at the end and the storage error.
constexpr TextPair kIncoherentTitle = {"Saisie incohérente !", "Incorrect data entry !"};
// Messages 6 to 10; %1 is the port.
constexpr TextPair kNoPort = {"Veuillez sélectionner le port de référence ! ",
                              "Please select the reference station ! "};
constexpr TextPair kNoTide = {
    "Le marnage est nul à %1. Ce port ne peut donc servir de référence pour l'édition de cartes "
    "de courant de marée.\n\nVeuillez sélectionner un port de référence plus approprié.",
    "There is no tide in %1. This station cannot be a reference for editing tidal stream "
    "charts.\n\nPlease select a more appropriate station."};
constexpr TextPair kNoSemidiurnal = {
    "As2 et Am2, les amplitudes des principales constantes semi diurnes, sont données comme "
    "nulle pour %1. Il est donc impossible d'utiliser ce port comme référence pour l'édition de "
    "cartes de courant de marée.\n\nVeuillez sélectionner un port de référence plus approprié.",
    "As2 and Am2 are the main semi-diurnal components amplitudes. They are given as equal to zero "
    "in %1. Therefore, this station cannot be chosen as reference station for a tidal stream "
    "atlas.\n\nPlease select a more appropriate reference station."};
constexpr TextPair kMixedSemidiurnal = {
    "La marée à %1 est de type semi-diurne à inégalités diurnes. Il est donc incertain "
    "d'utiliser ce port comme référence pour l'édition de cartes de courant de marée.\n\n"
    "Voulez-vous quand même poursuivre l'opération en cours ?",
    "The tide in %1 is mixed-semidiurnal. In that case it can be difficult to estimate the "
    "tidal stream strength.\n\nDo you want to proceed anyway ?"};
constexpr TextPair kMixedDiurnal = {
    "La marée à %1 est de type mixte. Il est donc impossible d'utiliser ce port comme référence "
    "pour l'édition de cartes de courant de marée.\n\n"
    "Veuillez sélectionner un port de référence plus approprié.",
    "The tide in %1 is mixed-diurnal. Therefore, this station cannot be chosen as reference "
    "station in a tidal stream atlas.\n\nPlease select a more appropriate station."};
constexpr TextPair kNotStored = {
    "Erreur dans la définition du chemin d'accès !\n\n"
    "Vérifiez que votre lecteur n'est pas plein ou protégé en écriture.",
    "Path/File access error !\n\nMake sure that the drive is not full or write-protected."};
// These questions are used by closeEvent, while abandon() takes its question from abandonQuestion.
constexpr TextPair kCloseNew = {
    "Voulez-vous interrompre l'enregistrement de l'atlas de courant ? \n\n"
    "Toutes les données saisies seront effacées.",
    "Do you want to cancel the creation of a new tidal stream atlas ? \n\n"
    "All the entries will be erased."};
constexpr TextPair kCloseEdit = {
    "Voulez-vous interrompre l'édition de l'atlas de courant ? \n\n"
    "Toutes les données saisies seront effacées.",
    "Do you want to cancel edition of a tidal stream atlas ? \n\nAll the entries will be erased."};

// The values follow the message numbers of the comment above and continue past 10: NotStored is 11
// and RefusedAtTheEnd is 12.
enum Message {
    NoPort = 6,
    NoTide,
    NoSemidiurnal,
    MixedSemidiurnal,
    MixedDiurnal,
    NotStored,
    RefusedAtTheEnd
};

// Copies the port's zones, its table and both sets of corrections into the record that next()
// writes to the work file, with the port name trimmed.
ReferencePortConstants constantsOf(const PortData& port) {
    ReferencePortConstants constants;
    constants.constituentZone = port.constituentZone;
    constants.standardZone = port.standardZone;
    constants.displayZone = port.displayZone;
    constants.tenTable = port.tenTable;
    constants.portName = QString::fromStdString(port.name).trimmed();
    constants.foreignCorrections = port.foreign;
    constants.frenchCorrections = port.french;
    return constants;
}

} // namespace atlas_wizard_step1
} // namespace

// Members are initialised in declaration order; m_follower comes last, so m_shown, which
// followProgram fills, already exists when the follower is built.
AtlasWizardStep1::AtlasWizardStep1(AppState& state, WindowServices services,
                                   AtlasWizardSession& session, QWidget* parent)
    : QDialog(parent), m_state(state), m_services(std::move(services)), m_session(session),
      m_keyAction(new RunAfterEvent(this)),
      m_follower(state, *this, &AtlasWizardStep1::followProgram) {
    // The object name depends on the session's mode, fixed when the page is built.
    setObjectName(m_session.editing() ? QStringLiteral("EditionAtlas_Courant1")
                                      : QStringLiteral("Nouvel_Atlas_Courant1"));
    // The wait cursor lasts until the constructor returns, covering the building of the controls
    // and the filling of the port list.
    const WaitCursor wait;
    buildUi();
    connectSignals();
    applyColours();
    // The name is shown trimmed; in an edit, activate() sets it again from the session at each
    // showing.
    m_atlasNameField->setText(m_session.atlasName.trimmed());
    fillPorts();
    retranslate();
}

// Sizes are in twips and are converted by twipsRect. The name and port controls start hidden;
// activate() or the first Next reveals them.
void AtlasWizardStep1::buildUi() {
    setFixedSize(twipsRect(0, 0, 6960, 3840).size());
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setFont(windowFont());
    m_titleFrame = addFrame(this, QStringLiteral("Frame4"), twipsRect(120, 120, 6720, 735));
    m_stepTitleLabel =
        addLabel(m_titleFrame, QStringLiteral("Label1"), twipsRect(120, 120, 6480, 495),
                 windowFont(9.75, true), Qt::AlignCenter);
    m_stepTitleLabel->setWordWrap(true);
    m_atlasNameFrame = addFrame(this, QStringLiteral("Frame1"), twipsRect(120, 960, 6720, 975));
    m_atlasNameLabel =
        addLabel(m_atlasNameFrame, QStringLiteral("Label2"), twipsRect(120, 90, 6480, 255));
    m_atlasNameField = addControl<QLineEdit>(m_atlasNameFrame, QStringLiteral("Text1"),
                                             twipsRect(120, 420, 6480, 375));
    m_referencePortFrame =
        addFrame(this, QStringLiteral("Frame2"), twipsRect(120, 2040, 6720, 855));
    m_referencePortLabel =
        addLabel(m_referencePortFrame, QStringLiteral("Label3"), twipsRect(120, 90, 6480, 255));
    m_referencePortBox = addControl<QComboBox>(m_referencePortFrame, QStringLiteral("Combo1"),
                                               twipsRect(120, 390, 6480, 345));
    m_buttonsFrame = addFrame(this, QStringLiteral("Frame3"), twipsRect(120, 3000, 6720, 735));
    m_cancelButton =
        addCommand(m_buttonsFrame, QStringLiteral("Command2"), twipsRect(120, 150, 2175, 435));
    m_nextButton =
        addCommand(m_buttonsFrame, QStringLiteral("Command1"), twipsRect(4425, 150, 2175, 435));
    m_atlasNameLabel->hide();
    m_atlasNameField->hide();
    m_referencePortLabel->hide();
    m_referencePortBox->hide();
    // The filter lets Return in the name field run the name check (see eventFilter) and selects
    // the text whenever the field gets focus.
    m_atlasNameField->installEventFilter(this);
    clearDefaultButtons(this);
    // The help topic is chosen once here, from the session's mode for page 1.
    new HelpKey(this, m_services.help, m_session.helpTopic(1));
}

void AtlasWizardStep1::connectSignals() {
    connect(m_nextButton, &QPushButton::clicked, this, &AtlasWizardStep1::next);
    connect(m_cancelButton, &QPushButton::clicked, this, &AtlasWizardStep1::abandon);
}

void AtlasWizardStep1::applyColours() {
    paintDialog(this, m_state.colours);
    const QColor back = toQColor(m_state.colours[ColourEntry::WindowBackground]);
    // Frames take the text colour, while the labels below take the emphasised text colour on the
    // same background.
    for (QFrame* frame : {m_atlasNameFrame, m_referencePortFrame, m_buttonsFrame, m_titleFrame}) {
        paintControl(frame, back, toQColor(m_state.colours[ColourEntry::Text]));
    }
    for (QLabel* label : {m_stepTitleLabel, m_atlasNameLabel, m_referencePortLabel}) {
        styleControl(label, back, toQColor(m_state.colours[ColourEntry::EmphasisedText]));
    }
    // Both input fields share the field background and follow the night-vision preference.
    for (QWidget* field :
         {static_cast<QWidget*>(m_atlasNameField), static_cast<QWidget*>(m_referencePortBox)}) {
        styleBorderedControl(field, toQColor(m_state.colours[ColourEntry::FieldBackground]),
                             toQColor(m_state.colours[ColourEntry::Text]),
                             m_state.preferences.nightVision());
    }
    for (QPushButton* command : {m_nextButton, m_cancelButton}) {
        paintCommand(command, back, toQColor(m_state.colours[ColourEntry::Text]),
                     m_state.preferences.nightVision());
    }
}

// Builds the combo from the 1-based port list, skipping ports of the fourth database while the
// read-only databases are locked. m_portIndexes keeps the list index of each combo entry: with
// list entries 1, 2 and 3, where 2 is skipped, combo entries 0 and 1 map to 1 and 3.
void AtlasWizardStep1::fillPorts() {
    m_referencePortBox->clear();
    m_portIndexes.clear();
    for (int index = 1; index <= m_state.portList.count(); ++index) {
        const PortListEntry& port = m_state.portList.at(index);
        if (port.database == PortDatabaseId::Fourth && !m_state.readOnlyDatabasesUnlocked) {
            continue;
        }
        m_referencePortBox->addItem(QString::fromStdString(port.name).trimmed());
        m_portIndexes.push_back(index);
    }
    // No entry is selected, so that activate() decides the preselection.
    m_referencePortBox->setCurrentIndex(-1);
}

void AtlasWizardStep1::retranslate() {
    const Language language = m_state.language;
    if (m_session.editing()) {
        // An edit shows a space followed by the former name; a new atlas gets the common title.
        setWindowTitle(QLatin1Char(' ') + m_session.formerName.trimmed());
    } else {
        setWindowTitle(kNewAtlasTitle.in(language));
    }
    m_nextButton->setText(kNextStep.in(language));
    m_cancelButton->setText(kCancel.in(language));
    m_stepTitleLabel->setText(atlas_wizard_step1::kStepTitle.in(language));
    m_atlasNameLabel->setText(atlas_wizard_step1::kNameHint.in(language));
    m_referencePortLabel->setText(atlas_wizard_step1::kPortHint.in(language));
    // Tool tips are set through the setter, which is given the language and the tool-tip
    // preference.
    const ToolTipSetter tip(language, m_state.preferences.toolTipsOn);
    tip(m_referencePortBox, atlas_wizard_step1::kTipPortBox);
    tip(m_nextButton, atlas_wizard_step1::kTipNext);
    tip(m_cancelButton, atlas_wizard_step1::kTipCancel);
    tip(m_atlasNameField, atlas_wizard_step1::kTipNameField);
}

// The follower calls this with the current step; storing it in m_shown is what lets activate()
// read the active port.
void AtlasWizardStep1::followProgram(const FollowStep& step) {
    m_shown.follow(step);
}

void AtlasWizardStep1::activate() {
    retranslate();
    if (m_session.editing()) {
        m_atlasNameField->setText(m_session.atlasName.trimmed());
    }
    const QString wanted = m_session.portName.trimmed();
    // findText returns -1 when the saved port is not in the combo, for instance a fourth-database
    // port while those databases are locked.
    int found = wanted.isEmpty() ? -1 : m_referencePortBox->findText(wanted);
    // The wizard's step is modal: the active port at its showing.
    m_follower.follow();
    // follow() above has just run followProgram, so m_shown holds the active port of this showing;
    // the index may be invalid when no port is active.
    const int activeIndex = m_shown.portIndexIn(m_state);
    const bool activeKnown = m_state.portList.isValidIndex(activeIndex);
    const QString active =
        activeKnown ? QString::fromStdString(m_state.portList.at(activeIndex).name).trimmed()
                    : QString();
    // When the saved port is not found: an edit takes the active port, or the first entry if there
    // is none. A new atlas with no saved port and no active port takes the first entry. Otherwise
    // the active port is taken, or nothing if it is unknown. If the atlas name is empty, no active
    // port exists and a saved port was given, found stays -1.
    if (found < 0) {
        if (m_session.editing()) {
            found = activeKnown ? m_referencePortBox->findText(active) : 0;
        } else if (wanted.isEmpty() && !activeKnown) {
            found = 0;
        } else if (!(m_session.atlasName.isEmpty() && !activeKnown)) {
            found = activeKnown ? m_referencePortBox->findText(active) : -1;
        }
    }
    // This guards an empty combo: found 0 with a count of 0 gives -1, so nothing is selected.
    m_referencePortBox->setCurrentIndex(found < m_referencePortBox->count() ? found : -1);
    m_atlasNameLabel->show();
    m_atlasNameField->show();
    // The port list appears at once only when a name is already there; otherwise the first Next,
    // or Return in the name field, reveals it.
    if (!m_atlasNameField->text().trimmed().isEmpty()) {
        showPortList();
    }
    m_atlasNameField->setFocus();
}

void AtlasWizardStep1::showPortList() {
    m_referencePortLabel->show();
    m_referencePortBox->show();
}

bool AtlasWizardStep1::tell(int message, const QString& port) {
    const Language language = m_state.language;
    MessageRequest request;
    request.helpTopic = m_session.helpTopic(1);
    request.icon = MessageIcon::Exclamation;
    request.buttons = MessageButtons::Ok;
    request.title = atlas_wizard_step1::kIncoherentTitle.in(language);
    // kIncoherentTitle, set above, stays the title for the tide messages; NoPort, RefusedAtTheEnd
    // and the default case replace it.
    switch (message) {
    case atlas_wizard_step1::NoPort:
        request.title = kIncompleteTitle.in(language);
        request.text = atlas_wizard_step1::kNoPort.in(language);
        break;
    case atlas_wizard_step1::NoTide:
        request.text = atlas_wizard_step1::kNoTide.in(language).arg(port);
        break;
    case atlas_wizard_step1::NoSemidiurnal:
        request.text = atlas_wizard_step1::kNoSemidiurnal.in(language).arg(port);
        break;
    case atlas_wizard_step1::MixedSemidiurnal:
        request.text = atlas_wizard_step1::kMixedSemidiurnal.in(language).arg(port);
        request.buttons = MessageButtons::YesNo;
        break;
    case atlas_wizard_step1::MixedDiurnal:
        request.text = atlas_wizard_step1::kMixedDiurnal.in(language).arg(port);
        break;
    case atlas_wizard_step1::RefusedAtTheEnd:
        request.title = kProgramVersionTitle;
        request.text = programEndingText(language);
        break;
    // NotStored has no case of its own and lands here, as does any unknown number: it gets a
    // critical icon and a title that depends on the mode.
    default:
        request.title = m_session.editing() ? QString(kProgramTitle) + QLatin1Char(' ')
                                            : QString(kProgramVersionTitle);
        request.text = atlas_wizard_step1::kNotStored.in(language);
        request.icon = MessageIcon::Critical;
        break;
    }
    QApplication::beep();
    // Only MixedSemidiurnal offers Yes and No; next() uses the result for that message alone and
    // calls tell() for the others just to show their text.
    return m_services.messages.show(request) == MessageAnswer::Yes;
}

bool AtlasWizardStep1::checkName() {
    QStringList names;
    const auto catalogue = readAtlasCatalogue(m_session.root);
    // An unreadable catalogue is reported as a storage error, and the false result stops next()
    // before the port is looked at.
    if (!catalogue) {
        tell(atlas_wizard_step1::NotStored);
        return false;
    }
    for (const AtlasCatalogueEntry& atlas : *catalogue) {
        names << atlas.name;
    }
    const AtlasNameCheck check = checkAtlasName(
        m_atlasNameField->text(), names, m_session.editing() ? m_session.formerName : QString());
    if (check.ok()) {
        return true;
    }
    // The failed check is turned into a title and text in the current language, and shown with
    // only the default buttons.
    const AtlasNameMessage message = atlasNameMessage(check, m_state.language);
    MessageRequest request;
    request.title = message.title;
    request.text = message.text;
    request.icon = MessageIcon::Exclamation;
    request.helpTopic = m_session.helpTopic(1);
    QApplication::beep();
    m_services.messages.show(request);
    // Focus and selection let the user retype the name at once.
    m_atlasNameField->setFocus();
    m_atlasNameField->selectAll();
    return false;
}

void AtlasWizardStep1::next() {
    if (!checkName()) {
        return;
    }
    // The first Next that passes the name check only reveals the port list and stops; the port is
    // read on a later press.
    if (m_referencePortBox->isHidden()) {
        showPortList();
        m_referencePortBox->setFocus();
        return;
    }
    const int chosen = m_referencePortBox->currentIndex();
    // currentIndex is -1 when nothing is chosen; the upper bound also rejects any position without
    // a matching entry in m_portIndexes.
    if (chosen < 0 || chosen >= static_cast<int>(m_portIndexes.size())) {
        tell(atlas_wizard_step1::NoPort);
        m_referencePortBox->setFocus();
        return;
    }
    const QString port = m_referencePortBox->currentText().trimmed();
    ReferencePortConstants constants;
    {
        const WaitCursor wait;
        const auto loaded =
            LoadActivePort(m_state.paths.portsFolder,
                           m_state.portList.at(m_portIndexes[static_cast<std::size_t>(chosen)]));
        if (!loaded) {
            tell(atlas_wizard_step1::NotStored);
            return;
        }
        constants = atlas_wizard_step1::constantsOf(loaded->port);
        // The constants are written before the form is judged, so a port refused below has already
        // replaced the work file's constants until another port is accepted.
        if (const Status written = writeReferencePortConstants(m_session.root, constants);
            !written) {
            // A refusal at the program's end gets its own message; any other write failure gets
            // NotStored.
            tell(refusedAtTheEnd(written) ? atlas_wizard_step1::RefusedAtTheEnd
                                          : atlas_wizard_step1::NotStored);
            return;
        }
    }
    const auto& amplitudes = constants.tenTable.amplitudes; // Sa K1 O1 Q1 M2 N2 S2 MN4 M4 MS4
    // any is false only when all ten amplitudes are zero. The judgement also receives K1, O1, M2
    // and S2, which are indices 1, 2, 4 and 6 in the order above.
    bool any = false;
    for (float amplitude : amplitudes) {
        any = any || amplitude != 0.0f;
    }
    // Each refusal returns with focus on the port box so that another port can be chosen; the
    // mixed semidiurnal case goes on only when the answer is Yes.
    switch (judgeTideForm(any, amplitudes[1], amplitudes[2], amplitudes[4], amplitudes[6])) {
    case ReferencePortJudgement::NoTide:
        tell(atlas_wizard_step1::NoTide, port);
        m_referencePortBox->setFocus();
        return;
    case ReferencePortJudgement::NoSemidiurnalTide:
        tell(atlas_wizard_step1::NoSemidiurnal, port);
        m_referencePortBox->setFocus();
        return;
    case ReferencePortJudgement::MixedSemidiurnalAsk:
        if (!tell(atlas_wizard_step1::MixedSemidiurnal, port)) {
            m_referencePortBox->setFocus();
            return;
        }
        break;
    case ReferencePortJudgement::MixedDiurnalRefused:
        tell(atlas_wizard_step1::MixedDiurnal, port);
        m_referencePortBox->setFocus();
        return;
    case ReferencePortJudgement::Accepted:
        break;
    }
    // The session is updated only after every check has passed; step 2 also lets closeEvent close
    // the page without asking.
    m_session.atlasName = m_atlasNameField->text().trimmed();
    m_session.portName = port;
    m_session.step = 2;
    accept();
}

// The page is rejected only when confirmAtlasWizardAbandon returns true; otherwise it stays open
// as it was.
void AtlasWizardStep1::abandon() {
    if (confirmAtlasWizardAbandon(m_session, 1, abandonQuestion(m_session.editing()),
                                  m_state.language, m_services.messages)) {
        reject();
    }
}

bool AtlasWizardStep1::keyActionPending() const {
    return m_keyAction->pending();
}

// Return or Enter run next() only while the port box has focus. In the name field these keys are
// taken earlier by eventFilter, and all other keys go to QDialog.
void AtlasWizardStep1::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        m_keyAction->post([this] { abandon(); });
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        m_referencePortBox->hasFocus()) {
        m_keyAction->post([this] { next(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

bool AtlasWizardStep1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_atlasNameField) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // A valid name runs next() when the port list is already visible, and next()
                // checks the name a second time; otherwise the list is revealed and focused
                // without a port being read.
                m_keyAction->post([this] {
                    if (checkName()) {
                        if (m_referencePortLabel->isVisible()) {
                            next();
                        } else {
                            showPortList();
                            m_referencePortBox->setFocus();
                        }
                    }
                });
                // Returning true keeps the key from both the line edit and the dialog.
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            // Focus-in events are not consumed; they go on to QDialog after the text is selected.
            m_atlasNameField->selectAll();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AtlasWizardStep1::closeEvent(QCloseEvent* event) {
    // Steps 0, 2 and 5 mean the wizard was abandoned, moved on to step 2 or finished, so the close
    // goes through without a question. Any other step asks with the close-specific text, and a
    // refusal keeps the dialog open.
    if (m_session.step == 0 || m_session.step == 2 || m_session.step == 5) {
        event->accept();
        return;
    }
    if (confirmAtlasWizardAbandon(m_session, 1,
                                  m_session.editing() ? atlas_wizard_step1::kCloseEdit
                                                      : atlas_wizard_step1::kCloseNew,
                                  m_state.language, m_services.messages)) {
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace zephrune
