#pragma once

#include "data/port_directory.h"
#include "platform/help_topics.h"
#include "ui/text_pair.h"

#include <QString>

#include <vector>

// The texts of the port directory windows (`Import`, `Export`, `Nouveau_Dossier`,
// `VerificationCaracteres`) and of their messages, in both languages.
namespace zephrune {

inline constexpr int kExportHelpTopic = kHelpTopicPortExport;
inline constexpr int kImportHelpTopic = kHelpTopicPortImport;

namespace directory_texts {

// Shared by the import and export windows.
inline constexpr TextPair kCancel = {"&Annuler", "&Cancel"};
inline constexpr TextPair kAccessPath = {"Chemin d'accès", "Access Path"};
inline constexpr TextPair kChooseFolder = {"&Choisir le dossier...", "C&hoose the folder..."};
inline constexpr TextPair kChooseFolderTitle = {"Choisir un dossier", "Choose a folder"};

// Import.
inline constexpr TextPair kImportTitle = {" Importation d'un annuaire de ports",
                                          " Importation of a list of stations"};
inline constexpr TextPair kImportCommand = {"&Importer", "&Import"};
inline constexpr TextPair kSourceFolder = {"Dossier d'origine", "Source Folder"};
inline constexpr TextPair kImportTip = {
    "Importer l'annuaire des ports situé dans le dossier spécifié",
    "Import the list of stations found in the specified folder"};
inline constexpr TextPair kImportCancelTip = {"Annuler l'importation de l'annuaire des ports",
                                              "Cancel the importation"};
inline constexpr TextPair kImportFolderTip = {
    "Sélectionnez ici le dossier où est enregistré l'annuaire des ports à importer",
    "Select here the folder where is stored the list of stations"};
inline constexpr TextPair kImportPathTip = {"Chemin d'accès à l'annuaire des ports",
                                            "Access path to the list of stations to import"};

// Export.
inline constexpr TextPair kExportTitle = {" Sauvegarde de l'annuaire des ports",
                                          " Export the list of stations"};
inline constexpr TextPair kNewFolder = {"&Nouveau dossier", "&New folder"};
inline constexpr TextPair kExportCommand = {"&Exporter", "&Export"};
inline constexpr TextPair kDestinationFolder = {"Dossier de destination", "Destination Folder"};
inline constexpr TextPair kNewFolderTip = {
    "Créer un dossier de sauvegarde de l'annuaire des ports",
    "Create a new folder where to store the list of stations"};
inline constexpr TextPair kExportTip = {"Exporter l'annuaire des ports dans le dossier spécifié",
                                        "Export the list of stations in the specified folder"};
inline constexpr TextPair kExportCancelTip = {"Annuler l'exportation de l'annuaire des ports",
                                              "Cancel export of the list of stations"};
inline constexpr TextPair kExportFolderTip = {
    "Sélectionnez le dossier où sera sauvegardé l'annuaire des ports",
    "Select the folder where to store the list of stations"};

// Nouveau_Dossier.
inline constexpr TextPair kNewFolderTitle = {" Nouveau dossier", " New Folder"};
inline constexpr TextPair kCreateFolder = {"&Créer le dossier", "Create the &folder"};
inline constexpr TextPair kNewFolderName = {"Nom du nouveau dossier", "Name of the New Folder"};
inline constexpr TextPair kNewFolderDefault = {"Annuaire des ports", "List of stations"};
inline constexpr TextPair kCreateFolderTip = {
    "Créer le dossier de sauvegarde de l'annuaire des ports",
    "Create the folder where the list of stations will be stored"};
inline constexpr TextPair kNewFolderCancelTip = {
    "Renoncer à créer un nouveau dossier de sauvegarde de l'annuaire des ports",
    "Cancel creation of the new folder"};
inline constexpr TextPair kNewFolderNameTip = {
    "Saisir ici le nom du nouveau dossier de sauvegarde de l'annuaire des ports",
    "Type here the name of the folder where the list of stations will be stored"};

// VerificationCaracteres.
inline constexpr TextPair kMakeCorrection = {"&Effectuer la correction", "&Make the correction"};
inline constexpr TextPair kCorrectionUnderway = {
    "Veuillez patienter pendant la correction des noms de ports.",
    "Please wait, correction underway."};
inline constexpr TextPair kOldName = {"Ancien nom :", "Old Name :"};
inline constexpr TextPair kNewName = {"Nouveau nom attribué :", "New Name :"};
inline constexpr TextPair kNameCheckCancelTip = {
    "Cliquez ici pour renoncer à charger l'annuaire des ports",
    "Click here to cancel the importation of the list of stations"};
inline constexpr TextPair kNameCheckCorrectTip = {
    "Cliquez ici pour effectuer les corrections et charger l'annuaire des ports",
    "Click here to make the corrections and import the list of stations"};

// The explanation of the name-check window: three paragraphs.
QString nameCheckExplanation(Language language);

} // namespace directory_texts

// A change of the port files (a save, a deletion, an import, an export) refused because an
// earlier one, interrupted, could be neither completed nor undone at start (ChangePending): what
// happened and what the user can do.
QString pendingChangeText(Language language);

// Messages of the export.
QString exportDoneText(Language language);
QString exportIntoDataFolderText(Language language);
// The export or the folder creation failed in `folder`; `rollbackFile` names a file that could not
// be put back (empty when none).
QString exportFailedText(Language language, const QString& folder, const QString& rollbackFile);
QString folderCreationFailedText(Language language, const QString& folder);
QString folderNameFaultText(Language language, FolderNameFault fault);

// Messages of the import.
QString importConfirmText(Language language);
// The import succeeded: the number of ports and, when names were repaired, each renamed port (at
// most 20 named, the others counted).
QString importDoneText(Language language, int portCount,
                       const std::vector<NameRepair>& repairs = {});
// After the import, when the port list shows fewer ports than were imported: how many it shows,
// and why the others are not in it.
QString importListedText(Language language, int listed, int imported);
// The line under the folder of the import window when Import stays disabled: the missing file (or
// the first of them and how many others), no list of stations at all, or the data folder. Empty
// for a folder that can be imported.
QString importFolderFaultText(Language language, const ImportFolderCheck& check);
QString importNamesNotRepairedText(Language language);
// The set could not be read or installed: `detail` is the file concerned; `rollbackFailed` when a
// live file could not be put back; `unwritable` when `detail` is a file that could not be written
// (the caller adds which and why), not one to be read.
QString importFailedText(Language language, const QString& folder, const QString& detail,
                         bool rollbackFailed, bool unwritable = false);
// The set was refused by its check: what was wrong, in which file, with which port.
QString importRefusedText(Language language, const DirectoryProblem& problem);

} // namespace zephrune
