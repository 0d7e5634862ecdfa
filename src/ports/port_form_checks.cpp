// The port form's checks when the user leaves a box or a list: which control the focus left for
// which, whether that calls for a check, what the control shows, the refusal in the current
// language, the follow-up and the focus given back. The rules themselves are
// data/port_field_checks.h.
#include "data/app_state.h"
#include "data/port_field_checks.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "ports/port_form.h"
#include "ports/port_save_messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace zephrune {

namespace {

// The first example of the "##.###" message: the create form's and the edit form's.
QString decimalExample(bool editForm) {
    return editForm ? QStringLiteral("13.275") : QStringLiteral("02.275");
}

// What the create form's name box holds after the user has left it empty: blanks, as many as
// the longest name and its margins.
constexpr int kNewNameBlanks = 122;

// What a list shows: its text, or its placeholder while nothing is chosen.
QString shownText(const QComboBox* list) {
    if (list->currentIndex() < 0 && !list->isEditable()) {
        return list->placeholderText();
    }
    return list->currentText();
}

// An entry is chosen, and an editable list's text still names it.
bool entryChosen(const QComboBox* list) {
    const int entry = list->currentIndex();
    if (entry < 0) {
        return false;
    }
    return !list->isEditable() ||
           trimSpaces(list->currentText())
                   .compare(trimSpaces(list->itemText(entry)), Qt::CaseInsensitive) == 0;
}

} // namespace

QWidget* PortForm::controlOf(QWidget* widget) const {
    for (QWidget* w = widget; w != nullptr && w != this; w = w->parentWidget()) {
        const QString name = w->objectName();
        for (const char* prefix : {"Text", "Combo", "Option", "Command", "RichTextBox"}) {
            if (name.startsWith(QLatin1String(prefix)) && name.size() > int(qstrlen(prefix)) &&
                name.at(int(qstrlen(prefix))).isDigit()) {
                return w;
            }
        }
    }
    return nullptr;
}

bool PortForm::checkDueOnLeaving(const QWidget* leaving, const QWidget* receiving) const {
    if (m_building || m_restoringFocus || !m_fieldChecksActive || leaving == nullptr ||
        receiving == nullptr || leaving == receiving) {
        return false;
    }
    if (receiving == m_cancelButton || (isEditForm() && receiving == m_deleteButton)) {
        return false;
    }
    if (!isEditForm() && leaving == m_referenceBox && receiving == m_mainPortOption) {
        return false; // a main port needs no reference
    }
    if (isEditForm() && (receiving == m_allPortsOption || receiving == m_chartPortsOption) &&
        (leaving == m_editedPortBox || leaving == m_referenceBox || leaving == m_nameField)) {
        return false; // the lists are about to be refilled
    }
    return true;
}

void PortForm::onFocusChanged(QWidget* old, QWidget* now) {
    QWidget* receiving = now != nullptr && now->window() == this ? controlOf(now) : nullptr;
    if (receiving != nullptr) {
        const bool recordsNothing =
            (!isEditForm() && (receiving == m_nameField || receiving == m_referenceBox ||
                               receiving == m_cancelButton)) ||
            (isEditForm() && receiving == m_saveCopyButton);
        if (!recordsNothing) {
            m_focusedName = receiving->objectName();
        }
        if (auto* field = qobject_cast<QLineEdit*>(receiving)) {
            // Typing replaces the whole text; after the mouse press has placed the caret.
            postUnlessEnding(field, [field] { field->selectAll(); });
        } else if (receiving == m_constituentZoneBox) {
            m_zoneIndexOnFocus = m_constituentZoneBox->currentIndex();
        } else if (receiving == m_referenceBox && m_referenceBox->lineEdit() != nullptr) {
            // After the mouse press has placed the caret, as for the boxes: typing replaces the
            // text (its unset mark included) instead of going into the middle of it.
            QLineEdit* box = m_referenceBox->lineEdit();
            if (isEditForm()) {
                postUnlessEnding(box, [box] { box->setSelection(0, 36); });
            } else {
                postUnlessEnding(box, [box] { box->selectAll(); });
            }
        }
    }
    QWidget* leaving = old != nullptr && old->window() == this ? controlOf(old) : nullptr;
    if (leaving == m_referenceBox && receiving != nullptr && receiving != leaving && !m_building) {
        chooseTypedReference();
    }
    if (receiving != nullptr && checkDueOnLeaving(leaving, receiving)) {
        emit fieldCheckDue(leaving, receiving);
    }
}

