/*
 * Deletes a tidal stream atlas after checks and a confirmation, and binds the atlas menu commands.
 * deleteAtlasAsked holds the atlas root and, if it took the hold itself, first recovers any change
 * that a stopped run left. It then checks that the catalogue can change, asks the user, and
 * deletes under a wait cursor. Afterwards it closes the viewer, refreshes the menus and turns the
 * result into a message. installAtlasCommands sets the view, remove and folder commands on the
 * shell.
 */
#include "streams/atlas_commands.h"

#include "data/app_state.h"
#include "data/atlas_files.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "streams/atlas_root_access.h"
#include "streams/atlas_root_dialog.h"
#include "streams/atlas_wizard_texts.h"
#include "ui/file_refusal.h"
#include "ui/text_pair.h"
#include "ui/wait_cursor.h"
#include "ui/window_registry.h"
#include "ui/window_shell.h"

#include <QApplication>
#include <QDir>

namespace zephrune {

namespace {

constexpr int kHelpTopicDelete = kHelpTopicAtlasDeletion;

// In each text %1 is the atlas name; in kNotDeleted, %2 is the path that could not be removed.
constexpr TextPair kConfirm = {
    "Vous êtes sur le point d'effacer l'atlas de courant appelé '%1'.\n\nCette opération sera "
    "définitive.\n\nConfirmez-vous cette suppression?",
    "You are going to delete the tidal stream charts atlas called '%1'.\n\nThis operation is "
    "final and cannot be undone.\n\nDo you want to continue the operation?"};
constexpr TextPair kNotAFolder = {
    "L'atlas '%1' ne peut pas être supprimé : son nom ne désigne pas un dossier du dossier des "
    "atlas.\n\nAucun fichier n'a été supprimé.",
    "The atlas '%1' cannot be deleted: its name does not name a folder of the atlas folder.\n\n"
    "No file has been deleted."};
constexpr TextPair kNotDeleted = {
    "L'atlas '%1' n'a pas pu être supprimé entièrement : le fichier ou dossier suivant n'a pas pu "
    "être effacé.\n\n%2\n\nL'atlas reste dans la liste. Vérifiez que le disque n'est pas protégé "
    "en écriture.",
    "The atlas '%1' could not be deleted completely: the following file or folder could not be "
    "removed.\n\n%2\n\nThe atlas stays in the list. Make sure that the drive is not "
    "write-protected."};
constexpr TextPair kListNotWritten = {
    "Le dossier de l'atlas '%1' a été supprimé, mais la liste des atlas n'a pas pu être "
    "réécrite.\n\nVérifiez que le disque n'est pas plein ou protégé en écriture.",
    "The folder of the atlas '%1' has been removed, but the list of atlases could not be "
    "written again.\n\nMake sure that the drive is not full or write-protected."};

// Each failure of the deletion is shown as a critical box whose Help opens the deletion topic.
void tell(const WindowServices& services, const QString& text) {
    MessageRequest request;
    request.title = kProgramVersionTitle;
    request.text = text;
    request.icon = MessageIcon::Critical;
    request.helpTopic = kHelpTopicDelete;
    services.messages.show(request);
}

} // namespace

bool deleteAtlasAsked(WindowShell& shell, AppState& state, const WindowServices& services,
                      const QString& atlasName) {
    // The trimmed name is the one deleted and the one shown in every message.
    const QString name = atlasName.trimmed();
    const Language language = state.language;
    const QString root = QString::fromStdString(state.preferences.streamAtlasFolder).trimmed();
    // Another instance of the program on the same root may be writing it: it is left alone. The
    // root is held until the deletion ends.
    const bool heldBefore = state.atlasRootLock.holds(root);
    const AtlasRootHold hold = holdAtlasRootOrTell(state, root, services, kHelpTopicDelete);
    // A refusal stops the deletion only when the root is not empty.
    if (!root.isEmpty() && hold.refused()) {
        return false;
    }
    // A root held first now (the program holds it only while it works in it) may hold an atlas
    // change that a stopped run left, here or in another instance: it is completed or undone first.
    if (!heldBefore && state.atlasRootLock.holds(root)) {
        const bool sound =
            tellAtlasRootRecovery(recoverAtlasRoot(root, false), root, language, services);
        // The menus are refreshed whatever the recovery found, since completing or undoing a
        // change may alter the atlas list.
        shell.refreshAtlasMenus();
        if (!sound) {
            return false;
        }
    }
    // A catalogue that cannot be changed is told before anything is asked.
    if (const auto refusal = atlasCatalogueRefusal(root, language, kHelpTopicDelete, false)) {
        QApplication::beep();
        services.messages.show(*refusal);
        return false;
    }
    QApplication::beep();
    MessageRequest question;
    question.title = kProgramVersionTitle;
    question.text = kConfirm.in(language).arg(name);
    question.icon = MessageIcon::Exclamation;
    question.buttons = MessageButtons::OkCancel;
    // Cancel is the default, so pressing Enter alone deletes nothing.
    question.defaultAnswer = MessageAnswer::Cancel;
    question.helpTopic = kHelpTopicDelete;
    if (services.messages.show(question) != MessageAnswer::Ok) {
        return false;
    }
    Status deleted = success();
    {
        // The block is scoped so the busy cursor is restored before any message below is shown.
        WaitCursor wait;
        deleted = deleteAtlas(root, name);
    }
    // The viewer loads the atlas afresh when next opened, whatever became of it.
    shell.windows().close(WindowId::StreamAtlasViewer);
    shell.refreshAtlasMenus();
    // An atlas that is already gone counts as deleted.
    if (deleted.ok() || deleted.error() == ErrorCode::RecordNotFound) {
        return true;
    }
    switch (deleted.error()) {
    case ErrorCode::BadValue:
        tell(services, kNotAFolder.in(language).arg(name));
        break;
    case ErrorCode::ProgramEnding:
        tell(services, programEndingText(language));
        break;
    case ErrorCode::FileUnwritable:
        // When the atlas folder is gone, the file that could not be written is the list, not the
        // folder.
        if (!QDir(root + QLatin1Char('/') + name).exists()) {
            tell(services, kListNotWritten.in(language).arg(name));
            break;
        }
        // Otherwise the detail names what stayed behind, shown with the system's path separators.
        tell(services,
             kNotDeleted.in(language).arg(
                 name, QDir::toNativeSeparators(QString::fromStdString(deleted.detail()))));
        break;
    default:
        // Any other error is reported as the list not being written.
        tell(services, kListNotWritten.in(language).arg(name));
        break;
    }
    return false;
}

void installAtlasCommands(WindowShell& shell, AppState& state, const WindowServices& services) {
    shell.setArrayCommand(CommandId::ViewStreamAtlas, [&shell](int, const QString& name) {
        // Nothing opens unless a viewer opener is set and an atlas name is given.
        if (shell.atlasViewerOpener() && !name.isEmpty()) {
            shell.atlasViewerOpener()(name);
        }
    });
    shell.setArrayCommand(CommandId::RemoveStreamAtlas,
                          [&shell, &state, services](int, const QString& name) {
                              if (!name.isEmpty()) {
                                  deleteAtlasAsked(shell, state, services, name);
                              }
                          });
    shell.setCommand(CommandId::StreamAtlasFolder, [&shell, &state, services] {
        // When the dialog returns true, the viewer and the menus are reset, since they may show
        // atlases of the former folder.
        if (runAtlasRootDialog(state, services, shell.owner())) {
            shell.windows().close(WindowId::StreamAtlasViewer);
            shell.refreshAtlasMenus();
        }
    });
}

} // namespace zephrune
