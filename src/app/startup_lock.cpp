#include "app/startup_lock.h"

#include "data/colour_scheme.h"
#include "data/data_folder.h"
#include "data/data_folder_lock.h"
#include "data/preferences.h"
#include "platform/message_service.h"
#include "platform/system_error_text.h"
#include "ui/window_look.h"

#include <QDir>

#include <cassert>

namespace zephrune {

namespace {

// The French text, then the English one.
QString bothLanguages(const char* french, const char* english) {
    return QString::fromUtf8(french) + QStringLiteral("\n\n") + QString::fromUtf8(english);
}

MessageRequest lockMessage(QString text, MessageIcon icon) {
    MessageRequest request;
    request.text = std::move(text);
    request.icon = icon;
    return request;
}

// The question that offers to take over what stands in the lock's place, No by default; true when
// the user answered Yes.
bool askToTakeOver(MessageService& messages, QString text) {
    MessageRequest question = lockMessage(std::move(text), MessageIcon::Exclamation);
    question.buttons = MessageButtons::YesNo;
    question.defaultAnswer = MessageAnswer::No;
    return messages.show(question) == MessageAnswer::Yes;
}

// The question for each state that may be taken over.
QString takeOverQuestion(const DataFolderLock& lock, const QString& shownFolder,
                         const QString& lockFile) {
    switch (lock.state()) {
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

bool settleDataFolderLock(DataFolderLock& lock, const QString& folder, MessageService& messages) {
    const QString shownFolder = QDir::toNativeSeparators(folder);
    const QString lockFile = QDir::toNativeSeparators(lock.path());
    switch (lock.state()) {
    case DataFolderLock::State::Held:
    case DataFolderLock::State::Unavailable:
        return true;
    case DataFolderLock::State::HeldElsewhere:
        messages.show(lockMessage(
            bothLanguages("Zephrune est déjà ouvert sur le dossier de données « %1 » (processus "
                          "%2). Fermez-le avant d'ouvrir le programme une seconde fois.",
                          "Zephrune is already running on the data folder \"%1\" (process %2). "
                          "Close it before starting the program a second time.")
                .arg(shownFolder)
                .arg(lock.holderProcess()),
            MessageIcon::Critical));
        return false;
    case DataFolderLock::State::Folder:
        messages.show(lockMessage(
            bothLanguages("À la place du fichier de verrou du dossier de données « %1 » se "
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
    case DataFolderLock::State::NotRegular:
        messages.show(lockMessage(
            bothLanguages("Le fichier de verrou « %2 » du dossier de données « %1 » n'est pas un "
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
    case DataFolderLock::State::Unseen:
        messages.show(lockMessage(
            bothLanguages("Le fichier de verrou « %2 » du dossier de données « %1 » ne peut pas "
                          "être examiné : %3. Zephrune ne peut donc pas savoir s'il est déjà "
                          "ouvert sur ce dossier, et ne l'ouvre pas.",
                          "The lock file \"%2\" of the data folder \"%1\" cannot be looked at: "
                          "%4. Zephrune therefore cannot tell whether it is already running on "
                          "this folder, and does not open it.")
                .arg(shownFolder, lockFile, systemErrorText(Language::French, lock.errorNumber()),
                     systemErrorText(Language::English, lock.errorNumber())),
            MessageIcon::Critical));
        return false;
    case DataFolderLock::State::HeldOnOtherComputer:
    case DataFolderLock::State::Unreadable:
    case DataFolderLock::State::EmptyFolder:
        break;
    }
    if (!askToTakeOver(messages, takeOverQuestion(lock, shownFolder, lockFile))) {
        return false;
    }
    if (lock.takeOver()) {
        return true;
    }
    messages.show(lockMessage(
        bothLanguages("Le verrou « %1 » n'a pas pu être repris (le dossier est peut-être protégé "
                      "en écriture, ou le programme vient d'y être ouvert).",
                      "The lock \"%1\" could not be taken over (the folder may be write-protected, "
                      "or the program has just been opened on it).")
            .arg(lockFile),
        MessageIcon::Critical));
    return false;
}

bool applyStoredSchemeAtStart(const QString& folder, MessageService& messages) {
    const Outcome<PreferencesState> stored = LoadPreferences(DataPaths::under(folder));
    const bool night = stored.ok() && stored.value().nightVision();
    if (night) {
        ColourTable colours;
        ApplyColourScheme(colours, stored.value().dayNightScheme);
        paintApplication(colours, true);
    }
    messages.setNightVision(night);
    return night;
}

} // namespace zephrune
