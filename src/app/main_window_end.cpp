// The program's end: Quit (asked again while a recording runs), the end the system asks for, and
// the exit chain: the help window closed, the nested loops ended, the windows told and closed.
#include "app/main_window.h"

#include "data/app_state.h"
#include "platform/help_service.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "platform/nested_loops.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>

#include <utility>

namespace zephrune {

void MainWindow::announceOwnerClosing() {
    if (m_ownerClosingAnnounced) {
        return;
    }
    m_ownerClosingAnnounced = true;
    emit m_shellSide->ownerClosing();
}

void MainWindow::beginEnd() {
    // From now on no loop waits for a person, and nothing is told but on the log.
    beginProgramEnd();
    m_clockTimer->stop();
    // A language switch still to come is dropped: the language stays as it is stored.
    if (m_requestedLanguage) {
        m_requestedLanguage.reset();
        m_languageHelpCloseTimer->stop();
        m_languageSwitchTimer->stop();
        if (!std::exchange(m_languageWaitsForModal, false)) {
            QApplication::restoreOverrideCursor();
        }
    }
}

bool MainWindow::programEnding() const {
    return programEndBegun() && !m_exitHelpCloseTimer->isActive() && !m_exitEndTimer->isActive() &&
           !m_endWaitsForLoops;
}

void MainWindow::shutdown() {
    // Once the end has begun it goes on alone; while Quit's saves run, the person has chosen.
    if (programEndBegun() || m_ownerClosingAnnounced) {
        return;
    }
    // Asked while a reading of the echo sounder waits (which takes the close box, no key nor
    // click): carried out once the reading, and the box that tells it failed, have returned.
    if (endAfterReading(this, [this] { shutdown(); })) {
        return;
    }
    if (m_shell.monitoringActive) {
        QApplication::beep();
        const QString station = m_shell.monitoredStationName;
        MessageRequest request;
        request.icon = MessageIcon::Question;
        request.buttons = MessageButtons::YesNo;
        request.defaultAnswer = MessageAnswer::No;
        request.helpTopic = kHelpTopicQuitWhileRecording;
        if (m_state.language == Language::French) {
            request.title = QStringLiteral("AVERTISSEMENT IMPORTANT");
            request.text =
                QStringLiteral("     Un enregistrement automatique de la hauteur d'eau est en "
                               "cours afin de déterminer les constantes harmoniques pour %1.\n\n"
                               "     L'arrêt du programme va interrompre cette procédure.\n\n"
                               "     Voulez-vous néanmoins fermer 'Zephrune' ?")
                    .arg(station);
        } else {
            request.title = QStringLiteral("IMPORTANT WARNING");
            request.text =
                QStringLiteral("     To determine the harmonic constituents of the tide in %1, "
                               "an automatic monitoring of water height is under way.\n\n"
                               "     This process will be interrupted if you close the "
                               "software.\n\n"
                               "     Do you want to stop the execution of 'Zephrune' anyway ?")
                    .arg(station);
        }
        // The system may have ended the program while the question waited.
        if (m_services.messages.show(request) != MessageAnswer::Yes || programEndBegun()) {
            return;
        }
    }
    // Quit's saves, while the person who chose Quit is there: the windows save what waits, and a
    // failure is told in a box. The end comes once every box is answered; a system's request that
    // comes meanwhile begins it at once, and its chain goes on alone: the saves still to come
    // are the end's own work, which the gate lets through (a box that tells a failure is not).
    {
        const EndOwnWork ownWork;
        announceOwnerClosing();
    }
    if (programEndBegun()) {
        return;
    }
    beginEnd();
    m_exitHelpCloseTimer->start();
}

void MainWindow::endAtSystemRequest() {
    if (programEndBegun()) {
        return;
    }
    beginEnd();
    m_exitHelpCloseTimer->start();
}

void MainWindow::endWithoutDisplay() {
    beginProgramEnd();
    const EndOwnWork ownWork;
    announceOwnerClosing();
}

void MainWindow::closeHelpBeforeExit() {
    // The help window is closed through the object that owns it, never by a keystroke sent to
    // whatever window is active.
    m_services.help.closeAll();
    m_exitEndTimer->start();
}

void MainWindow::endProgram() {
    beginEnd();
    // The dialogs, messages, clocks and choosers the windows run are ended first, the innermost
    // first; the windows are told and closed once every one of those loops has returned.
    m_endWaitsForLoops = true;
    endNestedLoops(this, [this] {
        // What the windows save as they are told the owner closes, and as they close, is the
        // end's own work: the gate lets it through.
        const EndOwnWork ownWork;
        m_endWaitsForLoops = false;
        announceOwnerClosing();
        close();
        emit m_shellSide->programEnded();
    });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (programEnding()) {
        event->accept();
        return;
    }
    event->ignore();
    shutdown();
}

} // namespace zephrune
