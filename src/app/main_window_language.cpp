// The main window's texts in the language of the moment (captions, menu entries, tooltips and the
// lists it fills), and the switch to another language, which waits for the dialogs under way.
#include "app/main_window.h"

#include "app/main_window_texts.h"
#include "data/app_state.h"
#include "data/preferences.h"
#include "engine/numeric.h"
#include "platform/help_service.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"
#include "ui/file_refusal.h"
#include "ui/text_pair.h"
#include "ui/zone_list.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace zephrune {

void MainWindow::retranslate() {
    const Language language = m_state.language;
    setMainWindowToolTips();
    for (const ControlText& caption : controlCaptionTexts()) {
        QWidget* control = textedControl(caption.control);
        const QString text = caption.text.in(language);
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            button->setText(text);
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            label->setText(text);
        }
    }
    for (const MenuEntryText& entry : menuEntryTexts()) {
        QAction* action = menuEntry(QString::fromLatin1(entry.name));
        assert(action != nullptr);
        action->setText(entry.text.in(language));
        if (QMenu* menu = action->menu()) {
            menu->setTitle(entry.text.in(language));
        }
    }
    updateCountLabels();
    m_services.help.setLanguage(language);
}

void MainWindow::setMainWindowToolTips() {
    if (!programEndBegun() && !m_started) {
        setWindowTitle(programBanner());
    }
    m_copyTitleLabel->setText(programBanner());
    const bool shown = m_state.preferences.toolTipsOn;
    for (const ControlText& tip : toolTipTexts()) {
        textedControl(tip.control)->setToolTip(shown ? tip.text.in(m_state.language) : QString());
    }
}

void MainWindow::updateCountLabels() {
    m_nearbyCountLabel->setText(nearbyCountText(m_nearbyList->count(), m_state.language));
    m_portCountLabel->setText(portListCountText(m_portList->count(), m_state.language));
}

void MainWindow::fillDataSourceList() {
    const QSignalBlocker blocker(m_sourceList);
    m_sourceList->clear();
    const auto names = dataSourceTexts();
    for (size_t i = 0; i < names.size(); ++i) {
        auto* item = new QListWidgetItem(names[i].in(m_state.language), m_sourceList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(m_state.preferences.sourceEnabled[i] ? Qt::Checked : Qt::Unchecked);
    }
    m_sourceList->setCurrentRow(-1);
}

void MainWindow::fillChartList() {
    const QSignalBlocker blocker(m_chartBox);
    m_chartBox->clear();
    for (const TextPair& title : chartTitleTexts()) {
        m_chartBox->addItem(title.in(m_state.language));
    }
    m_chartBox->setCurrentIndex(m_state.preferences.currentChartIndex - 1);
}

void MainWindow::fillZoneList() {
    const QSignalBlocker blocker(m_zoneBox);
    m_zoneBox->clear();
    m_zoneBox->addItems(timeZoneListTexts(m_state.language));
    m_zoneBox->setCurrentIndex(-1);
}

void MainWindow::fillRadiusList() {
    const QSignalBlocker blocker(m_radiusBox);
    m_radiusBox->clear();
    for (int radius = 10; radius <= 240; radius += 10) {
        m_radiusBox->addItem((radius < 100 ? QStringLiteral(" ") : QString()) +
                             QString::number(radius) + QStringLiteral(" miles"));
    }
    const int entry =
        static_cast<int>(roundHalfEven(m_state.preferences.searchRadiusMiles / 10.0 - 1.0));
    m_radiusBox->setCurrentIndex(std::clamp(entry, 0, m_radiusBox->count() - 1));
}

void MainWindow::updateLanguageMarks() {
    menuEntry(QStringLiteral("French"))->setChecked(m_state.language == Language::French);
    menuEntry(QStringLiteral("Anglais"))->setChecked(m_state.language == Language::English);
}

void MainWindow::updateToolTipMarks() {
    const bool shown = m_state.preferences.toolTipsOn;
    menuEntry(QStringLiteral("BulleEtChampagne"))->setChecked(shown);
    menuEntry(QStringLiteral("PlusDeGazDansLEau"))->setChecked(!shown);
}

void MainWindow::requestLanguage(Language language) {
    if (m_fillingControls || programEndBegun()) {
        return;
    }
    // A request while a switch is under way replaces the language asked for; the switch
    // applies the last one.
    if (!m_requestedLanguage) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_languageHelpCloseTimer->start();
    }
    m_requestedLanguage = language;
}

void MainWindow::closeHelpBeforeLanguageSwitch() {
    // The help window of the old language is closed through the object that owns it.
    m_services.help.closeAll();
    m_languageSwitchTimer->start();
}

void MainWindow::applyRequestedLanguage() {
    // A modal window opened since the request (an export's choices, a clock, a message), or any
    // other nested loop of a window: the switch closes or rewrites the windows under it, so it
    // waits until every such loop has returned, without the wait cursor meanwhile. Once the
    // program ends, the switch is dropped (`beginEnd`).
    if (m_requestedLanguage &&
        (nestedLoopsRunning() > 0 || QApplication::activeModalWidget() != nullptr)) {
        if (!m_languageWaitsForModal) {
            QApplication::restoreOverrideCursor();
            m_languageWaitsForModal = true;
        }
        m_languageSwitchTimer->start();
        return;
    }
    if (!std::exchange(m_languageWaitsForModal, false)) {
        QApplication::restoreOverrideCursor();
    }
    if (!m_requestedLanguage) {
        return;
    }
    const Language language = *m_requestedLanguage;
    m_requestedLanguage.reset();
    m_state.language = language;
    updateLanguageMarks();
    if (const Status saved = SaveLanguage(m_state.paths, language); !saved.ok()) {
        MessageRequest request;
        request.text = language == Language::French
                           ? QStringLiteral("Le choix de la langue n'a pas pu être enregistré "
                                            "dans « %1 ».")
                           : QStringLiteral("The language could not be saved in \"%1\".");
        request.text =
            withUnwritableReason(language, saved, request.text.arg(languagePath(m_state.paths)));
        m_services.messages.show(request);
        // The program's end began while the failure was told: the windows are not rewritten.
        if (programEndBegun()) {
            return;
        }
    }
    m_fillingControls = true;
    // Every other open window retranslates itself on a language-change event.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this) {
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(window, &change);
        }
    }
    retranslate();
    fillZoneList();
    {
        const QSignalBlocker blocker(m_zoneBox);
        m_zoneBox->setCurrentIndex(zoneListEntryOfZone(m_state.activePort.port.displayZone));
    }
    onZoneListSelected(m_zoneBox->currentIndex());
    fillChartList();
    fillDataSourceList();
    m_fillingControls = false;
    emit m_shellSide->languageApplied(language);
    clockTick();
    emit m_shellSide->languageSwitched(language);
}

} // namespace zephrune
