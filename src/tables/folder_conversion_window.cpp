#include "tables/folder_conversion_window.h"

#include "data/app_state.h"
#include "data/save_file.h"
#include "data/tide_table_files.h"
#include "platform/jpeg_converter.h"
#include "platform/nested_loops.h"
#include "ui/file_refusal.h"
#include "ui/picture_file.h"
#include "ui/text_pair.h"
#include "ui/wait_cursor.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <map>

namespace zephrune {

namespace {

constexpr ConversionDialogForm kForm = {
    "ConversionDossier",
    8910,
    4125,
    FolderConversionWindow::kDelayMilliseconds,
    FolderConversionWindow::kHelpTopic,
    {" Conversion de fichiers en cours...", "Please wait while converting files..."}};
constexpr TextPair kQuestion = {
    "    Le programme a détecté des tables de marée compatibles avec les versions antérieures à "
    "la version 3.00 de Zephrune.\n\n    Ces images ne peuvent pas être lues par votre "
    "logiciel.\n\n    Voulez-vous effectuer une mise à niveau automatique de ces fichiers?",
    "    Zephrune has detected some tide tables crafted with a version older than 3.00.\n\n    "
    "These pictures cannot be displayed with your software.\n\n    Do you want to upgrade these "
    "files automatically?"};
constexpr TextPair kConversionFailed = {"Échec de la conversion !", "Upgrading failed !"};
constexpr TextPair kConversionDone = {"Conversion réussie !", "Upgrading succeeded !"};
constexpr TextPair kDeletionDone = {"Suppression réussie !", "Erasing succeeded !"};
constexpr TextPair kDeletionFailed = {"Échec de la suppression !", "Erasing failed !"};
constexpr TextPair kAllDone = {"    La conversion des fichiers a réussi.",
                               "    Upgrading files succeeded !"};
constexpr TextPair kFailed = {
    "    La conversion des fichiers a échoué.\n\n    Vérifiez que le dossier n'est pas protégé "
    "en écriture.",
    "    Upgrading files failed.\n\n    Make sure that the folder is not write-protected."};
constexpr TextPair kJpegPresent = {
    "Une table JPEG de ce nom existe déjà : le bitmap n'est pas converti.",
    "A JPEG table of this name exists already: the bitmap is not converted."};
constexpr TextPair kJpegUnreadable = {
    "Une table JPEG de ce nom existe déjà, mais l'un des deux fichiers ne peut pas être lu : les "
    "deux sont gardés.",
    "A JPEG table of this name exists already, but one of the two files cannot be read: both are "
    "kept."};
// Why an old table was not converted, in the log after its name and in the closing question
// beside it: a file cut short (or empty), one larger than a tide table can be, one that is no
// plain file. Each is read for what it is, never taken for another.
struct UnreadableTexts {
    TextPair status;   // the log's line after the name
    TextPair listedAs; // the file's line in the closing question
};
constexpr UnreadableTexts kCutShort = {
    {"Image illisible (fichier vide ou incomplet) : non convertie !",
     "Unreadable picture (empty or cut short): not converted !"},
    {"%1 (fichier vide ou incomplet)", "%1 (empty or cut short)"}};
constexpr UnreadableTexts kTooLarge = {
    {"Fichier trop grand pour une table de marée : non converti !",
     "File too large for a tide table: not converted !"},
    {"%1 (trop grand pour une table de marée)", "%1 (too large for a tide table)"}};
constexpr UnreadableTexts kNotRegular = {
    {"Pas un fichier ordinaire : non converti !", "Not a plain file: not converted !"},
    {"%1 (pas un fichier ordinaire)", "%1 (not a plain file)"}};

const UnreadableTexts& unreadableTexts(ErrorCode error) {
    switch (error) {
    case ErrorCode::FileTooLarge:
        return kTooLarge;
    case ErrorCode::FileNotRegular:
        return kNotRegular;
    default:
        return kCutShort;
    }
}

constexpr TextPair kOthersConverted = {"    La conversion des autres fichiers a réussi.",
                                       "    Upgrading the other files succeeded."};
constexpr TextPair kUnreadableQuestion = {
    "    Ces anciennes tables ne peuvent pas être lues ; elles n'ont pas été converties :\n\n%1\n\n"
    "    Voulez-vous les supprimer ?",
    "    These older tables cannot be read; they have not been converted:\n\n%1\n\n    Do you "
    "want to delete them?"};
constexpr TextPair kUnreadableNotDeleted = {
    "    Certaines anciennes tables illisibles n'ont pas pu être supprimées.\n\n    Vérifiez que "
    "le dossier n'est pas protégé en écriture.",
    "    Some unreadable older tables could not be removed.\n\n    Make sure that the folder is "
    "not write-protected."};
constexpr TextPair kNotDeleted = {
    "    La conversion des fichiers a réussi.\n\n    Toutefois, certaines anciennes images au "
    "format bitmap n'ont pas pu être supprimées.\n\n    Vérifiez que le dossier n'est pas "
    "protégé en écriture.",
    "    Upgrading files succeeded.\n\n    However, some older bitmap pictures could not be "
    "removed.\n\n    Make sure that the folder is not write-protected."};
// A run stopped by the program's end once it had changed a file (the words of a run stopped
// before any change are those of every step refused at the end: programEndingText).
constexpr TextPair kStoppedAtTheEnd = {
    "    Le programme se ferme : la conversion s'est arrêtée. Les fichiers déjà convertis ou "
    "supprimés le restent.",
    "    The program is closing: upgrading stopped. The files already upgraded or removed stay "
    "so."};

} // namespace

FolderConversionWindow::FolderConversionWindow(AppState& state, WindowServices services,
                                               QString folder, QWidget* parent)
    : ConversionDialog(
          kForm, state, std::move(services), [this] { convertTables(); }, parent),
      m_state(state), m_folder(std::move(folder)) {
    setQuestion([this] { return askToConvert(); });
}

FolderConversionWindow::~FolderConversionWindow() = default;

bool FolderConversionWindow::askToConvert() {
    return tell(kQuestion.in(m_state.language), MessageIcon::Exclamation, MessageButtons::YesNo,
                MessageAnswer::Yes) == MessageAnswer::Yes;
}

MessageAnswer FolderConversionWindow::tellOutcome(const QString& text, bool question) {
    return question ? tell(text, MessageIcon::Exclamation, MessageButtons::YesNo, MessageAnswer::No)
                    : tell(text, MessageIcon::Exclamation);
}

// The conversion pass converts each old table that can be read and has no JPEG beside it; a table
// whose JPEG is there already is never converted over it (the JPEG is the table; the bitmap is
// what a stopped run or an earlier conversion left: dropped when isDroppableTableBitmap, else
// kept), and one that cannot be read as a whole picture is reported and kept. Neither stops the
// others. A JPEG that cannot be written stops the run before any deletion, as the folder is then
// not writable. The deletion pass removes the bitmaps converted and those whose JPEG was there.
void FolderConversionWindow::convertTables() {
    const Language language = m_state.language;
    const auto status = [this, language](const TextPair& text) {
        append(QStringLiteral("\n") + text.in(language) + QStringLiteral("\n\n"));
    };
    // A table's line of the log: its name without the blanks that pad the port to 90 characters,
    // which would let the log's wrapping put the extension alone on the next line.
    const auto logName = [this](const QString& name) { append(unpaddedTableName(name)); };
    bool conversionFailed = false;
    bool deletionFailed = false;
    // A write or a deletion refused at the program's end, and whether the run changed a file.
    bool refusedAtTheEnd = false;
    bool changedAFile = false;
    const auto failedStep = [&refusedAtTheEnd] { refusedAtTheEnd |= stepsRefusedNow(); };
    QStringList done;            // converted, or with their JPEG there: their bitmap goes
    QStringList unreadable;      // kept, and offered for deletion
    QStringList unreadableLines; // each of them, unpadded, with the reason it was not read
    const QDir dir(m_folder);
    {
        WaitCursor wait;
        const QStringList files = dir.entryList(QDir::Files, QDir::Name);
        QStringList old;
        for (const QString& name : files) {
            if (isOldTableBitmapName(name)) {
                old.append(name);
            }
        }
        std::map<QString, ReplacedTableBitmap> replacedOf;
        for (ReplacedTableBitmap& replaced : replacedTableBitmaps(files)) {
            replacedOf[replaced.bitmap] = std::move(replaced);
        }
        const auto readsWhole = [](const QString& path) {
            return readPictureFile(path, kMaxTablePictureFileBytes).ok();
        };
        for (const QString& name : old) {
            // The run does not return to the event loop between its tables: the end's requests
            // that come through the loop (a logout's, the display's loss) are taken here, and
            // one refuses the next write, which stops the run before any deletion.
            takeEndRequests();
            logName(name);
            const QString base = name.left(kTableBaseNameLength);
            if (const auto replaced = replacedOf.find(name); replaced != replacedOf.end()) {
                if (isDroppableTableBitmap(m_folder, replaced->second, readsWhole)) {
                    status(kJpegPresent);
                    done.append(name);
                } else {
                    status(kJpegUnreadable);
                }
                continue;
            }
            const auto picture = readPictureFile(dir.filePath(name), kMaxTablePictureFileBytes);
            if (!picture) {
                const UnreadableTexts& why = unreadableTexts(picture.error());
                status(why.status);
                // Too large, or no plain file: the file named in full, its padding left out.
                if (const QString refusal = fileRefusalText(language, picture.error(),
                                                            unpaddedTablePath(dir.filePath(name)));
                    !refusal.isEmpty()) {
                    append(refusal + QStringLiteral("\n\n"));
                }
                unreadable.append(name);
                unreadableLines.append(why.listedAs.in(language).arg(unpaddedTableName(name)));
                continue;
            }
            JpegConverter converter(&writePictureFile);
            const QString target = dir.filePath(base + QStringLiteral(".jpg"));
            if (!converter.imageToFile(*picture, target)) {
                failedStep();
                status(kConversionFailed);
                conversionFailed = true;
                break;
            }
            if (const auto shown = readPictureFile(target, kMaxTablePictureFileBytes)) {
                showThumbnail(*shown);
            }
            changedAFile = true;
            status(kConversionDone);
            done.append(name);
        }
        syncFolder(m_folder);
        if (!conversionFailed) {
            for (const QString& name : done) {
                takeEndRequests();
                logName(name);
                if (deleteFile(dir.filePath(name))) {
                    changedAFile = true;
                    status(kDeletionDone);
                } else {
                    failedStep();
                    status(kDeletionFailed);
                    deletionFailed = true;
                }
            }
            syncFolder(m_folder);
        }
    }
    const auto stoppedAtTheEnd = [&] {
        return changedAFile ? kStoppedAtTheEnd.in(language) : programEndingText(language);
    };
    if (refusedAtTheEnd && (conversionFailed || deletionFailed)) {
        tellOutcome(stoppedAtTheEnd());
    } else if (conversionFailed) {
        tellOutcome(kFailed.in(language));
    } else if (unreadable.isEmpty()) {
        tellOutcome(deletionFailed ? kNotDeleted.in(language) : kAllDone.in(language));
    } else {
        const QString outcome = deletionFailed ? kNotDeleted.in(language)
                                : done.isEmpty()
                                    ? QString()
                                    : kOthersConverted.in(language) + QStringLiteral("\n\n");
        const QString question =
            kUnreadableQuestion.in(language).arg(unreadableLines.join(QLatin1Char('\n')));
        const QString separator = deletionFailed ? QStringLiteral("\n\n") : QString();
        if (tellOutcome(outcome + separator + question, true) == MessageAnswer::Yes) {
            bool kept = false;
            for (const QString& name : unreadable) {
                logName(name);
                if (deleteFile(dir.filePath(name))) {
                    changedAFile = true;
                    status(kDeletionDone);
                } else {
                    failedStep();
                    status(kDeletionFailed);
                    kept = true;
                }
            }
            syncFolder(m_folder);
            if (kept) {
                tellOutcome(refusedAtTheEnd ? stoppedAtTheEnd()
                                            : kUnreadableNotDeleted.in(language));
            }
        }
    }
    finish();
}

} // namespace zephrune
