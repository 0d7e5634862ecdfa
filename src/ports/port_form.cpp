/*
 * Opens, fills and closes the port form. The constructor first takes the program's unit and method
 * through the follower, then builds the controls, connects them, sets their texts and colours and
 * loads the lists and the port. The kind options work in two stages: field states always follow,
 * and the shown values change only for a user's choice. One step that may open its own window is
 * posted on the first showing. Commands pass through runAction, which runs the pending field
 * checks first; the form closes through reject() or finish(), which record the outcome the opener
 * reads.
 */
#include "ports/port_form.h"

#include "data/app_state.h"
#include "platform/message_service.h"
#include "ports/port_form_parts.h"
#include "ui/run_after_event.h"
#include "ui/text_pair.h"
#include "ui/wait_cursor.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>

#include <algorithm>

namespace zephrune {

using namespace port_form_parts;

namespace {

// %1 appears twice; QString::arg replaces both with the port's trimmed name.
constexpr TextPair kDroppedConstituents = {
    "Vous êtes en train de forcer l'expression des ondes élémentaires pour %1 selon une "
    "procédure simplifiée du calcul de la marée.\n\nToutes les ondes autres que Zo et les dix "
    "ondes du tableau seront mises à zéro lors de l'enregistrement.\n\nVous perdrez ainsi une "
    "grand partie des données.\n\nVoulez-vous poursuivre l'édition de %1 ?",
    "You are forcing the editing of harmonic constituents for %1 according to a simplified "
    "procedure for tide prediction.\n\nEvery constituent other than Zo and the ten constituents "
    "of the table will be set to zero when the station is saved.\n\nYou will lose a large part "
    "of the data.\n\nDo you want to continue editing %1 ?"};

} // namespace

// The follower runs first so that m_method and the unit are set before buildUi(), retranslate()
// and loadFromState() read them.
PortForm::PortForm(AppState& state, WindowServices services, PortFormMode mode,
                   PortFormActions actions, QWidget* parent)
    : QDialog(parent), m_state(state), m_services(std::move(services)), m_mode(mode),
      m_actions(std::move(actions)), m_shownSteps(new RunAfterEvent(this)),
      m_follower(state, *this, &PortForm::followProgram) {
    m_follower.follow();
    setObjectName(isEditForm() ? QStringLiteral("EditionPort") : QStringLiteral("CreationPort"));
    setModal(true);
    buildUi();
    connectSignals();
    retranslate();
    applyColours();
    loadFromState();
}

// m_method is reset to the program's method at each follow step; only the FES 2004 import later
// switches it for this form.
void PortForm::followProgram(const FollowStep& step) {
    m_shown.follow(step);
    m_method = m_shown.method();
}

PortForm::~PortForm() {
    // The children go after this body: focus moves then must not reach a form half destroyed.
    disconnect(qApp, nullptr, this, nullptr);
}

// m_building stays true while the lists are filled by code, so the slots do not treat those
// changes as the user's typing; buttons and the FES check are updated only once it is false.
void PortForm::loadFromState() {
    const WaitCursor wait;
    m_building = true;
    fillLists();
    fillPortLists();
    clearPortEntry();
    applyFieldStates();
    if (isEditForm()) {
        // Blocked so that checking the remembered list filter does not run the filter's own slot
        // again.
        const QSignalBlocker block4(m_allPortsOption);
        const QSignalBlocker block5(m_chartPortsOption);
        (m_state.preferences.portListMapOnly ? m_chartPortsOption : m_allPortsOption)
            ->setChecked(true);
        preselectActivePort();
    } else {
        m_mainPortOption->setChecked(true);
        // byUser false: only the field states are applied, and no values are copied into the
        // display.
        chooseKind(PortRecordKind::Main, false);
        // A new port starts from nothing: the values the user types, or zeros for the
        // extended method's list.
        if (m_method == PredictionMethod::Extended) {
            m_displayed.tenTable = tenTableFromSet(ConstituentSet{});
            m_displayed.reliability = kReliabilityNotGiven;
            writeConstituentList();
        }
        showPortEntry();
        showCorrections();
        showPosition();
        // A new form counts as untouched whatever the show steps above did, so Save waits for the
        // user's first change.
        m_entered = false;
    }
    m_building = false;
    updateButtons();
    checkFesAvailability();
}

void PortForm::setPickedPosition(float latitude, float longitude) {
    // Longitudes are brought into (-180, 180].
    if (longitude < 180.0f) {
        // Worked values: -190 becomes 170; 10 goes to 370 and back to 10; 200 becomes -160; 180
        // stays 180.
        longitude += 360.0f;
    }
    if (longitude > 180.0f) {
        longitude -= 360.0f;
    }
    // The picked position goes into both the work record and the shown port, and counts as a
    // user's entry.
    m_work.port.latitude = latitude;
    m_work.port.longitude = longitude;
    m_displayed.latitude = latitude;
    m_displayed.longitude = longitude;
    showPosition();
    checkFesAvailability();
    m_entered = true;
    updateButtons();
}

std::optional<PortRecordKind> PortForm::chosenKind() const {
    if (m_mainPortOption->isChecked()) {
        return PortRecordKind::Main;
    }
    if (m_frenchOption->isChecked()) {
        return PortRecordKind::FrenchSubordinate;
    }
    if (m_foreignOption->isChecked()) {
        return PortRecordKind::ForeignSubordinate;
    }
    // No option checked, for example before loadFromState() checks one.
    return std::nullopt;
}

void PortForm::chooseKind(PortRecordKind kind, bool byUser) {
    {
        QRadioButton* option = kind == PortRecordKind::Main                ? m_mainPortOption
                               : kind == PortRecordKind::FrenchSubordinate ? m_frenchOption
                                                                           : m_foreignOption;
        // Blocked so that checking the option by code does not send its click back into
        // chooseKind.
        const QSignalBlocker block(option);
        option->setChecked(true);
    }
    const bool main = kind == PortRecordKind::Main;
    const bool extended = m_method == PredictionMethod::Extended;
    // Stage 1: the fields the kind uses are open, the others closed.
    applyFieldStates();
    if (!byUser) {
        return;
    }
    // Stage 2, the user's choice: the values of the kind are shown.
    if (main) {
        m_displayed.constituentZone = m_work.port.constituentZone;
        m_displayed.tenTable = m_work.port.tenTable;
        m_displayed.reliability = m_work.port.reliability;
        m_displayed.foreign = neutralForeignCorrections();
        m_displayed.french = neutralFrenchCorrections();
        if (isEditForm()) {
            m_displayed.constituents = m_work.port.constituents;
            // The edited port's own constants, read again from its record.
            const auto own =
                std::find(m_referencePorts.begin(), m_referencePorts.end(), m_editedIndex);
            // Index 0 means no port is loaded; the edited port's own entry in the reference list
            // is selected so chooseReferenceEntry shows its stored constants.
            if (m_editedIndex != 0 && own != m_referencePorts.end()) {
                const int entry = static_cast<int>(own - m_referencePorts.begin());
                {
                    const QSignalBlocker block(m_referenceBox);
                    m_referenceBox->setCurrentIndex(entry);
                }
                chooseReferenceEntry(entry);
            }
        } else {
            // A new main port refers to no port, so the reference list is emptied.
            const QSignalBlocker block(m_referenceBox);
            m_referenceBox->setCurrentIndex(-1);
            m_referenceBox->setEditText(QString());
        }
        if (extended) {
            writeConstituentList();
        }
    } else {
        if (kind == PortRecordKind::FrenchSubordinate) {
            m_displayed.french = m_work.port.french;
            m_displayed.foreign = neutralForeignCorrections();
        } else {
            m_displayed.foreign = m_work.port.foreign;
            m_displayed.french = neutralFrenchCorrections();
        }
        const QString reference = trimmedText(m_work.port.referenceName);
        int found = -1;
        // The reference is searched by trimmed name only in an edit form with a loaded port, or in
        // a create form whose record names one.
        if ((isEditForm() && m_editedIndex != 0) || (!isEditForm() && !reference.isEmpty())) {
            for (int i = 0; i < m_referenceBox->count(); ++i) {
                if (m_referenceBox->itemText(i).trimmed() == reference) {
                    found = i;
                    break;
                }
            }
        }
        {
            const QSignalBlocker block(m_referenceBox);
            m_referenceBox->setCurrentIndex(found);
            if (found < 0) {
                // When nothing is found, the edit form shows a blank reference and the create form
                // shows the placeholder.
                m_referenceBox->setEditText(isEditForm() ? QString() : kReferencePlaceholder);
            }
        }
        // In the edit form, a reference that is not found leaves the shown constants as they are;
        // the create form always passes the entry on, -1 included.
        if (found >= 0 || !isEditForm()) {
            chooseReferenceEntry(found);
        }
    }
    showPortEntry();
    showCorrections();
    m_entered = true;
    updateButtons();
}

void PortForm::runAction(const PortFormAction& action) {
    // An unset action does nothing; a pending field check that refuses stops the command.
    if (action && runPendingFieldCheck()) {
        action(*this);
    }
}

void PortForm::reject() {
    // Field checks are switched off first, so focus moves while the form closes start no check.
    m_fieldChecksActive = false;
    if (!isEditForm()) {
        m_focusedName = QStringLiteral("Command2");
    }
    m_outcome = PortFormOutcome::Cancelled;
    QDialog::reject();
}

void PortForm::finish(PortFormOutcome outcome) {
    m_outcome = outcome;
    // A cancel goes through reject(), so its own steps (checks off, outcome) apply as well.
    if (outcome == PortFormOutcome::Cancelled) {
        reject();
    } else {
        accept();
    }
}

void PortForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QDialog::changeEvent(event);
}

