// The port form's checks when the user leaves a box or a list: which control, what it shows, the
// refusal in the current language, the follow-up and the focus given back. The rules themselves
// are data/port_field_checks.h.
#include "data/app_state.h"
#include "data/port_field_checks.h"
#include "platform/message_service.h"
#include "ports/port_form.h"
#include "ports/port_save_messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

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

void PortForm::queueFieldCheck(QWidget* leaving, QWidget* receiving) {
    const bool first = m_pendingChecks.empty();
    m_pendingChecks.push_back({leaving, receiving});
    if (first) {
        QTimer::singleShot(0, this, [this] { runPendingFieldCheck(); });
    }
}

bool PortForm::runPendingFieldCheck() {
    // In the order the controls were left; the first refusal takes the focus back, and the
    // controls left after it are left again later.
    const std::vector<PendingCheck> pending = std::move(m_pendingChecks);
    m_pendingChecks.clear();
    for (const PendingCheck& check : pending) {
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
    const LeftControlVerdict verdict =
        checkLeftControl(*field, text, chosen, m_unit == HeightUnit::Metres);
    if (verdict.passes()) {
        return true;
    }
    const PortMessageContext context{m_state.language,
                                     isEditForm() ? kEditHelpTopic : kCreateHelpTopic};
    MessageRequest request;
    switch (verdict.problem) {
    case LeftControlProblem::Entry:
        request =
            entryProblemMessage(context, verdict.entry, entryFieldName(*field, m_state.language),
                                decimalExample(isEditForm()));
        break;
    case LeftControlProblem::ListNotChosen:
        request = listProblemMessage(context, control->objectName());
        break;
    case LeftControlProblem::NameRequired:
    case LeftControlProblem::None:
        request = *field == PortField::NewPortName
                      ? nameProblemMessage(context, PortSaveOperation::NewPort, NameProblem::Empty)
                      : newNameRequiredMessage(context);
        break;
    }
    const LeftControlFollowUp followUp = followUpOf(*field, text);
    if (followUp == LeftControlFollowUp::ClearStandardZone) {
        const QSignalBlocker block(m_combo[5]);
        m_combo[5]->setCurrentIndex(-1);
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
        const QSignalBlocker block(m_text[24]);
        m_text[24]->setText(QString(kNewNameBlanks, QLatin1Char(' ')));
    }
    m_restoringFocus = true;
    control->setFocus(Qt::OtherFocusReason);
    m_restoringFocus = false;
    return false;
}

} // namespace zephrune