bool PortForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !isEditForm() &&
        (watched == m_referenceBox || watched == m_referenceBox->lineEdit())) {
        return true; // Escape in the create form's reference list does nothing
    }
    return QDialog::eventFilter(watched, event);
}

void PortForm::queueFieldCheck(QWidget* leaving, QWidget* receiving) {
    const bool first = m_pendingChecks.empty();
    m_pendingChecks.push_back({leaving, receiving});
    if (first) {
        postUnlessEnding(this, [this] { runPendingFieldCheck(); });
    }
}

bool PortForm::runPendingFieldCheck() {
    // In the order the controls were left; the first refusal takes the focus back, and the
    // controls left after it are left again later.
    const std::vector<PendingCheck> pending = std::move(m_pendingChecks);
    m_pendingChecks.clear();
    bool listRead = false; // the list left is read once, however often its leaving was seen
    for (const PendingCheck& check : pending) {
        if (check.control != nullptr && check.control == m_constituentListField) {
            if (!listRead && isVisible()) {
                readConstituentList(); // tells a value it refuses, keeps the focus where it went
            }
            listRead = true;
            continue;
        }
        if (check.control != nullptr && !checkLeftControlNow(check.control, check.receiving)) {
            return false;
        }
    }
    return true;
}

bool PortForm::checkLeftControlNow(QWidget* control, QWidget* receiving) {
    if (control == nullptr || !m_fieldChecksActive || m_building || !isVisible()) {
        return true;
    }
    const std::optional<PortField> field = portFieldOfControl(control->objectName().toStdString());
    if (!field) {
        return true;
    }
    QString text;
    bool chosen = false;
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        text = box->text();
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
        text = shownText(list);
        chosen = entryChosen(list);
    } else {
        return true;
    }
    // A Z0 or amplitude past its range (the overflow mark among them) is told as such, in the
    // unit shown, as the save tells it.
    const std::optional<RangedEntry> ranged = rangedEntryOf(*field);
    const bool outOfRange = ranged && isEntryOutOfRange(*ranged, heightUnit(), text);
    const LeftControlVerdict verdict =
        checkLeftControl(*field, text, chosen, heightUnit() == HeightUnit::Metres);
    if (!outOfRange && verdict.passes()) {
        return true;
    }
    const PortMessageContext context{m_state.language,
                                     isEditForm() ? kEditHelpTopic : kCreateHelpTopic};
    MessageRequest request;
    if (outOfRange) {
        request = entryRangeMessage(context, entryFieldName(*field, m_state.language), *ranged,
                                    heightUnit());
    } else {
        switch (verdict.problem) {
        case LeftControlProblem::Entry:
            request = entryProblemMessage(context, verdict.entry,
                                          entryFieldName(*field, m_state.language),
                                          decimalExample(isEditForm()));
            break;
        case LeftControlProblem::ListNotChosen:
            request = listProblemMessage(context, control->objectName());
            break;
        case LeftControlProblem::NameRequired:
        case LeftControlProblem::None:
            request =
                *field == PortField::NewPortName
                    ? nameProblemMessage(context, PortSaveOperation::NewPort, NameProblem::Empty)
                    : newNameRequiredMessage(context);
            break;
        }
    }
    const LeftControlFollowUp followUp = followUpOf(*field, text);
    if (followUp == LeftControlFollowUp::ClearStandardZone) {
        const QSignalBlocker block(m_standardZoneBox);
        m_standardZoneBox->setCurrentIndex(-1);
    }
    // A button pressed on the way is let go: its click would act on what was just refused.
    if (auto* button = qobject_cast<QAbstractButton*>(receiving)) {
        button->setDown(false);
    }
    QApplication::beep();
    m_services.messages.show(request);
    if (followUp == LeftControlFollowUp::BlankFiveCharacters) {
        const QString blanks(5, QLatin1Char(' '));
        if (auto* list = qobject_cast<QComboBox*>(control)) {
            const QSignalBlocker block(list);
            list->setEditText(blanks);
        } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
            const QSignalBlocker block(box);
            box->setText(blanks);
        }
    } else if (followUp == LeftControlFollowUp::BlankNewName) {
        const QSignalBlocker block(m_nameField);
        m_nameField->setText(QString(kNewNameBlanks, QLatin1Char(' ')));
    }
    m_restoringFocus = true;
    control->setFocus(Qt::OtherFocusReason);
    m_restoringFocus = false;
    return false;
}

} // namespace zephrune
