/*
 * Decides at start-up whether the program may open a data folder, from the state a DataFolderLock
 * has found, and applies the stored night colour scheme. settleDataFolderLock sends each lock
 * state down one of three paths: go on, stop after a critical message, or ask whether to take the
 * lock over. After a take-over attempt it goes on, looks again at the new state by calling itself,
 * or explains why the take-over failed. Every text is French then English, and tell also writes it
 * to standard error. The reason texts are fed into the question and notice texts as %-arguments,
 * so their first words must complete the sentence they land in.
 */
#include "app/startup_lock.h"

#include "data/colour_scheme.h"
#include "data/data_folder.h"
#include "data/lock/data_folder_lock.h"
#include "data/preferences.h"
#include "platform/message_service.h"
#include "platform/system_error_text.h"
#include "ui/window_look.h"

#include <QDir>

#include <QtGlobal>

#include <cassert>
#include <cerrno>

namespace zephrune {

namespace {

// The French text, then the English one.
QString bothLanguages(const char* french, const char* english) {
    // The "\n\n" leaves a blank line between the two halves, so ("Bonjour", "Hello") gives
    // "Bonjour\n\nHello"; fromUtf8 is used because the literals hold accented letters and
    // guillemets.
    return QString::fromUtf8(french) + QStringLiteral("\n\n") + QString::fromUtf8(english);
}

// Only the text and the icon are set here; the buttons and the default answer keep
// MessageRequest's own defaults unless the caller sets them, as askToTakeOver does.
MessageRequest lockMessage(QString text, MessageIcon icon) {
    MessageRequest request;
    request.text = std::move(text);
    request.icon = icon;
    return request;
}

// Shows `request`, and writes its text to the standard error first, on one line: a start from a
// terminal or a script tells there why it stops.
MessageAnswer tell(MessageService& messages, const MessageRequest& request) {
    // The "%s" format keeps any % in the text from being read as a directive, and simplified()
    // folds the "\n\n" between the languages and every paragraph break into single spaces, so "Le
    // verrou ...\n\nThe lock ..." becomes "Le verrou ... The lock ..." on one line after the
    // title.
    qWarning("%s", qUtf8Printable(QString(kProgramTitle) + QStringLiteral(": ") +
                                  request.text.simplified()));
    // The answer is passed back just as the service gives it; only askToTakeOver reads it.
    return messages.show(request);
}

// The question that offers to take over what stands in the lock's place, No by default; true when
// the user answered Yes.
bool askToTakeOver(MessageService& messages, QString text) {
    // Exclamation rather than Critical, since the user may still go on; No is the default so that
    // accepting the default leaves the lock untouched.
    MessageRequest question = lockMessage(std::move(text), MessageIcon::Exclamation);
    question.buttons = MessageButtons::YesNo;
    question.defaultAnswer = MessageAnswer::No;
    // Only Yes counts as consent; any other answer reads as No.
    return tell(messages, question) == MessageAnswer::Yes;
}

// Why what stands in the lock's place could not be removed (DataFolderLock::errorNumber after a
// takeOver that failed), and what the user can do.
QString notTakenOverText(const QString& lockFile, int errorNumber) {
    // Each text fills its placeholders with one multi-argument arg call: %1 is the lock file in
    // both halves, %2 the French error text and %3 the English one.
    switch (errorNumber) {
    // A lock held by a running program right now: no system error text is added, only the advice
    // to close that program.
    case EWOULDBLOCK:
        return bothLanguages(
                   "Le verrou « %1 » n'a pas pu être repris : un programme en cours le tient à "
                   "cet instant (Zephrune vient d'être ouvert sur ce dossier). Fermez ce "
                   "programme, puis ouvrez de nouveau Zephrune.",
                   "The lock \"%1\" could not be taken over: a running program holds it at this "
                   "moment (Zephrune has just been opened on this folder). Close that program, "
                   "then start Zephrune again.")
            .arg(lockFile);
    // The three write-protection codes share one piece of advice; for EROFS the French half gets
    // systemErrorText(French, EROFS) in %2 and the English half the English text in %3.
    case EROFS:
    case EACCES:
    case EPERM:
        return bothLanguages(
                   "Le verrou « %1 » n'a pas pu être repris : le dossier de données est protégé "
                   "en écriture (%2). Ouvrez-en une copie modifiable : copiez le dossier là où "
                   "vous pouvez écrire, et ouvrez le programme sur la copie.",
                   "The lock \"%1\" could not be taken over: the data folder is write-protected "
                   "(%3). Open a writable copy of it: copy the folder to a place where you may "
                   "write, and start the program on the copy.")
            .arg(lockFile, systemErrorText(Language::French, errorNumber),
                 systemErrorText(Language::English, errorNumber));
    // Any other number gives only the lock file and the system error text, e.g. "The lock "…"
    // could not be taken over: " followed by the English text for that number.
    default:
        return bothLanguages("Le verrou « %1 » n'a pas pu être repris : %2.",
                             "The lock \"%1\" could not be taken over: %3.")
            .arg(lockFile, systemErrorText(Language::French, errorNumber),
                 systemErrorText(Language::English, errorNumber));
    }
}

// Why the process that the lock of `lock` names (HeldOutOfSight, HolderOutOfSight) cannot be told
// from here, in `language`: what is known of it, and only that. It follows "names the process N, ".
QString outOfSightReason(const DataFolderLock& lock, Language language) {
    // Each case returns a clause that completes "names the process N, " in the notice or the
    // question, so most start with "but" and end with a full stop.
    const bool french = language == Language::French;
    // OtherNamespace and None leave the switch and share the text at the end; every other case
    // returns its own text.
    switch (lock.holderUnknown()) {
    case DataFolderLock::Unknown::ProcessesNotListed:
        return QString::fromUtf8(
            french ? "mais ce démarrage ne lit aucun /proc de son propre espace de numéros de "
                     "processus (aucun n'est monté, il est vide, ou c'est celui d'un autre espace, "
                     "comme dans un bac à sable qui ne monte pas le sien) : Zephrune ne peut "
                     "examiner d'ici aucun processus."
                   : "but this start reads no /proc of its own process-number namespace (none is "
                     "mounted, it is empty, or it is another namespace's, as in a sandbox that "
                     "mounts none of its own): Zephrune cannot look at any process from here.");
    case DataFolderLock::Unknown::ProcessesHidden:
        return QString::fromUtf8(
            french ? "mais /proc cache ici les processus des autres utilisateurs (il est monté "
                     "avec hidepid) : Zephrune ne peut pas savoir d'ici si le programme qui a "
                     "écrit ce verrou est encore ouvert."
                   : "but /proc hides the processes of other users here (it is mounted with "
                     "hidepid): Zephrune cannot tell from here whether the program that wrote "
                     "this lock is still running.");
    case DataFolderLock::Unknown::NamespaceNotRead:
        return QString::fromUtf8(
            french ? "mais le démarrage qui a écrit ce verrou ne pouvait pas lire son propre "
                     "espace de numéros de processus (il n'avait pas de /proc à lui) : le verrou "
                     "ne dit pas où ce numéro a été donné, et aucun processus de ce numéro ne "
                     "tient ce fichier ouvert vu d'ici."
                   : "but the start that wrote this lock could not read its own process-number "
                     "namespace (it had no /proc of its own): the lock does not say where that "
                     "number was given, and no process of that number holds the file open as "
                     "seen from here.");
    case DataFolderLock::Unknown::NamespaceNotNamed:
        return QString::fromUtf8(
            french ? "mais ce verrou a été écrit par une version antérieure du programme, qui ne "
                     "dit pas dans quel espace de numéros de processus ce numéro a été donné (ici, "
                     "ou dans un bac à sable comme Flatpak ou bubblewrap, un conteneur) : aucun "
                     "processus de ce numéro ne tient ce fichier ouvert vu d'ici."
                   : "but this lock was written by an earlier version of the program, which does "
                     "not say in which process-number namespace that number was given (here, or "
                     "in a sandbox such as Flatpak or bubblewrap, a container): no process of "
                     "that number holds the file open as seen from here.");
    // The only case that adds a number: holderSeenHere() fills %1, so a lock naming 2, seen here
    // as 4031, reads "names the process 2, a number given … in which Zephrune sees from here the
    // process 4031; …".
    case DataFolderLock::Unknown::StartNotNamed:
        return QString::fromUtf8(
                   french
                       ? "un numéro donné dans un autre espace de numéros de processus (un bac à "
                         "sable comme Flatpak ou bubblewrap, un conteneur), où Zephrune voit d'ici "
                         "le processus %1 ; mais ce verrou, écrit par une version antérieure du "
                         "programme, ne dit pas quand son processus a démarré : Zephrune ne peut "
                         "pas savoir si c'est lui ou un processus qui a reçu ce numéro après lui."
                       : "a number given in another process-number namespace (a sandbox such as "
                         "Flatpak or bubblewrap, a container), in which Zephrune sees from here "
                         "the process %1; but this lock, written by an earlier version of the "
                         "program, does not tell when its process started: Zephrune cannot tell "
                         "whether it is that process or one given the number after it.")
            .arg(lock.holderSeenHere());
    case DataFolderLock::Unknown::HeldByAnother:
        return QString::fromUtf8(
            french ? "qui n'existe plus vu d'ici ; mais un autre processus tient ce fichier "
                     "verrouillé (un processus qui l'a hérité de ce programme, ou un processus "
                     "d'un autre espace de numéros de processus, qui ne peut pas être examiné "
                     "d'ici)."
                   : "which is gone as seen from here; but another process holds the file locked "
                     "(one that inherited it from that program, or one of another process-number "
                     "namespace, which cannot be looked at from here).");
    // None has no reason of its own, so it gets the same other-namespace text as OtherNamespace.
    case DataFolderLock::Unknown::OtherNamespace:
    case DataFolderLock::Unknown::None:
        break;
    }
    // Reached for OtherNamespace and None only.
    return QString::fromUtf8(
        french ? "un numéro donné dans un autre espace de numéros de processus (un bac à "
                 "sable comme Flatpak ou bubblewrap, un conteneur) : Zephrune ne peut pas "
                 "examiner d'ici les processus de cet espace."
               : "a number given in another process-number namespace (a sandbox such as "
                 "Flatpak or bubblewrap, a container) whose processes Zephrune cannot look at "
                 "from here.");
}

// Why nothing holding the lock file of `lock` (HolderOutOfSight) locked proves nothing, in
// `language`: the file is not the one its maker made, the lock names no file of its own, or else a
// program may hold the folder under a name that passes no lock on.
QString unprovedReason(const DataFolderLock& lock, Language language) {
    // Unlike outOfSightReason, this returns a whole sentence with a capital letter;
    // takeOverQuestion puts it after the out-of-sight clause as %6 (French) and %7 (English).
    const bool french = language == Language::French;
    // Only a replaced file or an unnamed file has its own text; NotWeighed and ProvesFree both
    // leave the switch for the FUSE text, since even a file that proves free leaves that doubt
    // open.
    switch (lock.lockFileEvidence()) {
    case LockFileEvidence::FileReplaced:
        return QString::fromUtf8(
            french ? "Aucun programme ne tient ce fichier verrouillé vu d'ici ; mais ce n'est pas "
                     "le fichier que ce programme a créé : un autre a été mis à sa place depuis "
                     "(une copie, une sauvegarde remise en place, une synchronisation), et ce "
                     "programme, s'il est encore ouvert, ne tient verrouillé que son propre "
                     "fichier."
                   : "No program holds this file locked as seen from here; but it is not the file "
                     "that program made: another was put in its place since (a copy, a backup "
                     "put back, a synchronisation), and that program, if it is still open, holds "
                     "only its own file locked.");
    case LockFileEvidence::FileNotNamed:
        return QString::fromUtf8(
            french ? "Aucun programme ne tient ce fichier verrouillé vu d'ici ; mais ce verrou, "
                     "écrit par une version antérieure du programme, ne dit pas quel fichier ce "
                     "programme a créé : une copie mise à sa place (une sauvegarde remise en "
                     "place, une synchronisation) ne serait verrouillée par personne."
                   : "No program holds the file locked as seen from here; but this lock, written "
                     "by an earlier version of the program, does not say which file that program "
                     "made: a copy put in its place (a backup put back, a synchronisation) would "
                     "be locked by no one.");
    case LockFileEvidence::NotWeighed:
    case LockFileEvidence::ProvesFree:
        break;
    }
    return QString::fromUtf8(
        french ? "Aucun programme ne tient ce fichier verrouillé vu d'ici ; mais un programme qui "
                 "a atteint le dossier sous un autre nom (une vue FUSE comme bindfs) peut y être "
                 "ouvert sans que cela se voie d'ici."
               : "No program holds the file locked as seen from here; but a program that reached "
                 "the folder under another name (a FUSE view such as bindfs) may be open on it "
                 "without this showing here.");
}

// The question for each state that may be taken over.
QString takeOverQuestion(const DataFolderLock& lock, const QString& shownFolder,
                         const QString& lockFile) {
    // Chained arg calls each replace the lowest-numbered placeholder still left, so the order of
    // the calls decides where each value lands; each case below follows that order.
    switch (lock.state()) {
    // The first call fills %1 with the folder and %2 with the host, the second fills %3 with the
    // process number, the third fills %4 with the lock file: folder "C:\Data", host "office",
    // process 812 give "… on another computer, "office" (process 812) …".
    case DataFolderLock::State::HeldOnOtherComputer:
        return bothLanguages(
                   "Le dossier de données « %1 » est verrouillé par Zephrune sur un autre "
                   "ordinateur, « %2 » (processus %3) : c'est ce que dit son fichier caché "
                   "« %4 ».\n\nSi le programme y est encore ouvert, répondez Non et fermez-le "
                   "d'abord sur cet ordinateur-là : deux programmes ouverts sur le même dossier "
                   "perdraient des ports. S'il n'y est plus ouvert (il a été arrêté brutalement, "
                   "ou le dossier a été emporté sur une clé USB), vous pouvez reprendre le verrou "
                   "ici.\n\nReprendre le verrou et ouvrir le dossier sur cet ordinateur ?",
                   "The data folder \"%1\" is locked by Zephrune on another computer, \"%2\" "
                   "(process %3): its hidden file \"%4\" says so.\n\nIf the program is still "
                   "open there, answer No and close it on that computer first: two programs open "
                   "on the same folder would lose stations. If it is no longer open there (it was "
                   "stopped abruptly, or the folder was carried away on a USB stick), you can "
                   "take the lock over here.\n\nTake the lock over and open the folder on this "
                   "computer?")
            .arg(shownFolder, lock.holderHost())
            .arg(lock.holderProcess())
            .arg(lockFile);
    // The French half names %2 before %1; the single call still puts the folder in %1 and the lock
    // file in %2 for both halves.
    case DataFolderLock::State::Unreadable:
        return bothLanguages(
                   "Le fichier de verrou « %2 » du dossier de données « %1 » ne peut pas être "
                   "lu : il est vide ou abîmé. Une coupure de courant ou une clé USB retirée au "
                   "moment où le programme l'écrivait peut le laisser ainsi.\n\nSi Zephrune est "
                   "ouvert sur ce dossier, sur cet ordinateur ou sur un autre, répondez Non et "
                   "fermez-le d'abord : deux programmes ouverts sur le même dossier perdraient "
                   "des ports. Sinon, vous pouvez remplacer ce fichier et reprendre le "
                   "verrou.\n\nReprendre le verrou et ouvrir le dossier ?",
                   "The lock file \"%2\" of the data folder \"%1\" cannot be read: it is empty "
                   "or damaged. A power cut, or a USB stick pulled out while the program was "
                   "writing it, can leave it so.\n\nIf Zephrune is open on this folder, on this "
                   "computer or on another, answer No and close it first: two programs open on "
                   "the same folder would lose stations. Otherwise you can replace this file and "
                   "take the lock over.\n\nTake the lock over and open the folder?")
            .arg(shownFolder, lockFile);
    // %1 gets the folder, %2 the process number, then one call fills %3 to %7: lock file, French
    // and English out-of-sight clauses, French and English unproved sentences. Each half uses only
    // its own language's numbers, %4 and %6 in French, %5 and %7 in English.
    case DataFolderLock::State::HolderOutOfSight:
        return bothLanguages(
                   "Le fichier de verrou « %3 » du dossier de données « %1 » nomme le processus "
                   "%2, %4 %6\n\nSi Zephrune est "
                   "ouvert sur ce dossier, dans un bac à sable ou ailleurs, répondez Non et "
                   "fermez-le d'abord : deux programmes ouverts sur le même dossier perdraient des "
                   "ports. Sinon, vous pouvez reprendre le verrou.\n\nReprendre le verrou et "
                   "ouvrir le dossier ?",
                   "The lock file \"%3\" of the data folder \"%1\" names the process %2, %5 "
                   "%7\n\nIf Zephrune is open on this folder, in a "
                   "sandbox or elsewhere, answer No and close it first: two programs open on the "
                   "same folder would lose stations. Otherwise you can take the lock over.\n\nTake "
                   "the lock over and open the folder?")
            .arg(shownFolder)
            .arg(lock.holderProcess())
            .arg(lockFile, outOfSightReason(lock, Language::French),
                 outOfSightReason(lock, Language::English), unprovedReason(lock, Language::French),
                 unprovedReason(lock, Language::English));
    // settleDataFolderLock calls this only after its switch lets through HeldOnOtherComputer,
    // HolderOutOfSight, Unreadable or EmptyFolder, and the first three have their own cases above,
    // so only EmptyFolder arrives here.
    default:
        assert(lock.state() == DataFolderLock::State::EmptyFolder);
        return bothLanguages(
                   "À la place du fichier de verrou du dossier de données « %1 » se trouve un "
                   "dossier vide, « %2 », que Zephrune ne peut pas utiliser comme verrou.\n\n"
                   "Supprimer ce dossier vide, reprendre le verrou et ouvrir le dossier ?",
                   "In the place of the lock file of the data folder \"%1\" stands an empty "
                   "folder, \"%2\", which Zephrune cannot use as its lock.\n\nRemove this empty "
                   "folder, take the lock over and open the folder?")
            .arg(shownFolder, lockFile);
    }
}

} // namespace

// Returns true when start-up may go on with this folder: the lock is held, unavailable, or taken
// over. Each false return follows a box the user has seen, either a critical message or the
// take-over question answered No.
bool settleDataFolderLock(DataFolderLock& lock, const QString& folder, MessageService& messages) {
    // Both paths are shown with the platform's separators, so "C:/Data" reads "C:\Data" on Windows
    // in every message.
    const QString shownFolder = QDir::toNativeSeparators(folder);
    const QString lockFile = QDir::toNativeSeparators(lock.path());
    switch (lock.state()) {
    // Both states go on at once, with no message and no question.
    case DataFolderLock::State::Held:
    case DataFolderLock::State::Unavailable:
        return true;
    // A program still holds the lock, so no take-over is offered: two programs on one folder are
    // refused outright.
    case DataFolderLock::State::HeldElsewhere:
        // A zero from holderSeenHere(), or the same number as holderProcess(), gives the plain
        // message below; only a different nonzero number gives both numbers, e.g. lock naming 2
        // and seen here as 4031: "process 4031, which is the process 2 in its own … namespace".
        if (lock.holderSeenHere() != 0 && lock.holderSeenHere() != lock.holderProcess()) {
            // A program of a sandbox, seen from outside: its number here is the one to look for.
            tell(messages,
                 lockMessage(bothLanguages(
                                 "Zephrune est déjà ouvert sur le dossier de données « %1 » "
                                 "(processus %3, qui est le processus %2 dans son propre espace de "
                                 "numéros de processus : un bac à sable comme Flatpak ou "
                                 "bubblewrap, ou un conteneur). Fermez-le avant d'ouvrir le "
                                 "programme une seconde fois.",
                                 "Zephrune is already running on the data folder \"%1\" (process "
                                 "%3, which is the process %2 in its own process-number namespace: "
                                 "a sandbox such as Flatpak or bubblewrap, or a container). Close "
                                 "it before starting the program a second time.")
                                 .arg(shownFolder)
                                 .arg(lock.holderProcess())
                                 .arg(lock.holderSeenHere()),
                             MessageIcon::Critical));
            return false;
        }
        // The folder fills %1 and the process number named in the lock fills %2.
        tell(messages,
             lockMessage(bothLanguages(
                             "Zephrune est déjà ouvert sur le dossier de données « %1 » (processus "
                             "%2). Fermez-le avant d'ouvrir le programme une seconde fois.",
                             "Zephrune is already running on the data folder \"%1\" (process %2). "
                             "Close it before starting the program a second time.")
                             .arg(shownFolder)
                             .arg(lock.holderProcess()),
                         MessageIcon::Critical));
        return false;
    // The file is held locked, so the folder is in use even though its process cannot be looked
    // at; the clause from outOfSightReason completes "names the process %2," as %4 in French and
    // %5 in English.
    case DataFolderLock::State::HeldOutOfSight:
        tell(messages,
             lockMessage(
                 bothLanguages("Zephrune est déjà ouvert sur le dossier de données « %1 » : un "
                               "programme tient son fichier de verrou « %3 » verrouillé. Ce verrou "
                               "nomme le processus %2, %4 Fermez ce programme avant d'ouvrir de "
                               "nouveau Zephrune sur ce dossier.",
                               "Zephrune is already running on the data folder \"%1\": a program "
                               "holds its lock file \"%3\" locked. The lock names the process %2, "
                               "%5 Close that program before starting Zephrune again on this "
                               "folder.")
                     .arg(shownFolder)
                     .arg(lock.holderProcess())
                     .arg(lockFile, outOfSightReason(lock, Language::French),
                          outOfSightReason(lock, Language::English)),
                 MessageIcon::Critical));
        return false;
    // A folder that is not empty is never removed; only an empty one (EmptyFolder) is offered for
    // removal through the question below.
    case DataFolderLock::State::Folder:
        tell(messages,
             lockMessage(
                 bothLanguages(
                     "À la place du fichier de verrou du dossier de données « %1 » se "
                     "trouve un dossier, « %2 », qui n'est pas vide : Zephrune ne peut pas "
                     "s'en servir comme verrou et n'y touche pas. Déplacez-le ou renommez-le, "
                     "puis ouvrez de nouveau le programme.",
                     "In the place of the lock file of the data folder \"%1\" stands a "
                     "folder, \"%2\", which is not empty: Zephrune cannot use it as its lock "
                     "and leaves it alone. Move it or rename it, then start the program "
                     "again.")
                     .arg(shownFolder, lockFile),
                 MessageIcon::Critical));
        return false;
    // Such a file is not opened at all, so the user must remove it before the next start.
    case DataFolderLock::State::NotRegular:
        tell(
            messages,
            lockMessage(bothLanguages(
                            "Le fichier de verrou « %2 » du dossier de données « %1 » n'est pas un "
                            "fichier ordinaire (c'est un tube nommé, un périphérique, une socket, "
                            "ou un lien vers l'un d'eux ou vers un dossier) : Zephrune ne l'ouvre "
                            "pas. Supprimez-le, puis ouvrez de nouveau le programme.",
                            "The lock file \"%2\" of the data folder \"%1\" is not a regular file "
                            "(it is a named pipe, a device, a socket, or a link to one of them or "
                            "to a folder): Zephrune does not open it. Remove it, then start the "
                            "program again.")
                            .arg(shownFolder, lockFile),
                        MessageIcon::Critical));
        return false;
    // Without a look at the file, no one can tell whether a program holds the folder, so start-up
    // stops; errorNumber() gives the system error text in each language as %3 and %4.
    case DataFolderLock::State::Unseen:
        tell(messages,
             lockMessage(bothLanguages(
                             "Le fichier de verrou « %2 » du dossier de données « %1 » ne peut pas "
                             "être examiné : %3. Zephrune ne peut donc pas savoir s'il est déjà "
                             "ouvert sur ce dossier, et ne l'ouvre pas.",
                             "The lock file \"%2\" of the data folder \"%1\" cannot be looked at: "
                             "%4. Zephrune therefore cannot tell whether it is already running on "
                             "this folder, and does not open it.")
                             .arg(shownFolder, lockFile,
                                  systemErrorText(Language::French, lock.errorNumber()),
                                  systemErrorText(Language::English, lock.errorNumber())),
                         MessageIcon::Critical));
        return false;
    // Only these four states reach the question below; every other state has returned above.
    case DataFolderLock::State::HeldOnOtherComputer:
    case DataFolderLock::State::HolderOutOfSight:
    case DataFolderLock::State::Unreadable:
    case DataFolderLock::State::EmptyFolder:
        break;
    }
    // A No ends start-up with false and no further message, and the lock is left as it was.
    if (!askToTakeOver(messages, takeOverQuestion(lock, shownFolder, lockFile))) {
        return false;
    }
    // A successful takeOver() means this start now holds the lock. If it failed but the lock now
    // reports Unavailable, start-up goes on just as in the Unavailable case at the top.
    if (lock.takeOver() || lock.state() == DataFolderLock::State::Unavailable) {
        return true;
    }
    // Calling itself runs the whole switch again on the new state, so a state that may still be
    // taken over asks the user once more, and any other ends as it would at the start.
    if (!lock.canTakeOver() || lock.errorNumber() == 0) {
        // Something else stands there now (a program opened on the folder meanwhile, a folder no
        // longer empty): told as it is.
        return settleDataFolderLock(lock, folder, messages);
    }
    // Here the take-over failed with a system error while the lock could still be taken over;
    // notTakenOverText turns errorNumber() into the reason and advice, e.g. EROFS gives the advice
    // to open a writable copy.
    tell(messages,
         lockMessage(notTakenOverText(lockFile, lock.errorNumber()), MessageIcon::Critical));
    return false;
}

// Returns whether night vision was stored on. Preferences that fail to load count as day, and
// nothing is shown for that failure.
bool applyStoredSchemeAtStart(const QString& folder, MessageService& messages) {
    // The preferences are read from the data paths under the folder being opened, so each data
    // folder carries its own scheme.
    const Outcome<PreferencesState> stored = LoadPreferences(DataPaths::under(folder));
    // value() is read only after ok() has held, so a failed load never reaches nightVision().
    const bool night = stored.ok() && stored.value().nightVision();
    // Only night changes the look here; by day nothing is painted and the application keeps the
    // colours it has.
    if (night) {
        ColourTable colours;
        // The colour table starts as a default ColourTable and is filled from the stored
        // dayNightScheme before it is painted.
        ApplyColourScheme(colours, stored.value().dayNightScheme);
        paintApplication(colours, true);
    }
    // Called for day as well as night, so the message service's setting always matches the value
    // returned.
    messages.setNightVision(night);
    return night;
}

} // namespace zephrune
