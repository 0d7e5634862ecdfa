/*
 * Builds the start's notices about the data folder, each held in French and English and chosen by
 * the current language, and shows them through the MessageService. reportStartupDataProblems walks
 * a FillReport in a fixed order: the interrupted change first, then the shipped files that failed
 * to copy, the emptied ones, the missing ones, the record files cut short and the time
 * corrections. It shows one box for each item that has something to tell and counts the topics
 * told. An interrupted change of the port files that was neither completed nor undone becomes a
 * Yes/No question, whose Yes gives that change up. reportUnlockedDataFolder always shows one box,
 * and reportSetAsideFolders shows one or none.
 */
#include "app/startup_notices.h"

#include "data/app_state.h"
#include "data/preferences.h"
#include "platform/message_service.h"
#include "platform/system_error_text.h"
#include "ui/file_refusal.h"
#include "ui/text_pair.h"

#include <QDir>
#include <QFileInfo>

namespace zephrune {

namespace {

// Only Language::French picks the French text, and every other language value gets English. Both
// literals are decoded as UTF-8, so accented letters and guillemets survive.
QString inLanguage(Language language, const char* french, const char* english) {
    return QString::fromUtf8(language == Language::French ? french : english);
}

// The folders of an export's files, one per line.
QString foldersOf(const QStringList& files) {
    // Keeps the order in which folders are first seen and drops repeats, comparing
    // native-separator absolute paths. Example: files a/x.dat, a/y.dat and b/z.dat give two lines,
    // for a and for b. An empty list gives an empty string.
    QStringList folders;
    for (const QString& file : files) {
        const QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
        if (!folders.contains(folder)) {
            folders << folder;
        }
    }
    return folders.join(QLatin1Char('\n'));
}

// What the start made of an export (a copy of the port files elsewhere) that was interrupted.
QString interruptedExportText(Language language, const ChangeRecovery& change) {
    // Computed once, since all three export texts name the same folders.
    const QString folders = foldersOf(change.files);
    switch (change.outcome) {
    case ChangeRecovery::Outcome::Completed:
        return inLanguage(language,
                          "Une exportation de l'annuaire des ports a été interrompue (le "
                          "programme s'est arrêté pendant l'écriture) ; elle a été achevée au "
                          "démarrage dans ce dossier :\n%1",
                          "An export of the list of stations was interrupted (the program stopped "
                          "while writing it); it has been completed at start in this folder:\n%1")
            .arg(folders);
    case ChangeRecovery::Outcome::Undone:
        return inLanguage(language,
                          "Une exportation de l'annuaire des ports a été interrompue avant "
                          "d'écrire dans ce dossier ; elle a été abandonnée au démarrage et le "
                          "dossier est tel qu'avant elle :\n%1\n\nExportez de nouveau si vous "
                          "avez besoin de cette copie.",
                          "An export of the list of stations was interrupted before it wrote "
                          "into this folder; it has been given up at start and the folder is as "
                          "it was before it:\n%1\n\nExport again if you need that copy.")
            .arg(folders);
    // Any outcome other than Completed or Undone falls through to the text below, for an export
    // that could not be completed.
    default:
        break;
    }
    // Only Cause::UnreachableFolder gets the text about a removed drive; every other cause is told
    // as missing or damaged copies.
    const QString cause =
        change.cause == ChangeRecovery::Cause::UnreachableFolder
            ? inLanguage(language,
                         "ce dossier n'est plus accessible (une clé USB ou un disque réseau "
                         "retiré ?)",
                         "this folder can no longer be reached (a USB stick or a network drive "
                         "that was removed?)")
            : inLanguage(language,
                         "les copies qu'elle avait préparées dans ce dossier ont disparu ou sont "
                         "endommagées",
                         "the copies it had prepared in this folder are missing or damaged");
    // The two-argument arg fills %1 and %2 in one pass, so a '%' sequence inside the cause or a
    // folder name is not substituted again.
    return inLanguage(
               language,
               "Une exportation de l'annuaire des ports a été interrompue et ne peut pas "
               "être achevée, car %1 :\n%2\n\nElle a été abandonnée. Vos ports n'en sont pas "
               "touchés : ils peuvent être enregistrés, importés et exportés comme "
               "d'habitude. Le dossier peut contenir une copie incomplète, que "
               "l'importation refusera : exportez de nouveau quand le dossier sera "
               "accessible.",
               "An export of the list of stations was interrupted and cannot be "
               "completed, because %1:\n%2\n\nIt has been given up. Your stations are not "
               "affected: they can be saved, imported and exported as usual. The folder "
               "may hold an incomplete copy, which an import will refuse: export again "
               "once the folder can be reached.")
        .arg(cause, folders);
}

// What the start made of an interrupted change; for one that could be neither completed nor
// undone, the offer to keep the port files as they are (which gives the change up).
void tellInterruptedChange(AppState& state, MessageService& messages,
                           const ChangeRecovery& change) {
    const Language language = state.language;
    MessageRequest request;
    request.icon = MessageIcon::Exclamation;
    const QString files = change.files.join(QLatin1Char('\n'));
    // An export (ChangeScope::Copy) gets an information box whatever its outcome; the Yes/No offer
    // below is only for changes of the port files themselves.
    if (change.scope == ChangeScope::Copy) {
        request.text = interruptedExportText(language, change);
        messages.show(request);
        return;
    }
    // A completed or undone change needs no decision: one information box, and nothing is asked.
    switch (change.outcome) {
    case ChangeRecovery::Outcome::Completed:
        request.text = inLanguage(language,
                                  "Une modification des ports a été interrompue (le programme "
                                  "s'est arrêté pendant l'enregistrement) ; elle a été achevée au "
                                  "démarrage. Ces fichiers ont reçu leur nouveau contenu :\n%1",
                                  "A change of the ports was interrupted (the program stopped "
                                  "while saving it); it has been completed at start. These files "
                                  "received their new contents:\n%1")
                           .arg(files);
        messages.show(request);
        return;
    case ChangeRecovery::Outcome::Undone:
        request.text = inLanguage(language,
                                  "Une modification des ports a été interrompue avant d'être "
                                  "enregistrée ; elle a été annulée au démarrage et ces fichiers "
                                  "sont tels qu'avant elle :\n%1",
                                  "A change of the ports was interrupted before it was saved; it "
                                  "has been undone at start and these files are as they were "
                                  "before it:\n%1")
                           .arg(files);
        messages.show(request);
        return;
    default:
        break;
    }
    // The arg binds only to the second branch, so a damaged journal is told without a file list,
    // and any other cause appends the files after its colon.
    const QString cause =
        change.cause == ChangeRecovery::Cause::DamagedJournal
            ? inLanguage(language,
                         "le relevé que le programme tient de chaque modification en cours est "
                         "endommagé.",
                         "the record the program keeps of each change in progress is damaged.")
            : inLanguage(language,
                         "le nouveau contenu de ces fichiers, préparé avant la modification, a "
                         "disparu ou est endommagé :\n%1",
                         "the new contents of these files, prepared before the change, are "
                         "missing or damaged:\n%1")
                  .arg(files);
    request.text =
        inLanguage(language,
                   "Une modification des fichiers des ports a été interrompue et n'a pu être ni "
                   "achevée ni annulée : %1\n\nLes fichiers des ports sont restés tels quels. Tant "
                   "que la modification est en suspens, aucun port ne peut être enregistré ou "
                   "supprimé, et l'annuaire des ports ne peut être ni importé ni exporté.\n\n"
                   "Voulez-vous garder les fichiers des ports tels qu'ils sont et renoncer à la "
                   "modification interrompue ? Vérifiez ensuite les derniers ports modifiés. "
                   "(Non : le programme essaiera de nouveau au prochain démarrage.)",
                   "A change of the port files was interrupted and could be neither completed nor "
                   "undone: %1\n\nThe port files were left as they are. While the change is "
                   "pending, no station can be saved or deleted, and the list of stations can be "
                   "neither imported nor exported.\n\nDo you want to keep the port files as they "
                   "are and give up the interrupted change? Then check the stations changed last. "
                   "(No: the program will try again at the next start.)")
            .arg(cause);
    // The default answer is No, which keeps the change pending; as the text says, the program then
    // tries again at the next start.
    request.buttons = MessageButtons::YesNo;
    request.defaultAnswer = MessageAnswer::No;
    // The && evaluates left to right, so abandonInterruptedChange runs only after a Yes. If it
    // returns false, a second, critical box names the ports folder in native separators.
    if (messages.show(request) == MessageAnswer::Yes &&
        !abandonInterruptedChange(state.paths.portsFolder)) {
        MessageRequest failed;
        failed.icon = MessageIcon::Critical;
        failed.text = inLanguage(language,
                                 "La modification interrompue n'a pas pu être abandonnée : le "
                                 "dossier « %1 » est peut-être protégé en écriture.",
                                 "The interrupted change could not be given up: the folder "
                                 "\"%1\" may be write-protected.")
                          .arg(QDir::toNativeSeparators(state.paths.portsFolder));
        messages.show(failed);
    }
}

} // namespace

// One request is reused for every box: its icon is set once, and its text is replaced before each
// show, so no text is carried from one box into the next. Each topic that is shown adds one to the
// count, in the order of the checks below.
int reportStartupDataProblems(AppState& state, MessageService& messages, const FillReport& fill) {
    int shown = 0;
    MessageRequest request;
    request.icon = MessageIcon::Exclamation;
    // NothingPending is the only outcome that is not told; the interrupted-change topic counts as
    // one.
    if (fill.interruptedChange.outcome != ChangeRecovery::Outcome::NothingPending) {
        tellInterruptedChange(state, messages, fill.interruptedChange);
        ++shown;
    }
    // Only this box goes through withUnwritableReason, using the failure recorded first
    // (fill.firstFailure); the other failed files are only listed.
    if (!fill.failed.isEmpty()) {
        request.text = inLanguage(state.language,
                                  "Ces fichiers fournis avec le programme n'ont pas pu être copiés "
                                  "dans le dossier de données « %1 » :\n%2",
                                  "These files supplied with the program could not be copied into "
                                  "the data folder \"%1\":\n%2")
                           .arg(state.paths.dataFolder, fill.failed.join(QLatin1Char('\n')));
        request.text = withUnwritableReason(state.language, fill.firstFailure, request.text);
        messages.show(request);
        ++shown;
    }
    // Files that were present but empty and have been copied again; unlike missing files, the
    // user's own ports are not said to have been listed in them again.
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
    // The files are found afresh here rather than taken from the FillReport; the init-statement
    // keeps `cut` within this if. They are only listed, and this code leaves them as they are.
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
    // Runs on every call, whatever was told before, so the corrections are read into state even
    // when another box was shown. Any result that is not ok() gives the one text that covers
    // missing, unreadable, damaged and empty files.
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
    // Counts topics, not boxes: a failed give-up adds a second box but still counts once.
    return shown;
}

namespace {

// %1 is the data folder and %2 the system's reason; in(language) picks the side of the pair.
constexpr TextPair kUnlocked = {
    "Le dossier de données « %1 » n'a pas pu être verrouillé : %2.\n\nZephrune fonctionne "
    "sans son verrou : un autre exemplaire du programme pourrait ouvrir le même dossier en même "
    "temps, et deux programmes ouverts sur le même dossier perdraient des ports. N'ouvrez pas "
    "Zephrune une seconde fois sur ce dossier tant que celui-ci est ouvert.",
    "The data folder \"%1\" could not be locked: %2.\n\nZephrune runs without its lock: another "
    "copy of the program could open the same folder meanwhile, and two programs open on the same "
    "folder would lose stations. Do not start Zephrune a second time on this folder while this "
    "one is open."};

} // namespace

// The folder is shown with native separators, and the system's error text is given in the same
// language as the sentence around it.
QString unlockedDataFolderText(Language language, const QString& folder, int errorNumber) {
    return kUnlocked.in(language).arg(QDir::toNativeSeparators(folder),
                                      systemErrorText(language, errorNumber));
}

// Always shows exactly one box and returns 1; the folder is taken from state.paths.dataFolder.
int reportUnlockedDataFolder(const AppState& state, MessageService& messages, int errorNumber) {
    MessageRequest request;
    request.icon = MessageIcon::Exclamation;
    request.text = unlockedDataFolderText(state.language, state.paths.dataFolder, errorNumber);
    messages.show(request);
    return 1;
}

namespace {

// The folder each stored folder text stands for.
struct FolderSettingName {
    // A pointer to a member names a PreferencesState field without any instance, so the table can
    // be matched against SetAsideFolderText::setting by plain comparison.
    std::string PreferencesState::*setting;
    TextPair name;
};
// Pairs each of the eight drive and folder settings with its bilingual name. A set-aside setting
// that matches no entry produces no line.
constexpr FolderSettingName kFolderSettingNames[] = {
    {&PreferencesState::portDirectoryDrive,
     {"lecteur des répertoires de ports", "drive of the port directories"}},
    {&PreferencesState::portDirectoryFolder,
     {"dossier des répertoires de ports", "folder of the port directories"}},
    {&PreferencesState::atlasImportDrive,
     {"lecteur d'importation des atlas", "drive of the atlas import"}},
    {&PreferencesState::atlasImportFolder,
     {"dossier d'importation des atlas", "folder of the atlas import"}},
    {&PreferencesState::tideTablesDrive,
     {"lecteur des annuaires des marées", "drive of the tide tables"}},
    {&PreferencesState::tideTablesPath,
     {"dossier des annuaires des marées", "folder of the tide tables"}},
    {&PreferencesState::streamAtlasDrive,
     {"lecteur des atlas de courant", "drive of the tidal stream atlases"}},
    {&PreferencesState::streamAtlasFolder,
     {"dossier des atlas de courant", "folder of the tidal stream atlases"}},
};
// The tide-observation drive and folder are kept in TideGaugeFolder rather than PreferencesState,
// so their names stand outside the table.
constexpr TextPair kObservationDrive = {"lecteur des observations de la marée",
                                        "drive of the tide observations"};
constexpr TextPair kObservationFolder = {"dossier des observations de la marée",
                                         "folder of the tide observations"};
// %1 is the data folder and %2 the list of lines, one for each set-aside text.
constexpr TextPair kSetAside = {
    "Les réglages nomment les dossiers suivants par un chemin relatif qui sort du dossier de "
    "données du programme « %1 » :\n\n%2\n\nCes dossiers ne sont pas utilisés. Chaque réglage est "
    "gardé tel quel jusqu'à ce que vous choisissiez à nouveau ce dossier.",
    "The settings name the following folders by a relative path that leads out of the program's "
    "data folder \"%1\":\n\n%2\n\nThese folders are not used. Each setting is kept as it is until "
    "you choose that folder again."};

} // namespace

int reportSetAsideFolders(const AppState& state, MessageService& messages) {
    const Language language = state.language;
    const bool french = language == Language::French;
    QStringList lines;
    // Formats one line with French guillemets or English quotes. Example: the stored text ../ports
    // for portDirectoryFolder gives « ../ports » (dossier des répertoires de ports) in French. The
    // stored text is shown as stored, without converting its separators.
    const auto add = [&lines, french, language](const std::string& stored, const TextPair& name) {
        const QString text = QString::fromStdString(stored);
        lines << (french ? QStringLiteral("« %1 » (%2)") : QStringLiteral("\"%1\" (%2)"))
                     .arg(text, name.in(language));
    };
    // A record whose setting is no longer set aside is skipped: the user has chosen that folder
    // again since.
    for (const SetAsideFolderText& aside : state.preferences.setAsideFolders) {
        if (!state.preferences.setAside(aside.setting)) {
            continue; // chosen again since
        }
        // Every table entry with the same member pointer adds a line; each pointer appears once in
        // the table, so each record adds at most one line.
        for (const FolderSettingName& setting : kFolderSettingNames) {
            if (setting.setting == aside.setting) {
                add(aside.stored, setting.name);
            }
        }
    }
    const TideGaugeFolder& observations = state.tideGaugeFolder;
    // The observation drive is told only while it is set aside and no current drive is in use; a
    // non-empty current drive means it was chosen again. The same rule applies to the path below.
    if (!observations.setAsideDrive.empty() && observations.drive.empty()) {
        add(observations.setAsideDrive, kObservationDrive);
    }
    if (!observations.setAsidePath.empty() && observations.path.empty()) {
        add(observations.setAsidePath, kObservationFolder);
    }
    // With nothing set aside, no box is shown and 0 is returned.
    if (lines.isEmpty()) {
        return 0;
    }
    MessageRequest request;
    request.icon = MessageIcon::Exclamation;
    request.text = kSetAside.in(language).arg(QDir::toNativeSeparators(state.paths.dataFolder),
                                              lines.join(QLatin1Char('\n')));
    messages.show(request);
    return 1;
}

} // namespace zephrune
