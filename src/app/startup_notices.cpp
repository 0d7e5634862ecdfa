#include "app/startup_notices.h"

#include "data/app_state.h"
#include "platform/message_service.h"

namespace zephrune {

namespace {

QString inLanguage(Language language, const char* french, const char* english) {
    return QString::fromUtf8(language == Language::French ? french : english);
}

} // namespace

int reportStartupDataProblems(AppState& state, MessageService& messages, const FillReport& fill) {
    int shown = 0;
    MessageRequest request;
    request.title = kProgramTitle;
    request.icon = MessageIcon::Exclamation;
    const ChangeRecovery& change = fill.interruptedChange;
    if (change.outcome != ChangeRecovery::Outcome::NothingPending) {
        const QString files = change.files.join(QLatin1Char('\n'));
        switch (change.outcome) {
        case ChangeRecovery::Outcome::Completed:
            request.text =
                inLanguage(state.language,
                           "Une modification des ports a été interrompue (le programme s'est "
                           "arrêté pendant l'enregistrement) ; elle a été achevée au démarrage. "
                           "Ces fichiers ont reçu leur nouveau contenu :\n%1",
                           "A change of the ports was interrupted (the program stopped while "
                           "saving it); it has been completed at start. These files received "
                           "their new contents:\n%1")
                    .arg(files);
            break;
        case ChangeRecovery::Outcome::Undone:
            request.text = inLanguage(state.language,
                                      "Une modification des ports a été interrompue avant d'être "
                                      "enregistrée ; elle a été annulée au démarrage et ces "
                                      "fichiers sont tels qu'avant elle :\n%1",
                                      "A change of the ports was interrupted before it was saved; "
                                      "it has been undone at start and these files are as they "
                                      "were before it:\n%1")
                               .arg(files);
            break;
        default:
            request.text =
                inLanguage(state.language,
                           "Une modification des ports interrompue n'a pas pu être achevée ni "
                           "annulée : sa copie ou son journal est endommagé. Rien n'a été "
                           "changé ; le journal « %1 » est conservé. Fichiers concernés :\n%2",
                           "An interrupted change of the ports could neither be completed nor "
                           "undone: its copy or its journal is damaged. Nothing was changed; the "
                           "journal \"%1\" is kept. Files concerned:\n%2")
                    .arg(changeJournalPath(state.paths.portsFolder), files);
            break;
        }
        messages.show(request);
        ++shown;
    }
    if (!fill.failed.isEmpty()) {
        request.text = inLanguage(state.language,
                                  "Ces fichiers fournis avec le programme n'ont pas pu être copiés "
                                  "dans le dossier de données « %1 » :\n%2",
                                  "These files supplied with the program could not be copied into "
                                  "the data folder \"%1\":\n%2")
                           .arg(state.paths.dataFolder, fill.failed.join(QLatin1Char('\n')));
        messages.show(request);
        ++shown;
    }
    if (!fill.repaired.isEmpty()) {
        request.text = inLanguage(state.language,
                                  "Ces fichiers du dossier de données « %1 » étaient vides ; ils "
                                  "ont été recopiés depuis les fichiers fournis avec le "
                                  "programme :\n%2",
                                  "These files of the data folder \"%1\" were empty; they have "
                                  "been copied again from the files supplied with the "
                                  "program:\n%2")
                           .arg(state.paths.dataFolder, fill.repaired.join(QLatin1Char('\n')));
        messages.show(request);
        ++shown;
    }
    if (!fill.restored.isEmpty()) {
        request.text = inLanguage(state.language,
                                  "Ces fichiers du dossier de données « %1 » manquaient ; ils ont "
                                  "été recopiés depuis les fichiers fournis avec le programme, et "
                                  "vos propres ports y ont été inscrits de nouveau :\n%2",
                                  "These files of the data folder \"%1\" were missing; they have "
                                  "been copied again from the files supplied with the program, "
                                  "and your own ports have been listed in them again:\n%2")
                           .arg(state.paths.dataFolder, fill.restored.join(QLatin1Char('\n')));
        messages.show(request);
        ++shown;
    }
    if (const QStringList cut = FindCutShortRecordFiles(state.paths); !cut.isEmpty()) {
        request.text = inLanguage(state.language,
                                  "Ces fichiers du dossier de données « %1 » se terminent par "
                                  "une fiche incomplète (une copie ou un enregistrement "
                                  "interrompu) : le programme utilise les fiches entières qui "
                                  "précèdent et laisse les fichiers tels quels.\n%2",
                                  "These files of the data folder \"%1\" end with an incomplete "
                                  "record (an interrupted copy or write): the program uses the "
                                  "whole records before it and leaves the files as they are.\n%2")
                           .arg(state.paths.dataFolder, cut.join(QLatin1Char('\n')));
        messages.show(request);
        ++shown;
    }
    if (!loadDeltaTCorrections(state).ok()) {
        request.text = inLanguage(
            state.language,
            "Le fichier des corrections de temps « CorrectionsTT.dat » est absent, illisible, "
            "endommagé ou vide : les heures du soleil et de la lune sont calculées avec la table "
            "de Delta T interne au programme et peuvent être un peu moins précises.",
            "The time-correction file \"CorrectionsTT.dat\" is missing, unreadable, damaged or "
            "empty: sun and moon times are computed with the program's built-in Delta T table "
            "and may be slightly less accurate.");
        messages.show(request);
        ++shown;
    }
    return shown;
}

} // namespace zephrune
