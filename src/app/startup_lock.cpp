#include "app/startup_lock.h"

#include "data/data_folder_lock.h"
#include "platform/message_service.h"

#include <QDir>

namespace zephrune {

namespace {

// The French text, then the English one.
QString bothLanguages(const char* french, const char* english) {
    return QString::fromUtf8(french) + QStringLiteral("\n\n") + QString::fromUtf8(english);
}

MessageRequest lockMessage(QString text, MessageIcon icon) {
    MessageRequest request;
    request.title = kProgramTitle;
    request.text = std::move(text);
    request.icon = icon;
    return request;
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
    case DataFolderLock::State::HeldOnOtherComputer:
        break;
    }
    MessageRequest question = lockMessage(
        bothLanguages(
            "Le dossier de données « %1 » est verrouillé par Zephrune sur un autre ordinateur, "
            "« %2 » (processus %3) : c'est ce que dit son fichier caché « %4 ».\n\nSi le programme "
            "y est encore ouvert, répondez Non et fermez-le d'abord sur cet ordinateur-là : deux "
            "programmes ouverts sur le même dossier perdraient des ports. S'il n'y est plus "
            "ouvert (il a été arrêté brutalement, ou le dossier a été emporté sur une clé USB), "
            "vous pouvez reprendre le verrou ici.\n\nReprendre le verrou et ouvrir le dossier sur "
            "cet ordinateur ?",
            "The data folder \"%1\" is locked by Zephrune on another computer, \"%2\" (process "
            "%3): its hidden file \"%4\" says so.\n\nIf the program is still open there, answer "
            "No and close it on that computer first: two programs open on the same folder would "
            "lose stations. If it is no longer open there (it was stopped abruptly, or the folder "
            "was carried away on a USB stick), you can take the lock over here.\n\nTake the lock "
            "over and open the folder on this computer?")
            .arg(shownFolder, lock.holderHost())
            .arg(lock.holderProcess())
            .arg(lockFile),
        MessageIcon::Exclamation);
    question.buttons = MessageButtons::YesNo;
    question.defaultAnswer = MessageAnswer::No;
    if (messages.show(question) != MessageAnswer::Yes) {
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

} // namespace zephrune
