/*
 * Builds and runs the port form for the main window's commands, then reloads the port list after a
 * save or a deletion. Each opener makes a PortForm that lives only for that call, with the shared
 * state, the services and the actions given earlier to setActions. It prepares the form for its
 * mode and hands it to run. run shows the form through the services, reads its outcome and, unless
 * the form was cancelled, reloads the port list and calls the list-changed callback.
 * installPortForms makes one command, gives it its actions first, and then binds the shell's new,
 * edit, map and analysis openers to it.
 */
#include "ports/port_form_command.h"

#include "data/app_state.h"
#include "platform/message_service.h"
#include "ports/port_reload.h"
#include "ui/commands.h"
#include "ui/window_shell.h"

namespace zephrune {

PortFormCommand::PortFormCommand(AppState& state, WindowServices services, QWidget* owner,
                                 std::function<void()> portListChanged)
    : QObject(owner), m_state(state), m_services(std::move(services)), m_owner(owner),
      m_portListChanged(std::move(portListChanged)) {}

PortFormOutcome PortFormCommand::open(PortFormMode mode) {
    // m_actions as last set is passed in, so actions set after this call reach only later forms.
    PortForm form(m_state, m_services, mode, m_actions, m_owner);
    return run(form);
}

PortFormOutcome PortFormCommand::openFromMap(float latitude, float longitudeWest) {
    PortForm form(m_state, m_services, PortFormMode::Map, m_actions, m_owner);
    // The picked position is set before run, while the form is not yet on the screen.
    form.setPickedPosition(latitude, longitudeWest);
    return run(form);
}

PortFormOutcome PortFormCommand::openFromAnalysis(const AnalysedPort& port, QWidget* owner) {
    // The form sits over the caller's owner, not m_owner. The analysed zone fills both the
    // standard and the constituent zone.
    PortForm form(m_state, m_services, PortFormMode::Create, m_actions, owner);
    ImportedPort imported;
    imported.latitude = port.latitude;
    imported.longitude = port.longitudeWest;
    imported.standardZone = port.zone;
    imported.constituentZone = port.zone;
    imported.constituents = port.constituents;
    imported.reliability = port.reliability;
    imported.proposedName = port.stationName;
    imported.helpTopic = port.helpTopic;
    imported.analysed = true;
    // Handed over before run, to be applied once the form is shown rather than now.
    form.presetWhenShown(imported);
    return run(form);
}

PortFormOutcome PortFormCommand::run(PortForm& form) {
    // Taken before the form runs, so the reload gets the active port as it was before any save or
    // deletion.
    const std::optional<PortKey> previous = activePortKey(m_state);
    m_services.run(form);
    const PortFormOutcome outcome = form.outcome();
    // A cancelled form skips both the reload and the callback.
    if (outcome == PortFormOutcome::Cancelled) {
        return outcome;
    }
    // Any outcome other than Saved, past the cancel check, is reported to the reload as a
    // deletion.
    const auto reloaded =
        ReloadPortsAfterChange(m_state,
                               outcome == PortFormOutcome::Saved ? PortDirectoryChange::Saved
                                                                 : PortDirectoryChange::Deleted,
                               previous);
    // A failed reload is told in French or English with its detail. The callback below still runs
    // afterwards.
    if (!reloaded) {
        MessageRequest request;
        request.title = kProgramVersionTitle;
        request.text = m_state.language == Language::French
                           ? QStringLiteral("La liste des ports ne peut pas être relue (%1).")
                                 .arg(QString::fromStdString(reloaded.detail()))
                           : QStringLiteral("The list of stations cannot be read again (%1).")
                                 .arg(QString::fromStdString(reloaded.detail()));
        m_services.messages.show(request);
    }
    // The callback may be empty, and is then skipped.
    if (m_portListChanged) {
        m_portListChanged();
    }
    return outcome;
}

PortFormCommand* installPortForms(WindowShell& shell, AppState& state,
                                  const WindowServices& services,
                                  std::function<void()> portListChanged) {
    // The command's QObject parent is the shell's owner, so Qt deletes it with that widget. The
    // returned pointer does not own it.
    auto* command = new PortFormCommand(state, services, shell.owner(), std::move(portListChanged));
    command->setActions(makePortFormActions(state, services));
    shell.setCommand(CommandId::NewPort, [command] { command->open(PortFormMode::Create); });
    shell.setCommand(CommandId::EditPort, [command] { command->open(PortFormMode::Edit); });
    shell.setNewPortOpener([command](float latitude, float longitudeWest) {
        command->openFromMap(latitude, longitudeWest);
    });
    shell.setAnalysedPortOpener([command](const AnalysedPort& port, QWidget* owner) {
        // The analysis caller learns only whether the port was saved; a deletion also gives false.
        return command->openFromAnalysis(port, owner) == PortFormOutcome::Saved;
    });
    return command;
}

} // namespace zephrune
