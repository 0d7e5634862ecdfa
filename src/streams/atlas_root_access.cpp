/*
 * Tells the user about an atlas root: whether this instance could take its hold, and what recovery
 * did to an interrupted change. `holdAtlasRootOrTell` builds the hold and, when the hold is
 * refused, beeps and shows the message for in-use or unproved. It returns the hold so that callers
 * can test it and keep it while they work. `tellAtlasRootRecovery` shows up to four messages in a
 * fixed order from one reused request, and returns whether the root may be written. The helpers
 * `someNames` and `namesOf` shape the lists of names those messages carry.
 */
#include "streams/atlas_root_access.h"

#include "data/app_state.h"
#include "data/atlas_catalogue.h"
#include "data/atlas_files.h"
#include "data/change_journal.h"
#include "platform/help_topics.h"
#include "platform/message_service.h"
#include "streams/atlas_wizard_texts.h"
#include "ui/text_pair.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace zephrune {

namespace {

// %1 is filled by `namesOf`, one name per line, relative to the root.
constexpr TextPair kCompleted = {
    "Une modification des atlas de courant a été interrompue (le programme s'est arrêté pendant "
    "qu'il l'écrivait) ; elle a été achevée : les atlas sont tels que la modification les "
    "voulait. Atlas concernés :\n\n%1",
    "A change of the tidal stream atlases was interrupted (the program stopped while writing "
    "it); it has been completed: the atlases are as the change made them. Atlases "
    "concerned:\n\n%1"};
constexpr TextPair kUndone = {
    "Une modification des atlas de courant a été interrompue avant d'être enregistrée ; elle a "
    "été annulée : les atlas sont tels qu'avant elle. Atlas concernés :\n\n%1",
    "A change of the tidal stream atlases was interrupted before it was recorded; it has been "
    "undone: the atlases are as they were before it. Atlases concerned:\n\n%1"};
// %1 holds the names that could not be put in place, %2 the root with native separators, and %3
// the file name of the change journal.
constexpr TextPair kFailed = {
    "Une modification des atlas de courant a été interrompue, et elle n'a pu être ni achevée ni "
    "annulée : ce qui suit n'a pas pu être mis en place (un dossier protégé en écriture, un nom "
    "déjà pris, ou le relevé de la modification endommagé) :\n\n%1\n\nRien n'a été changé. Les "
    "atlas ne pourront pas être modifiés tant que la modification reste en suspens : vérifiez que "
    "le disque du dossier des atlas « %2 » est branché et n'est pas protégé en écriture, puis "
    "relancez le programme. Si rien n'y fait, supprimez le fichier caché « %3 » de ce dossier : "
    "les atlas resteront tels qu'ils sont.",
    "A change of the tidal stream atlases was interrupted, and it could be neither completed nor "
    "undone: the following could not be put in place (a write-protected folder, a name already "
    "in use, or the record of the change damaged):\n\n%1\n\nNothing was changed. The atlases "
    "cannot be changed while the change is pending: make sure that the disk of the atlas folder "
    "\"%2\" is connected and not write-protected, then start the program again. If nothing "
    "helps, delete the hidden file \"%3\" of that folder: the atlases will stay as they are."};
// %1 holds the restored names joined one per line, with no cap on their number.
constexpr TextPair kRestored = {
    "Un atlas de courant mis de côté par une modification interrompue (d'une édition antérieure "
    "du programme) a été rendu ; il se trouve maintenant dans le dossier des atlas sous le nom "
    ":\n\n%1",
    "A tidal stream atlas put aside by an interrupted change (of an earlier edition of the "
    "program) has been given back; it now stands in the atlas folder under the name:\n\n%1"};
// %1 is the work folder's native path and %2 the list cut by `someNames`.
constexpr TextPair kWorkKept = {
    "Le dossier « %1 » est le dossier de travail de l'assistant des atlas de courant. Le "
    "programme n'y a effacé que ses propres fichiers de travail ; ce qui suit n'est pas à lui et "
    "y a été laissé, avec le dossier :\n\n%2\n\nDéplacez-le ailleurs si vous voulez le garder "
    "hors de ce dossier.",
    "The folder \"%1\" is the tidal stream atlas wizard's work folder. The program deleted only "
    "its own work files there; the following is not its own and was left there, with the "
    "folder:\n\n%2\n\nMove it elsewhere if you want to keep it out of that folder."};

constexpr TextPair kWorkInTheWay = {
    "« %1 » porte le nom du dossier de travail de l'assistant des atlas de courant mais n'est pas "
    "un dossier. Il n'est pas au programme, qui l'a laissé tel quel ; tant qu'il est là, "
    "l'assistant ne peut ni créer ni modifier d'atlas.\n\nDéplacez-le ou renommez-le.",
    "\"%1\" bears the name of the tidal stream atlas wizard's work folder but is not a folder. "
    "It is not the program's, which left it as it is; while it is there, the wizard can neither "
    "make nor edit an atlas.\n\nMove or rename it."};

// The most names of a list told in one message; the others are counted.
constexpr int kMaxToldNames = 20;

// Keeps at most `kMaxToldNames` names, one per line, and counts the rest. For example, 23 names
// give the first 20 followed by "(+3)". An empty list gives an empty string.
QString someNames(const QStringList& names) {
    QStringList told = names.mid(0, kMaxToldNames);
    if (names.size() > kMaxToldNames) {
        told << QStringLiteral("(+%1)").arg(names.size() - kMaxToldNames);
    }
    return told.join(QLatin1Char('\n'));
}

// The atlases and folders a change named, relative to the root (its catalogue left out).
QString namesOf(const QStringList& paths, const QString& root) {
    // The catalogue's entry is compared by its relative name and dropped from the list. When
    // nothing is left, including when `paths` was empty, the catalogue's file name is told alone,
    // so the message always names something.
    const QDir dir(root);
    const QString catalogue = QFileInfo(atlasCataloguePath(root)).fileName();
    QStringList names;
    for (const QString& path : paths) {
        const QString name = dir.relativeFilePath(path);
        if (name != catalogue) {
            names << name;
        }
    }
    if (names.isEmpty()) {
        names << catalogue;
    }
    return names.join(QLatin1Char('\n'));
}

} // namespace

