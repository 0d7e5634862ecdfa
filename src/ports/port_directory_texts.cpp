/*
 * Builds the French and English message texts for the port directory's export and import. Each
 * function picks French when the language is French and English for any other value. Messages made
 * of several parts are joined by `parts` with an empty line between them, and paths are shown with
 * the platform's native separators. No state is kept. Each function takes what it reports (counts,
 * paths, a fault code) and substitutes it into `%1`/`%2` placeholders.
 */
#include "ports/port_directory_texts.h"

#include <QDir>
#include <QStringList>

namespace zephrune {

namespace {

// Only Language::French selects French; every other value, including any added later, gets the
// English text.
bool french(Language language) {
    return language == Language::French;
}

// The parts of a message, an empty line between them.
QString parts(const QStringList& lines) {
    // Example: {"A", "B", "C"} gives "A\n\nB\n\nC". A single part is returned as is, and an empty
    // list gives an empty string.
    return lines.join(QStringLiteral("\n\n"));
}

// The chosen literal is decoded as UTF-8 so the accented French letters are kept. Both texts are
// passed even though only one is used.
QString pick(Language language, const char* fr, const char* en) {
    return QString::fromUtf8(french(language) ? fr : en);
}

// Only the separators change; e.g. "C:/Ports" is shown as "C:\Ports" on Windows, and the path is
// not checked.
QString shown(const QString& folder) {
    return QDir::toNativeSeparators(folder);
}

} // namespace

// Unlike the other messages, each paragraph starts with five blanks. The paragraph breaks are
// written into the literal instead of being joined by `parts`.
QString directory_texts::nameCheckExplanation(Language language) {
    if (french(language)) {
        return QString::fromUtf8(
            "     La base de données de ports que vous êtes sur le point d'importer contient des "
            "caractères interdits, par exemple \\/:*?''<> ou |, ou des caractères de contrôle "
            "(tabulation, saut de ligne...).\n\n"
            "     Le nom des ports incriminés peut être corrigé par le programme.\n\n"
            "     Voulez vous effectuer cette correction et poursuivre l'importation?");
    }
    return QStringLiteral("     The list of stations that you try to import contains some invalid "
                          "characters, e.g. \\/:*?''<> or |, or control characters (tab, line "
                          "break...).\n\n"
                          "     The name of these stations can be corrected by the software.\n\n"
                          "     Would you make these corrections before importing the list of "
                          "stations ?");
}

// A fixed two-paragraph text. It takes no state, so the caller alone decides when a pending change
// applies.
QString pendingChangeText(Language language) {
    return pick(language,
                "Une modification des fichiers des ports a été interrompue (le programme s'est "
                "arrêté pendant qu'il l'enregistrait) et n'a pu être ni achevée ni annulée au "
                "démarrage. Tant qu'elle est en suspens, aucun port ne peut être enregistré ou "
                "supprimé, et l'annuaire des ports ne peut être ni importé ni exporté.\n\n"
                "Fermez puis relancez le programme : il propose alors de garder les fichiers des "
                "ports tels qu'ils sont.",
                "A change of the port files was interrupted (the program stopped while saving "
                "it) and could be neither completed nor undone at start. While it is pending, no "
                "station can be saved or deleted, and the list of stations can be neither "
                "imported nor exported.\n\nClose the program and start it again: it then offers "
                "to keep the port files as they are.");
}

// Names no folder and no count, only that the export succeeded.
QString exportDoneText(Language language) {
    return pick(language, "L'exportation de l'annuaire des ports a été correctement réalisée.",
                "The exportation of the list of stations has been properly conducted.");
}

// Three parts: a heading, the reason (the target is the program's data folder) and a request for
// another path.
QString exportIntoDataFolderText(Language language) {
    if (french(language)) {
        return parts({QString::fromUtf8("Erreur dans la définition du chemin d'accès !"),
                      QString::fromUtf8("Il n'est pas possible d'exporter l'annuaire des ports "
                                        "dans le dossier des données du logiciel."),
                      QString::fromUtf8("Veuillez spécifier un chemin d'accès valide.")});
    }
    return parts({QStringLiteral("Path/File access error !"),
                  QStringLiteral("It is not possible to export the list of stations in the "
                                 "software's data folder."),
                  QStringLiteral("Please, select a valid path.")});
}

// The folder, with native separators, fills the second part. A fourth part naming `rollbackFile`
// is added only when that name is not empty. Example: folder "D:/Save" with no rollback file gives
// three parts.
QString exportFailedText(Language language, const QString& folder, const QString& rollbackFile) {
    QStringList lines;
    if (french(language)) {
        lines << QString::fromUtf8("Erreur dans la définition du chemin d'accès !")
              << QString::fromUtf8("Vérifiez que %1 n'est pas plein ou protégé en écriture.")
                     .arg(shown(folder))
              << QString::fromUtf8("L'enregistrement de l'annuaire des ports n'a pas été réalisé.");
        if (!rollbackFile.isEmpty()) {
            lines << QString::fromUtf8("Le fichier « %1 » de l'exportation précédente n'a pas pu "
                                       "être remis en place.")
                         .arg(shown(rollbackFile));
        }
    } else {
        lines << QStringLiteral("Path/File access error !")
              << QStringLiteral("Make sure that %1 is not full or write-protected.")
                     .arg(shown(folder))
              << QStringLiteral("Exporting the list of stations failed.");
        if (!rollbackFile.isEmpty()) {
            lines << QStringLiteral("The file \"%1\" of the previous export could not be put "
                                    "back.")
                         .arg(shown(rollbackFile));
        }
    }
    return parts(lines);
}

// Always three parts. Beyond the export failure text, it asks that the folder not already hold a
// folder of the chosen name.
QString folderCreationFailedText(Language language, const QString& folder) {
    if (french(language)) {
        return parts({QString::fromUtf8("Erreur dans la définition du chemin d'accès !"),
                      QString::fromUtf8("Vérifiez que %1 n'est pas plein ou protégé en écriture, "
                                        "et qu'il ne contient pas déjà un dossier de ce nom.")
                          .arg(shown(folder)),
                      QString::fromUtf8("La sauvegarde de l'annuaire des ports n'a pas été "
                                        "réalisé.")});
    }
    return parts({QStringLiteral("Path/File access error !"),
                  QStringLiteral("Make sure that %1 is not full or write-protected, and that it "
                                 "holds no folder of that name yet.")
                      .arg(shown(folder)),
                  QStringLiteral("Exporting the list of stations failed.")});
}

// Each fault gives one sentence. FolderNameFault::None, and any value outside the listed cases,
// falls through to an empty string.
QString folderNameFaultText(Language language, FolderNameFault fault) {
    switch (fault) {
    case FolderNameFault::ForbiddenCharacter:
        return pick(language, "Un nom de dossier ne peut contenir l'un des caractères suivants :",
                    "The name of a folder cannot contain one of the following characters :") +
               QStringLiteral("\n\t\t\\ / : * ? \" < > |");
    case FolderNameFault::Empty:
        return pick(language, "Un nom de dossier ne peut être une chaîne vide !",
                    "The entry in this field is compulsory !");
    case FolderNameFault::TooLong:
        return pick(language, "Un nom de dossier ne peut contenir plus de 25 caractères !",
                    "The name of the folder cannot contain more than 25 characters !");
    case FolderNameFault::None:
        break;
    }
    return {};
}

// Four parts: a warning heading, the replacement of the current directory, the permanent loss of
// its data and a closing question.
QString importConfirmText(Language language) {
    if (french(language)) {
        return parts({QStringLiteral("ATTENTION !"),
                      QString::fromUtf8("Vous êtes sur le point de remplacer l'annuaire des "
                                        "ports courant."),
                      QString::fromUtf8("Les données contenues dans cette base de données seront "
                                        "définitivement effacées."),
                      QStringLiteral("Voulez-vous poursuivre l'opération en cours?.")});
    }
    return parts({QStringLiteral("WARNING !"),
                  QStringLiteral("You are about to replace the current list of stations."),
                  QStringLiteral("The data stored in this database will be permanently deleted."),
                  QStringLiteral("Will you proceed?.")});
}

// %1 takes the listed count and %2 the imported count; e.g. 42 and 50 gives "shows 42 of the 50
// stations imported". The numbers are inserted as given, with no check that listed is smaller.
QString importListedText(Language language, int listed, int imported) {
    return pick(language,
                "La liste des ports en montre %1 sur les %2 importés : les autres sont hors de "
                "la carte choisie, ou écartés par la source des données ou le type de port "
                "retenus. Choisissez la carte qui les porte, ou changez ces choix, pour les voir.",
                "The stations list shows %1 of the %2 stations imported: the others lie off the "
                "chosen chart, or are left out by the data provenance or the kind of station "
                "chosen. Choose the chart that holds them, or change those choices, to see them.")
        .arg(listed)
        .arg(imported);
}

// The first sentence always carries the imported count. When names were repaired, an empty line
// and a list of them follow.
QString importDoneText(Language language, int portCount, const std::vector<NameRepair>& repairs) {
    QString text = pick(language,
                        "L'importation de l'annuaire des ports a été correctement réalisée : %1 "
                        "ports importés.",
                        "The importation of the list of stations has been properly conducted: %1 "
                        "stations imported.")
                       .arg(portCount);
    if (repairs.empty()) {
        return text;
    }
    // At most 20 repairs are named. Example: 23 repairs give the heading, 20 lines and "and 3
    // other stations."; exactly 20 give no closing line.
    constexpr std::size_t kNamedRepairs = 20;
    QStringList lines;
    lines << pick(language, "Ports renommés (caractères interdits remplacés par une virgule) :",
                  "Stations renamed (forbidden characters replaced by a comma):");
    for (std::size_t i = 0; i < repairs.size() && i < kNamedRepairs; ++i) {
        // Old and new names are trimmed of surrounding blanks before being shown.
        lines << pick(language, "  « %1 » devient « %2 »", "  \"%1\" becomes \"%2\"")
                     .arg(QString::fromStdString(repairs[i].oldName).trimmed(),
                          QString::fromStdString(repairs[i].newName).trimmed());
    }
    if (repairs.size() > kNamedRepairs) {
        lines << pick(language, "  et %1 autres ports.", "  and %1 other stations.")
                     .arg(repairs.size() - kNamedRepairs);
    }
    // Inside the repair list the lines are separated by single line feeds; only the count sentence
    // is set off by an empty line.
    return text + QStringLiteral("\n\n") + lines.join(u'\n');
}

// Returns an empty string when the folder is usable: it is not the data folder and every directory
// file was found. The data-folder test comes first, so it is reported even when files are also
// missing.
QString importFolderFaultText(Language language, const ImportFolderCheck& check) {
    if (check.dataFolder) {
        return pick(language, "Ce dossier est celui des données du programme.",
                    "This folder is the program's own data folder.");
    }
    QStringList missing;
    // Collects the missing names in the order of `portDirectoryFileNames()`, with `check.found`
    // read at the same positions.
    for (int i = 0; i < kPortDirectoryFileCount; ++i) {
        if (!check.found[static_cast<std::size_t>(i)]) {
            missing << portDirectoryFileNames()[static_cast<std::size_t>(i)];
        }
    }
    if (missing.isEmpty()) {
        return QString();
    }
    // When no file at all is found, the folder is described as holding no directory instead of
    // listing every name.
    if (missing.size() == kPortDirectoryFileCount) {
        return pick(language, "Aucun annuaire de ports dans ce dossier.",
                    "No list of stations in this folder.");
    }
    // The port list first when it is missing: the file the user knows best.
    if (missing.contains(portDirectoryFileNames()[kPortDirectoryListFile])) {
        missing.removeAll(portDirectoryFileNames()[kPortDirectoryListFile]);
        missing.prepend(portDirectoryFileNames()[kPortDirectoryListFile]);
    }
    // One missing name is shown alone, two are joined by "and", and more show the first name and
    // how many others. Example: the list file plus two more gives "<list file> and 2 others".
    if (missing.size() == 1) {
        return pick(language, "Fichier manquant : %1", "Missing file: %1").arg(missing.front());
    }
    if (missing.size() == 2) {
        return pick(language, "Fichiers manquants : %1 et %2", "Missing files: %1 and %2")
            .arg(missing.front(), missing.back());
    }
    return pick(language, "Fichiers manquants : %1 et %2 autres", "Missing files: %1 and %2 others")
        .arg(missing.front())
        .arg(missing.size() - 1);
}

// Three fixed parts: the directory is invalid because of invalid characters, and the import was
// not done. No port name is given.
QString importNamesNotRepairedText(Language language) {
    if (french(language)) {
        return parts({QString::fromUtf8("Base de données de ports invalide !"),
                      QString::fromUtf8("La base de données de ports que vous tentez de charger "
                                        "comporte des caractères invalides."),
                      QString::fromUtf8("L'importation de l'annuaire des ports n'a pas été "
                                        "réalisée.")});
    }
    return parts({QStringLiteral("Invalid database !"),
                  QStringLiteral("The list of stations that you try to import contains some "
                                 "invalid characters."),
                  QStringLiteral("Importing the list of stations failed.")});
}

// With `unwritable` set, the second part says the imported list could not be written to the data
// folder. Otherwise it names `folder` and asks that `detail` be readable. `rollbackFailed` adds a
// last part naming `detail` again, as the file not put back. Example: unwritable false and
// rollbackFailed true gives four parts.
QString importFailedText(Language language, const QString& folder, const QString& detail,
                         bool rollbackFailed, bool unwritable) {
    QStringList lines;
    if (french(language)) {
        lines << QString::fromUtf8("Erreur dans la définition du chemin d'accès !");
        if (unwritable) {
            lines << QString::fromUtf8("La liste des ports importée n'a pas pu être écrite dans "
                                       "le dossier des données.");
        } else {
            lines << QString::fromUtf8("Vérifiez que %1 n'est pas plein ou protégé en écriture, "
                                       "et que « %2 » peut être lu.")
                         .arg(shown(folder), shown(detail));
        }
        lines << QString::fromUtf8("L'importation de la liste des ports n'a pas été réalisé.");
        if (rollbackFailed) {
            lines << QString::fromUtf8("Le fichier « %1 » n'a pas pu être remis dans son état "
                                       "précédent.")
                         .arg(shown(detail));
        }
    } else {
        lines << QStringLiteral("Path/File access error !");
        if (unwritable) {
            lines << QStringLiteral("The imported list of stations could not be written into the "
                                    "data folder.");
        } else {
            lines << QStringLiteral("Make sure that %1 is not full or write-protected, and that "
                                    "\"%2\" can be read.")
                         .arg(shown(folder), shown(detail));
        }
        lines << QStringLiteral("Importing the list of stations failed.");
        if (rollbackFailed) {
            lines << QStringLiteral("The file \"%1\" could not be put back as it was.")
                         .arg(shown(detail));
        }
    }
    return parts(lines);
}

// A three-part message: a heading, one reason chosen by `problem.fault`, and a closing line saying
// the current directory is unchanged.
QString importRefusedText(Language language, const DirectoryProblem& problem) {
    // A file index outside 0 to kPortDirectoryFileCount - 1 is described as "a file of the fourth
    // database" instead of by name. Example: -1 takes that wording, as does
    // kPortDirectoryFileCount itself.
    const QString file =
        problem.file >= 0 && problem.file < kPortDirectoryFileCount
            ? portDirectoryFileNames()[static_cast<std::size_t>(problem.file)]
            : pick(language, "un fichier de la quatrième base", "a file of the fourth database");
    // The port name is used as stored, without trimming, unlike the repair lines of
    // importDoneText.
    const QString name = QString::fromStdString(problem.name);
    QString reason;
    switch (problem.fault) {
    case DirectoryFault::PartialRecord:
        reason = pick(language,
                      "Le fichier « %1 » est tronqué : sa longueur n'est pas un nombre "
                      "entier de fiches.",
                      "The file \"%1\" is truncated: its length is not a whole number of "
                      "records.")
                     .arg(file);
        break;
    // The 32767 limit is written into both texts, not taken from the caller.
    case DirectoryFault::TooManyRecords:
        reason = pick(language, "Le fichier « %1 » contient plus de 32767 fiches.",
                      "The file \"%1\" holds more than 32767 records.")
                     .arg(file);
        break;
    case DirectoryFault::UnknownDatabase:
        reason = pick(language, "Le port « %1 » appartient à une base de données inconnue.",
                      "The station \"%1\" belongs to an unknown database.")
                     .arg(name);
        break;
    case DirectoryFault::UnknownKind:
        reason = pick(language, "Le port « %1 » est d'un type inconnu.",
                      "The station \"%1\" is of an unknown kind.")
                     .arg(name);
        break;
    case DirectoryFault::MissingRecord:
        reason = pick(language, "Le port « %1 » n'a pas de fiche dans le fichier « %2 ».",
                      "The station \"%1\" has no record in the file \"%2\".")
                     .arg(name, file);
        break;
    case DirectoryFault::DanglingReference:
        reason = pick(language, "Le port de référence du port « %1 » est introuvable.",
                      "The reference station of the station \"%1\" cannot be found.")
                     .arg(name);
        break;
    case DirectoryFault::DuplicateName:
        reason = pick(language, "Le nom « %1 » est porté par plusieurs ports de la même base.",
                      "The name \"%1\" is given to several stations of the same database.")
                     .arg(name);
        break;
    case DirectoryFault::DuplicateAfterRepair:
        reason = pick(language,
                      "Une fois corrigé, un nom de port deviendrait « %1 », nom déjà porté par "
                      "un autre port de la même base.",
                      "Once corrected, the name of a station would become \"%1\", the name of "
                      "another station of the same database.")
                     .arg(name);
        break;
    case DirectoryFault::UnlistedRecord:
        reason = pick(language,
                      "Le port « %1 » du fichier « %2 » n'est nommé par aucune entrée de la liste "
                      "des ports « ListePorts.dat » : cette liste a été tronquée (une copie "
                      "interrompue).",
                      "The station \"%1\" of the file \"%2\" is named by no entry of the list "
                      "of stations \"ListePorts.dat\": that list was cut short (an interrupted "
                      "copy).")
                     .arg(name, file);
        break;
    // The only reason naming neither a file index nor a port; it names the list file by its
    // literal name.
    case DirectoryFault::NoPort:
        reason = pick(language, "La liste des ports « ListePorts.dat » ne contient aucun port.",
                      "The list of stations \"ListePorts.dat\" holds no station.");
        break;
    case DirectoryFault::ValueOutOfRange:
        reason = pick(language,
                      "La fiche du port « %1 » dans le fichier « %2 » contient une valeur hors "
                      "limites ou qui n'est pas un nombre.",
                      "The record of the station \"%1\" in the file \"%2\" holds a value out of "
                      "range or that is not a number.")
                     .arg(name, file);
        break;
    // Here an index equal to kPortDirectoryFileCount stands for the check file, so the check file
    // is named in place of the fourth-database wording. Example: a mismatch found on the check
    // file shows the check file's name in both places.
    case DirectoryFault::MixedSet:
        reason = pick(language,
                      "Les fichiers de ce dossier ne forment pas un même annuaire : une "
                      "exportation y a été interrompue (« %1 » ne correspond pas au fichier de "
                      "contrôle « %2 »).",
                      "The files of this folder do not form one list of stations: an export to "
                      "it was interrupted (\"%1\" does not match the check file \"%2\").")
                     .arg(problem.file == kPortDirectoryFileCount ? exportCheckFileName() : file,
                          exportCheckFileName());
        break;
    // With None, or any value outside the listed cases, `reason` stays empty, so the heading and
    // the closing line end up separated by four line feeds.
    case DirectoryFault::None:
        break;
    }
    // Both closings add that the current list of stations is unchanged, which the other failure
    // texts do not say.
    if (french(language)) {
        return parts({QString::fromUtf8("Base de données de ports invalide !"), reason,
                      QString::fromUtf8("L'importation de l'annuaire des ports n'a pas été "
                                        "réalisée. L'annuaire des ports courant est inchangé.")});
    }
    return parts({QStringLiteral("Invalid database !"), reason,
                  QStringLiteral("Importing the list of stations failed. The current list of "
                                 "stations is unchanged.")});
}

} // namespace zephrune
