#pragma once

#include "data/atlas_wizard_work.h"
#include "engine/language.h"
#include "platform/message_service.h"
#include "streams/atlas_wizard_session.h"
#include "ui/text_pair.h"

#include <QString>

#include <optional>
#include <vector>

// The texts of the atlas wizard and the atlas import that more than one window uses, and the
// messages of the commands. Paragraphs of a message are separated by an empty line.
namespace zephrune {

// The window title of every page of the new-atlas wizard.
inline constexpr TextPair kNewAtlasTitle = {" Création d'un nouvel atlas de cartes de courant",
                                            " Creating a new tidal current charts atlas "};

inline constexpr TextPair kPreviousStep = {"<< &Etape précédente", "<< &Previous Step"};
inline constexpr TextPair kNextStep = {"Etape &Suivante >>", "&Next Step >>"};
inline constexpr TextPair kCancel = {"&Annuler", "&Cancel"};

// The message of a page whose work files could not be written, and of a failed copy of an atlas.
inline constexpr TextPair kWorkNotStored = {
    "Erreur dans la définition du chemin d'accès !\n\n"
    "Vérifiez que le lecteur n'est pas plein ou protégé en écriture.",
    "Path/File access error !\n\nMake sure that the drive is not full or write-protected."};

// The tooltip of a preview that a click zooms or centres (the pictures page, the check page).
inline constexpr TextPair kTipZoomablePreview = {
    "Cliquez sur la carte pour régler le centrage ou le zoom",
    "Click the map to settle the centring or the zoom"};

// The titles of the messages about a name or a choice the user typed.
inline constexpr TextPair kIncompleteTitle = {"Saisie incomplète !", "Incomplete data entry !"};
inline constexpr TextPair kInvalidTitle = {"Saisie invalide !", "Incorrect data entry !"};

// The question of every page when the user abandons the wizard: making a new atlas, or editing
// one.
inline constexpr TextPair kAbandonNew = {
    "Voulez-vous interrompre l'enregistrement de l'atlas de courant ? \n\n"
    "Toutes les données saisies seront effacées.",
    "Do you want to cancel the creation of a new tidal stream atlas ? \n\n"
    "All data entries will be erased."};
inline constexpr TextPair kAbandonEdit = {
    "Voulez-vous interrompre l'édition de l'atlas de courant ? \n\n"
    "Toutes les données saisies seront effacées.",
    "Do you want to cancel edition of a tidal stream atlas ? \n\nAll data entries will be erased."};
inline constexpr const TextPair& abandonQuestion(bool editing) {
    return editing ? kAbandonEdit : kAbandonNew;
}

// The "abandon?" box of page `page` (1 to 4) of the wizard, after a beep: `question`, Yes and
// No with No the default (Enter keeps the data), the page's help topic. Yes abandons the run
// (`session.step` 0) and gives true; No keeps `page` the step to show and gives false.
bool confirmAtlasWizardAbandon(AtlasWizardSession& session, int page, const TextPair& question,
                               Language language, MessageService& messages);

// The zoom and centring dialog of the previews: captions and tooltips of Command1 to Command5.
inline constexpr TextPair kZoomCaptions[5] = {
    {"&Centrer", "&Center"},
    {"&Agrandir zoom", "&Zoom in"},
    {"&Diminuer zoom", "Zoom &out"},
    {"&Supprimer zoom et centrer carte", "&Reset zoom and map centering"},
    {"&Retour", "&Back"}};
inline constexpr TextPair kZoomTips[5] = {
    {"Cliquez ici pour centrer la carte", "Click here to center the map"},
    {"Cliquez ici pour augmenter le zoom", "Click here to zoom in"},
    {"Cliquez ici pour diminuer le zoom", "Click here to zoom out"},
    {"Cliquez ici pour centrer la carte et l'ajuster aux dimensions de la fenêtre",
     "Click here to reset zoom and map centering"},
    {"Cliquez ici pour fermer cette boîte de dialogue", "Click here to close this dialog box"}};

// The corner dialog of step 3.
inline constexpr TextPair kCornerCaptions[3] = {
    {" Angle &Supérieur gauche", " &Upper left corner"},
    {" Angle &Inférieur droit", " &Bottom right corner"},
    {"&Annuler", "&Cancel"}};
inline constexpr TextPair kCornerTips[3] = {
    {"Coin supérieur gauche de la zone sélectionnée, matérialisé par un point rouge",
     "Upper left corner of the selected area, evidenced by a red dot"},
    {"Coin inférieur droit de la zone sélectionnée, matérialisé par un point vert",
     "Lower right corner of the selected area, evidenced by a green dot"},
    {"Annule l'opération en cours", "Cancel the procedure"}};

// The messages of the atlas commands.
enum class AtlasCommandMessage {
    NoRoot,              // N1
    RootUnreachable,     // N2
    RootNotWritable,     // N3
    NewAtlasNotice,      // N4
    EditNotice,          // E3
    CopyFailed,          // C1
    OldAtlas,            // E1 (Yes/No)
    CorruptAtlas,        // E2
    FolderExists,        // a folder of the atlas's name is in the root, listed by no atlas
    CatalogueFull,       // 30 atlases already
    Undone,              // a failure could not be undone: names where things were left
    CatalogueOverFull,   // the catalogue (detail: its path) lists more than 30 atlases
    CatalogueUnreadable, // the catalogue cannot be read (detail: why, naming the file)
    RootInUse,           // another instance of the program holds the root (detail: the root)
    RootLockUnproved,    // the root's lock is refused, no holder proved (detail: the root)
    WorkInTheWay, // a file not the program's (detail: its path) keeps the wizard from its work
    WorkSetAside, // files not the program's were set aside (detail: setAsideFilesText)
};

// The message box of a command message in `language` with its help topic; `detail` is put where
// the message names something (a path).
MessageRequest atlasCommandMessage(AtlasCommandMessage message, Language language, int helpTopic,
                                   const QString& detail = {});

// The message that refuses a change of the atlas catalogue of `root` before anything is asked or
// done: the catalogue cannot be read (CatalogueUnreadable, with the reason), or lists more than
// 30 atlases (CatalogueOverFull: a change written back would lose those beyond); when `adding` an
// atlas, also a catalogue of 30 (CatalogueFull). Nothing when the change may go on.
std::optional<MessageRequest> atlasCatalogueRefusal(const QString& root, Language language,
                                                    int helpTopic, bool adding);

// The files set aside before the wizard's work, one line each in `language`: its former name, the
// name it bears now, and the folder that holds it (native separators).
QString setAsideFilesText(const std::vector<SetAsideFile>& files, Language language);

// The progress text of the copying: "1 carte copiée", "2 cartes copiées" ("1 copied map",
// "2 copied maps").
QString copiedMapsText(int count, Language language);

} // namespace zephrune