AtlasRootHold holdAtlasRootOrTell(AppState& state, const QString& root,
                                  const WindowServices& services, int helpTopic) {
    // The hold is returned by value, so the lock lasts as long as the caller keeps the returned
    // object; here it is only tested.
    AtlasRootHold hold(state.atlasRootLock, root);
    if (hold.refused()) {
        // In use only when another instance is proved to hold it; else what could not be proved.
        QApplication::beep();
        // `inUse()` chooses between the two messages. The root is passed with native separators,
        // to be named in the text.
        services.messages.show(atlasCommandMessage(
            hold.inUse() ? AtlasCommandMessage::RootInUse : AtlasCommandMessage::RootLockUnproved,
            state.language, helpTopic, QDir::toNativeSeparators(root)));
    }
    return hold;
}

bool tellAtlasRootRecovery(const AtlasRootRecovery& recovery, const QString& root,
                           Language language, const WindowServices& services) {
    const ChangeRecovery& change = recovery.change;
    MessageRequest request;
    // One request serves every message below. Only its text changes between them, and the icon
    // changes only for the failure.
    request.title = kProgramVersionTitle;
    request.icon = MessageIcon::Exclamation;
    request.helpTopic = kHelpTopicAtlasRecovery;
    // Each of these three messages is shown only when its part of the recovery has something to
    // tell. All of them come before the change's outcome, even when nothing was pending.
    if (!recovery.restored.isEmpty()) {
        request.text = kRestored.in(language).arg(recovery.restored.join(QLatin1Char('\n')));
        services.messages.show(request);
    }
    if (!recovery.keptInWork.isEmpty()) {
        request.text = kWorkKept.in(language).arg(
            QDir::toNativeSeparators(atlasWorkFolderPath(root)), someNames(recovery.keptInWork));
        services.messages.show(request);
    }
    if (recovery.workInTheWay) {
        request.text =
            kWorkInTheWay.in(language).arg(QDir::toNativeSeparators(atlasWorkFolderPath(root)));
        services.messages.show(request);
    }
    // Nothing pending means no outcome message; the root may be written even if the messages above
    // were shown.
    if (change.outcome == ChangeRecovery::Outcome::NothingPending) {
        return true;
    }
    switch (change.outcome) {
    case ChangeRecovery::Outcome::Completed:
        request.text = kCompleted.in(language).arg(namesOf(change.files, root));
        break;
    case ChangeRecovery::Outcome::Undone:
        request.text = kUndone.in(language).arg(namesOf(change.files, root));
        break;
    // Every outcome other than Completed and Undone lands here and is shown with the critical icon
    // and the failure text.
    default:
        request.icon = MessageIcon::Critical;
        // A journal that cannot be read names nothing: the journal itself is named.
        request.text = kFailed.in(language).arg(
            namesOf(change.files.isEmpty() ? QStringList{changeJournalPath(root)} : change.files,
                    root),
            QDir::toNativeSeparators(root), QFileInfo(changeJournalPath(root)).fileName());
        break;
    }
    services.messages.show(request);
    // False only for Failed; Completed and Undone leave the root writable.
    return change.outcome != ChangeRecovery::Outcome::Failed;
}

} // namespace zephrune
