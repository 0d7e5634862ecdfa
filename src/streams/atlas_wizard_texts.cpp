/*
 * Turns the atlas commands' outcomes into message boxes in French or English. Each text is a
 * TextPair constant in a private namespace, and each call picks one side with in(language) before
 * filling any %1 placeholder. atlasCommandMessage maps an AtlasCommandMessage to a MessageRequest
 * with that message's own buttons and icon. atlasCatalogueRefusal reads the catalogue and returns
 * one of three refusals, or nothing, before a change begins, and setAsideFilesText builds the
 * detail for WorkSetAside. confirmAtlasWizardAbandon is the only function here that shows a box
 * itself, and it writes the step to show back into the wizard session.
 */
#include "streams/atlas_wizard_texts.h"

#include "data/atlas_catalogue.h"
#include "ui/file_refusal.h"

#include <QApplication>
#include <QDir>
#include <QStringList>

namespace zephrune {

namespace {
namespace atlas_wizard_texts {

// Shown for NoRoot with OK and Cancel and the exclamation icon. Its French text matches
// kRootUnreachable word for word; in English the two differ only in asking the user to enter
// rather than choose the path.
constexpr TextPair kRootMissing = {
    "Les atlas de carte de courant doivent être stockés dans un dossier appelé 'Cartes de "
    "courant' (ou 'Tidal Stream Maps' dans la version anglaise du logiciel). Le programme ne "
    "peut arriver à trouver ce dossier.\n\n"
    "Veuillez indiquer le chemin d'accès à ce dossier ou créez un nouveau dossier.\n\n"
    "N.B. : Ce dossier ne peut se trouver dans le répertoire du programme.",
    "Tidal chart atlases must be stored in a folder named 'Tidal Stream Maps' (or 'Cartes de "
    "courant' in the Software French version). The program cannot find this folder.\n\n"
    "Please enter the pathway to this folder or create a new one.\n\n"
    "CAUTION : This folder cannot be stored in Zephrune repertory."};
constexpr TextPair kRootUnreachable = {
    "Les atlas de carte de courant doivent être stockés dans un dossier appelé 'Cartes de "
    "courant' (ou 'Tidal Stream Maps' dans la version anglaise du logiciel). Le programme ne "
    "peut arriver à trouver ce dossier.\n\n"
    "Veuillez indiquer le chemin d'accès à ce dossier ou créez un nouveau dossier.\n\n"
    "N.B. : Ce dossier ne peut se trouver dans le répertoire du programme.",
    "Tidal chart atlases must be stored in a folder named 'Tidal Stream Maps' (or 'Cartes de "
    "courant' in the Software French version). The program cannot find this folder.\n\n"
    "Please choose the pathway to this folder or create a new one.\n\n"
    "CAUTION : This folder cannot be stored in Zephrune repertory."};
// Used for RootNotWritable, which keeps the OK button and critical icon that atlasCommandMessage
// sets before its switch.
constexpr TextPair kRootNotWritable = {
    "Erreur dans la définition du chemin d'accès !\n\n"
    "L'utilisation d'un atlas de cartes de courant suppose d'en modifier certains fichiers.\n\n"
    "Vérifiez que le lecteur n'est pas plein ou protégé en écriture.",
    "Path/File access error !\n\n"
    "Using tidal chart atlases requires to modify some files.\n\n"
    "Make sure that the drive is not full or write-protected."};
// Paired with kEditNotice: both are shown with OK and Cancel and the information icon, so Cancel
// lets the user stop before the wizard starts.
constexpr TextPair kNewNotice = {
    "Vous êtes sur le point de créer un nouvel atlas de cartes de courant de marée.\n\n"
    "Assurez-vous au préalable de disposer des images scannées correspondant aux différentes "
    "cartes de courant.\n\n"
    "Ces images seront obligatoirement au format JPEG - Compatible JFIF (.jpg).\n\n"
    "Pour des cartes de courant de 13cm x 8 cm, une définition de 600 pixels/pouce en niveaux "
    "de gris est en général adaptée.",
    "You are about to create a new tidal current maps atlas.\n\n"
    "Make sure to have previously scanned the pictures corresponding to the required tidal "
    "stream charts.\n\n"
    "These pictures need to be jpeg files(.jpg).\n\n"
    "For 13cm x 8 cm pictures, a 600 ppi grayscale definition is generally appropriate."};
constexpr TextPair kEditNotice = {
    "Vous êtes sur le point de modifier un atlas de cartes de courant de marée.\n\n"
    "Assurez-vous au préalable de disposer des images scannées correspondant aux différentes "
    "cartes de courant.\n\n"
    "Ces images seront obligatoirement au format JPEG - Compatible JFIF (.jpg).\n\n"
    "Pour des cartes de courant de 13cm x 8 cm, une définition de 600 pixels/pouce en niveaux "
    "de gris est en général adaptée.",
    "You are about to modify an existing tidal current maps atlas.\n\n"
    "Make sure to have previously scanned the pictures corresponding to the required tidal "
    "stream charts.\n\n"
    "These pictures need to be jpeg files(.jpg).\n\n"
    "For 13cm x 8 cm pictures, a 600 ppi grayscale definition is generally appropriate."};
// The only text that atlasCommandMessage asks as a Yes/No question, with Yes as the default
// answer, so Enter accepts the conversion.
constexpr TextPair kOldAtlas = {
    "    Vous tentez d'éditer un atlas de courant de marées compatible avec les versions "
    "antérieures à la version 3.00.\n\n"
    "    Dans ces anciennes éditions, les images des cartes de courant sont stockées au format "
    "bitmap (.bmp).  Les atlas de cartes de courant ainsi générés ne sont plus lus par le "
    "programme qui utilise désormais le format JPEG - Compatible JFIF (.jpg).\n\n"
    "    Voulez-vous convertir cet atlas de cartes de courant de façon à le rendre lisible par "
    "cette version de Zephrune ?",
    "    You try to modify a tidal stream chart atlas created with a version of the software "
    "older than 3.00.\n\n"
    "    With these old version, the tidal stream maps where stored as bitmap files (.bmp). "
    "Atlases of current maps so generated are not any more read by the program which uses "
    "henceforth the JPEG format (.jpg ).\n\n"
    "    Do you want to convert this tidal stream maps atlas so as to make it readable by this "
    "version of Zephrune ?"};
// Informs only: it keeps the single OK button and is shown with the exclamation icon.
constexpr TextPair kCorrupt = {
    "    Vous tentez d'éditer un atlas de courant de marées corrompu.\n\n"
    "    Il est possible en particulier que le catalogue de cartes de courant soit incomplet.\n\n"
    "    L'opération en cours va être interrompue.",
    "    You try to open a corrupted tidal stream maps atlas.\n\n"
    "    It is possible in particular that the catalog of maps is incomplete.\n\n"
    "    The current operation is going to be canceled."};
// %1 takes the detail passed to atlasCommandMessage, the path of the folder that is in the way.
constexpr TextPair kFolderExists = {
    "Un dossier portant ce nom existe déjà dans le dossier des atlas, sans être un atlas "
    "répertorié :\n\n%1\n\n"
    "Il n'a pas été modifié. Veuillez choisir un autre nom, ou déplacer ce dossier.",
    "A folder of this name already exists in the atlas folder, and is not a listed atlas:\n\n"
    "%1\n\nIt has not been changed. Please choose another name, or move this folder."};
// The count 30 is written into the text, while atlasCatalogueRefusal picks this message by
// comparing the listing with kMaxStreamAtlases; a change of that constant leaves this number as
// written.
constexpr TextPair kCatalogueFull = {
    "Le dossier des atlas contient déjà 30 atlas de cartes de courant.\n\n"
    "Veuillez en supprimer un avant d'en ajouter un autre.",
    "The atlas folder already holds 30 tidal stream atlases.\n\n"
    "Please delete one before adding another."};
// %1 takes the catalogue's path, which atlasCatalogueRefusal passes as the detail.
constexpr TextPair kCatalogueOverFull = {
    "Le répertoire des atlas « %1 » compte plus de 30 atlas, le nombre le plus grand que le "
    "programme gère.\n\n"
    "Il est laissé tel quel : tant qu'il en compte plus de 30, aucun atlas ne peut y être créé, "
    "importé, modifié ni supprimé. Les 30 premiers restent consultables.",
    "The atlas catalogue \"%1\" lists more than 30 atlases, the most the program handles.\n\n"
    "It is left as it is: while it lists more than 30, no atlas can be made, imported, edited or "
    "deleted in it. The first 30 can still be viewed."};
// The fallback reason for an unreadable catalogue, used only when fileRefusalText gives an empty
// string; %1 is the catalogue's path.
constexpr TextPair kCatalogueUnreadable = {"Le répertoire des atlas « %1 » ne peut pas être lu.",
                                           "The atlas catalogue \"%1\" cannot be read."};
// Appended after the reason, past a blank line, to form the CatalogueUnreadable text.
constexpr TextPair kOperationStopped = {"L'opération en cours est interrompue.",
                                        "The current operation is canceled."};
// %1 names where files were left; with an empty detail the placeholder is replaced by nothing.
constexpr TextPair kUndone = {
    "Erreur dans la définition du chemin d'accès !\n\n"
    "L'opération a échoué et n'a pu être entièrement annulée. Des fichiers restent ici :\n\n%1",
    "Path/File access error !\n\n"
    "The operation failed and could not be undone completely. Files are left here:\n\n%1"};
// Both this text and kRootLockUnproved take the atlas root as %1, and both are shown with the
// exclamation icon and a single OK.
constexpr TextPair kRootInUse = {
    "Les atlas de courant du dossier « %1 » sont utilisés par une autre instance du programme, "
    "ouverte sur un autre dossier de données ou par un autre compte qui partage ce dossier des "
    "atlas.\n\nIls peuvent être consultés ici, mais aucun atlas ne peut y être créé, modifié, "
    "importé ni supprimé, et ce dossier ne peut pas être choisi, tant que l'autre instance reste "
    "ouverte. Fermez-la, puis recommencez.",
    "The tidal stream atlases of the folder \"%1\" are in use by another instance of the "
    "program, open on another data folder or by another account that shares this atlas "
    "folder.\n\nThey can be viewed here, but no atlas can be made, edited, imported or deleted "
    "in it, nor this folder chosen, while the other instance stays open. Close it, then try "
    "again."};
constexpr TextPair kRootLockUnproved = {
    "Le verrou du dossier des atlas de courant « %1 » n'a pas pu être pris, et rien ne prouve "
    "qu'une autre instance du programme le tienne : un autre programme le tient peut-être, ou une "
    "édition antérieure de celui-ci, ou le système de fichiers du dossier ne montre pas qui le "
    "tient.\n\nLes atlas peuvent être consultés ici, mais aucun atlas ne peut y être créé, "
    "modifié, importé ni supprimé, et ce dossier ne peut pas être choisi, tant que le verrou "
    "reste refusé. Recommencez dans un instant ; s'il reste refusé, fermez les programmes qui se "
    "servent peut-être de ce dossier, puis recommencez.",
    "The lock of the tidal stream atlas folder \"%1\" could not be taken, and nothing proves "
    "that another instance of the program holds it: another program may hold it, or an earlier "
    "edition of this one, or the folder's file system does not show who holds it.\n\nThe "
    "atlases can be viewed here, but no atlas can be made, edited, imported or deleted in it, "
    "nor this folder chosen, while the lock stays refused. Try again in a moment; if it stays "
    "refused, close the programs that may use this folder, then try again."};

// %1 is the path of the file that blocks the wizard; shown with the exclamation icon.
constexpr TextPair kWorkInTheWay = {
    "Erreur dans la définition du chemin d'accès !\n\n"
    "« %1 » empêche l'assistant de préparer son travail : il n'est pas au programme, qui ne "
    "l'efface ni ne le remplace.\n\nDéplacez-le ou renommez-le, puis recommencez.",
    "Path/File access error !\n\n"
    "\"%1\" keeps the wizard from preparing its work: it is not the program's, which neither "
    "deletes nor replaces it.\n\nMove or rename it, then try again."};

// %1 takes the whole text built by setAsideFilesText, one line per file, so a single box lists
// every file that was set aside.
constexpr TextPair kWorkSetAside = {
    "Ces fichiers portaient un nom que l'assistant donne à son travail et ne sont pas à lui : ils "
    "ont été mis de côté sous un autre nom, sans être effacés ni modifiés, et l'assistant "
    "démarre.\n\n%1\n\nVous pouvez les garder, les examiner ou les effacer.",
    "These files bore a name the wizard gives its work and are not its own: they were set aside "
    "under another name, neither deleted nor changed, and the wizard starts.\n\n%1\n\nYou may "
    "keep, examine or delete them."};
// %1 is the former name, %2 the name it bears now and %3 the folder; the French guillemets and the
// English straight quotes are part of each line.
constexpr TextPair kSetAsideLine = {"« %1 », devenu « %2 », dans « %3 »",
                                    "\"%1\", now \"%2\", in \"%3\""};

} // namespace atlas_wizard_texts
} // namespace

// Each file gives one line, and the lines are joined by a single newline with none after the last;
// an empty vector gives an empty string. Example: two files give two lines, each of the form "a",
// now "b", in "c".
QString setAsideFilesText(const std::vector<SetAsideFile>& files, Language language) {
    QStringList lines;
    for (const SetAsideFile& file : files) {
        // The three-argument arg fills %1, %2 and %3 in one pass, so a name that itself contains
        // %2 is not filled again; the folder is shown with the platform's separators.
        lines << atlas_wizard_texts::kSetAsideLine.in(language).arg(
            file.formerName, file.keptName, QDir::toNativeSeparators(file.folder));
    }
    return lines.join(QLatin1Char('\n'));
}

// Every request starts with OK alone, the critical icon, the program's title and the caller's help
// topic. Each case then sets the text and overrides the buttons or icon where they differ.
// Messages without a placeholder ignore detail.
MessageRequest atlasCommandMessage(AtlasCommandMessage message, Language language, int helpTopic,
                                   const QString& detail) {
    MessageRequest request;
    request.title = kProgramVersionTitle;
    request.helpTopic = helpTopic;
    request.buttons = MessageButtons::Ok;
    request.icon = MessageIcon::Critical;
    switch (message) {
    case AtlasCommandMessage::NoRoot:
        request.text = atlas_wizard_texts::kRootMissing.in(language);
        request.buttons = MessageButtons::OkCancel;
        request.icon = MessageIcon::Exclamation;
        break;
    case AtlasCommandMessage::RootUnreachable:
        request.text = atlas_wizard_texts::kRootUnreachable.in(language);
        request.buttons = MessageButtons::OkCancel;
        request.icon = MessageIcon::Exclamation;
        break;
    case AtlasCommandMessage::RootNotWritable:
        request.text = atlas_wizard_texts::kRootNotWritable.in(language);
        break;
    case AtlasCommandMessage::NewAtlasNotice:
        request.text = atlas_wizard_texts::kNewNotice.in(language);
        request.buttons = MessageButtons::OkCancel;
        request.icon = MessageIcon::Information;
        break;
    case AtlasCommandMessage::EditNotice:
        request.text = atlas_wizard_texts::kEditNotice.in(language);
        request.buttons = MessageButtons::OkCancel;
        request.icon = MessageIcon::Information;
        break;
    case AtlasCommandMessage::CopyFailed:
        // Reuses the header's kWorkNotStored text, which is shared with the pages whose work files
        // could not be written, and keeps OK with the critical icon.
        request.text = kWorkNotStored.in(language);
        break;
    case AtlasCommandMessage::OldAtlas:
        request.text = atlas_wizard_texts::kOldAtlas.in(language);
        request.buttons = MessageButtons::YesNo;
        request.icon = MessageIcon::Exclamation;
        request.defaultAnswer = MessageAnswer::Yes;
        break;
    case AtlasCommandMessage::CorruptAtlas:
        request.text = atlas_wizard_texts::kCorrupt.in(language);
        request.icon = MessageIcon::Exclamation;
        break;
    case AtlasCommandMessage::FolderExists:
        request.text = atlas_wizard_texts::kFolderExists.in(language).arg(detail);
        request.icon = MessageIcon::Exclamation;
        break;
    case AtlasCommandMessage::CatalogueFull:
        request.text = atlas_wizard_texts::kCatalogueFull.in(language);
        request.icon = MessageIcon::Exclamation;
        break;
    case AtlasCommandMessage::Undone:
        // Undone keeps the critical icon, unlike the other messages that name a path.
        request.text = atlas_wizard_texts::kUndone.in(language).arg(detail);
        break;
    case AtlasCommandMessage::CatalogueOverFull:
        request.text = atlas_wizard_texts::kCatalogueOverFull.in(language).arg(detail);
        request.icon = MessageIcon::Exclamation;
        break;
    case AtlasCommandMessage::WorkInTheWay:
        request.text = atlas_wizard_texts::kWorkInTheWay.in(language).arg(detail);
        request.icon = MessageIcon::Exclamation;
        break;
    case AtlasCommandMessage::WorkSetAside:
        request.text = atlas_wizard_texts::kWorkSetAside.in(language).arg(detail);
        request.icon = MessageIcon::Information;
        break;
    case AtlasCommandMessage::CatalogueUnreadable:
        // Here detail is the whole reason, not a path: the text is that reason, a blank line, then
        // the stopped sentence, shown with the default critical icon.
        request.text =
            detail + QStringLiteral("\n\n") + atlas_wizard_texts::kOperationStopped.in(language);
        break;
    case AtlasCommandMessage::RootInUse:
        request.text = atlas_wizard_texts::kRootInUse.in(language).arg(detail);
        request.icon = MessageIcon::Exclamation;
        break;
    case AtlasCommandMessage::RootLockUnproved:
        request.text = atlas_wizard_texts::kRootLockUnproved.in(language).arg(detail);
        request.icon = MessageIcon::Exclamation;
        break;
    }
    return request;
}

// The checks run in a fixed order and the first that fails wins: an unreadable catalogue, then one
// listing more atlases than the program handles, then, only when adding, one already at
// kMaxStreamAtlases. An over-full catalogue is refused whether or not the caller adds, so edits
// and deletions are refused there too. Example: adding to a readable catalogue of exactly
// kMaxStreamAtlases atlases gives CatalogueFull, while editing in the same catalogue gives
// std::nullopt.
std::optional<MessageRequest> atlasCatalogueRefusal(const QString& root, Language language,
                                                    int helpTopic, bool adding) {
    const auto listing = listAtlasCatalogue(root);
    // The path is computed even when the listing succeeds, because both the unreadable fallback
    // and the over-full message name it.
    const QString path = atlasCataloguePath(root);
    if (!listing) {
        // fileRefusalText turns the failed listing into a reason in the user's language; an empty
        // result falls back to the generic sentence that names the path.
        QString why = fileRefusalText(language, listing);
        if (why.isEmpty()) {
            why = atlas_wizard_texts::kCatalogueUnreadable.in(language).arg(path);
        }
        return atlasCommandMessage(AtlasCommandMessage::CatalogueUnreadable, language, helpTopic,
                                   why);
    }
    if (listing->overFull) {
        return atlasCommandMessage(AtlasCommandMessage::CatalogueOverFull, language, helpTopic,
                                   path);
    }
    // size() is cast to int to compare with kMaxStreamAtlases, and the test is >=, so a catalogue
    // already at the limit refuses one more atlas.
    if (adding && static_cast<int>(listing->atlases.size()) >= kMaxStreamAtlases) {
        return atlasCommandMessage(AtlasCommandMessage::CatalogueFull, language, helpTopic);
    }
    return std::nullopt;
}

// The singular is used only for exactly 1; 0 and every other count take the plural, for example "0
// copied maps" and "0 cartes copiées".
QString copiedMapsText(int count, Language language) {
    if (language == Language::French) {
        return QString::number(count) +
               (count == 1 ? QStringLiteral(" carte copiée") : QStringLiteral(" cartes copiées"));
    }
    return QString::number(count) +
           (count == 1 ? QStringLiteral(" copied map") : QStringLiteral(" copied maps"));
}

// The box's help topic comes from session.helpTopic(page), so it matches the page that asked. Only
// an answer of Yes abandons; any other answer the service returns counts as No.
bool confirmAtlasWizardAbandon(AtlasWizardSession& session, int page, const TextPair& question,
                               Language language, MessageService& messages) {
    QApplication::beep();
    MessageRequest request;
    request.title = kProgramVersionTitle;
    request.text = question.in(language);
    request.buttons = MessageButtons::YesNo;
    request.defaultAnswer = MessageAnswer::No;
    request.helpTopic = session.helpTopic(page);
    const bool abandoned = messages.show(request) == MessageAnswer::Yes;
    // The step is written back in both cases, so after the box it is 0 on Yes and page on No,
    // whatever it held before.
    session.step = abandoned ? 0 : page;
    return abandoned;
}

} // namespace zephrune
