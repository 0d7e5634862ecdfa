/*
 * Checks the wording of the two messages shown when the port files cannot be changed. Each failure
 * message is three paragraphs joined by blank lines: what could not be done (save or delete), the
 * reason for the error code, and a note that the files were left unchanged. The help topic and
 * title are carried through. The reference message folds a short reason into one fixed sentence
 * and trims the names it quotes.
 */
#include "ports/port_save_messages.h"

#include "ui/file_refusal.h"

#include <gtest/gtest.h>

namespace zephrune {
namespace {

// The reason a port-file failure gives for each error code, as the save message words it: a
// path as it came, a port name without its padding, the file refusals as the kit says them.
TEST(PortSaveMessages, AFailedSaveSaysWhyForEachErrorCode) {
    // detail is what the failing call reported: a path, a padded port name or free text. deletion
    // switches the first paragraph from saving to deleting.
    struct Case {
        Language language;
        ErrorCode error;
        const char* detail;
        bool deletion;
        QString reason;
    };
    const QString path = QStringLiteral("/data/Ports/ListePorts.dat");
    // Padded names such as "BREST   " and " ROSCOFF " appear trimmed, and a path appears
    // unchanged. ListFull ignores its empty detail, and FileNotRegular takes its reason from
    // fileRefusalText with the same path.
    const Case cases[] = {
        {Language::English, ErrorCode::FileUnwritable, "/data/Ports/ListePorts.dat", false,
         "The file " + path + " cannot be written (disk full, protected or missing?)."},
        {Language::French, ErrorCode::FileUnreadable, "/data/Ports/ListePorts.dat", true,
         "Le fichier " + path + " ne peut pas être lu."},
        {Language::English, ErrorCode::RecordNotFound, "BREST   ", false,
         "BREST, subordinated to this station, is missing from its file: it cannot follow the "
         "change. Delete or restore it, then save again."},
        {Language::French, ErrorCode::BadValue, " ROSCOFF ", false,
         QString::fromUtf8("Les corrections de ROSCOFF, rattaché à ce port, ne peuvent pas être "
                           "recalculées (un multiplieur nul ou des valeurs hors limites).")},
        {Language::English, ErrorCode::ListFull, "", false, "The station list is full."},
        {Language::English, ErrorCode::FileDamaged, "damaged", true, "Error: damaged."},
        {Language::French, ErrorCode::FileNotRegular, "/data/Ports/ListePorts.dat", false,
         fileRefusalText(Language::French, ErrorCode::FileNotRegular, path)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        // The first argument pairs the language with 860, which comes back as request.helpTopic.
        const MessageRequest request =
            portFilesFailureMessage({c.language, 860}, c.error, c.detail, c.deletion);
        const bool french = c.language == Language::French;
        const QString first =
            c.deletion ? (french ? QString::fromUtf8("Le port n'a pas pu être supprimé.")
                                 : QStringLiteral("The station could not be deleted."))
                       : (french ? QString::fromUtf8("Le port n'a pas pu être enregistré.")
                                 : QStringLiteral("The station could not be saved."));
        const QString last =
            french ? QString::fromUtf8("Les fichiers des ports sont restés tels qu'ils étaient.")
                   : QStringLiteral("The port files were left as they were.");
        // The whole text is compared, so an extra space or a missing blank line between paragraphs
        // fails the case.
        EXPECT_EQ(request.text, first + "\n\n" + c.reason + "\n\n" + last);
        EXPECT_EQ(request.helpTopic, 860);
        EXPECT_EQ(request.title, QStringLiteral("Zephrune"));
    }
}

// The reference port that cannot be read names why in a few words, its name trimmed.
TEST(PortSaveMessages, AnUnreadableReferenceSaysWhy) {
    struct Case {
        ErrorCode error;
        const char* detail;
        const char* reason;
    };
    const Case cases[] = {
        {ErrorCode::FileUnreadable, " Ports.dat ", "file unreadable: Ports.dat"},
        {ErrorCode::BadValue, "Ports.dat", "value out of range in Ports.dat"},
        {ErrorCode::RecordNotFound, "BREST   ", "reference not found: BREST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // The reference name " BREST " and each detail are trimmed before they go into the text,
        // so " Ports.dat " becomes "Ports.dat". The help topic of 200 is not checked here.
        const MessageRequest request = referenceNotFoundMessage(
            {Language::English, 200}, QStringLiteral(" BREST "), c.error, c.detail);
        EXPECT_EQ(
            request.text,
            QStringLiteral("The reference station BREST cannot be read from the port files (") +
                QString::fromLatin1(c.reason) +
                QStringLiteral(").\n\nThe corrections therefore cannot be computed. Choose "
                               "another reference station, or delete this station from "
                               "the list."));
    }
}

} // namespace
} // namespace zephrune