void PortForm::keyPressEvent(QKeyEvent* event) {
    // Escape is consumed here whatever modifiers are held, and is not passed on to QDialog.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PortForm::tell(const QString& text, int helpTopic) {
    MessageRequest request;
    request.text = text;
    request.icon = MessageIcon::Exclamation;
    request.helpTopic = helpTopic;
    m_services.messages.show(request);
}

void PortForm::warnOfDroppedConstituents() {
    // The warning applies only to a loaded port of the edit form, shown as a main port by the
    // simplified method.
    if (!isEditForm() || m_editedIndex == 0 || m_method != PredictionMethod::Simplified ||
        chosenKind() != PortRecordKind::Main) {
        return;
    }
    float extra = 0.0f;
    // The amplitudes of every constituent outside the ten positions are summed; a sum of zero
    // means nothing would be lost.
    for (int i = 0; i < kConstituentCount; ++i) {
        if (std::find(kTenConstituentPositions.begin(), kTenConstituentPositions.end(), i) ==
            kTenConstituentPositions.end()) {
            extra += m_work.port.constituents.pairs[static_cast<std::size_t>(i)].amplitude;
        }
    }
    if (extra == 0.0f) {
        return;
    }
    QApplication::beep();
    MessageRequest request;
    request.text = kDroppedConstituents.in(m_state.language).arg(trimmedText(m_work.port.name));
    request.icon = MessageIcon::Exclamation;
    request.buttons = MessageButtons::OkCancel;
    request.helpTopic = kEditHelpTopic;
    if (m_services.messages.show(request) != MessageAnswer::Ok) {
        // Cancel closes the whole form unsaved.
        reject();
        return;
    }
    // Going on counts as a change, so Save becomes available to store the reduced set.
    m_entered = true;
    updateButtons();
}

void PortForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // m_activated makes the block run on the first showing only; at most one of the three steps is
    // posted.
    if (m_activated) {
        return;
    }
    m_activated = true;
    // Steps that may open a window of their own run once the form is on the screen, through the
    // kit: never over another modal window, never while the program ends.
    if (m_pendingImport) {
        m_shownSteps->post([this] {
            // The preset is copied before reset(), since reset() destroys the value a reference
            // would point to.
            const ImportedPort imported = *m_pendingImport;
            m_pendingImport.reset();
            presetImportedPort(imported);
        });
    } else if (m_mode == PortFormMode::Map) {
        m_shownSteps->post([this] { runMapImport(); });
    } else if (isEditForm()) {
        m_shownSteps->post([this] { warnOfDroppedConstituents(); });
    }
}

bool PortForm::shownStepsPending() const {
    return m_shownSteps->pending();
}

} // namespace zephrune
