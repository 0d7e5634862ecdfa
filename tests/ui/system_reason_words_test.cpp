// The system's reasons for a failed step on a file or a folder are worded once: every reason in
// both languages, and a failed write (ui/file_refusal.h) tells its cause in the words any other
// message (platform/system_error_text.h) gives the error number that stands for it.
#include "data/save_file.h"
#include "platform/system_error_text.h"
#include "ui/file_refusal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <vector>

namespace zephrune {
namespace {

constexpr Language kLanguages[] = {Language::French, Language::English};

// A reason's words follow a colon: not empty, no blank at either end, lower case first, no final
// stop, and French and English apart.
TEST(SystemReasons, EveryReasonIsWordedInBothLanguages) {
    std::set<int> errorNumbers;
    for (const SystemReason& reason : systemReasons()) {
        SCOPED_TRACE(reason.errorNumber);
        EXPECT_TRUE(errorNumbers.insert(reason.errorNumber).second) << "worded twice";
        if (reason.alsoErrorNumber != 0) {
            EXPECT_TRUE(errorNumbers.insert(reason.alsoErrorNumber).second) << "worded twice";
        }
        const QString fr = QString::fromUtf8(reason.fr);
        const QString en = QString::fromUtf8(reason.en);
        for (const QString& words : {fr, en}) {
            ASSERT_FALSE(words.isEmpty());
            EXPECT_EQ(words, words.trimmed());
            EXPECT_TRUE(words.front().isLower()) << words.toStdString();
            EXPECT_FALSE(words.endsWith(QLatin1Char('.'))) << words.toStdString();
        }
        EXPECT_NE(fr, en);
        for (const int errorNumber : {reason.errorNumber, reason.alsoErrorNumber}) {
            if (errorNumber != 0) {
                EXPECT_EQ(systemErrorText(Language::French, errorNumber), fr) << errorNumber;
                EXPECT_EQ(systemErrorText(Language::English, errorNumber), en) << errorNumber;
            }
        }
    }
}

// Each cause of a failed write is told by one reason, in both languages; the unknown cause by none.
TEST(SystemReasons, EveryCauseOfAFailedWriteIsToldByOneReason) {
    const SystemCause causes[] = {SystemCause::DiskFull,      SystemCause::FileSizeLimit,
                                  SystemCause::QuotaExceeded, SystemCause::ReadOnly,
                                  SystemCause::AccessDenied,  SystemCause::NotPermitted,
                                  SystemCause::NotAFolder};
    for (const SystemCause cause : causes) {
        int tellers = 0;
        for (const SystemReason& reason : systemReasons()) {
            tellers += reason.cause == cause ? 1 : 0;
        }
        EXPECT_EQ(tellers, 1) << static_cast<int>(cause);
        for (const Language language : kLanguages) {
            EXPECT_FALSE(systemCauseText(language, cause).isEmpty()) << static_cast<int>(cause);
        }
    }
    for (const Language language : kLanguages) {
        EXPECT_TRUE(systemCauseText(language, SystemCause::Unknown).isEmpty());
    }
}

// Every error number the program words gives, through a failed write's path (its cause, then the
// sentence of the file or of the folder), the same words as through any other message, or, when it
// is none of a write's causes, the sentence that names no reason; a number without words of its own
// is none of a write's causes.
TEST(SystemReasons, AFailedWriteTellsItsReasonInTheWordsOfEveryOtherMessage) {
    std::vector<int> errorNumbers = {EINVAL, ENXIO};
    for (const SystemReason& reason : systemReasons()) {
        errorNumbers.push_back(reason.errorNumber);
        if (reason.alsoErrorNumber != 0) {
            errorNumbers.push_back(reason.alsoErrorNumber);
        }
    }
    const QString path = QStringLiteral("/mnt/bord/Ports %2.dat");
    for (const int errorNumber : errorNumbers) {
        const SystemCause cause = systemCauseOf(errorNumber);
        for (const Language language : kLanguages) {
            SCOPED_TRACE(::testing::Message() << errorNumber << " " << static_cast<int>(language));
            const QString words = systemErrorText(language, errorNumber);
            const QString told = QStringLiteral(": ") + words + QLatin1Char('.');
            const QString file = fileUnwritableText(language, cause, path);
            EXPECT_TRUE(file.contains(path)) << file.toStdString();
            const QString folder = folderUnwritableText(language, cause, path);
            EXPECT_TRUE(folder.contains(path)) << folder.toStdString();
            if (cause == SystemCause::Unknown) {
                EXPECT_EQ(file, fileUnwritableText(language, SystemCause::Unknown, path));
                EXPECT_FALSE(file.contains(QStringLiteral(": "))) << file.toStdString();
                continue;
            }
            EXPECT_TRUE(file.endsWith(told)) << file.toStdString();
            // The folder's sentence names its reason, but NotAFolder's, which names what stands.
            EXPECT_EQ(folder.endsWith(told), cause != SystemCause::NotAFolder)
                << folder.toStdString();
        }
    }
}

// A file-size limit is no full disk: a write past the limit of the process (EFBIG) says that the
// file is larger than the system allows, a full disk (ENOSPC) that the disk is full, each in the
// sentence of a file that cannot be written, in both languages.
TEST(SystemReasons, AFileSizeLimitIsToldApartFromAFullDisk) {
    struct Case {
        int errorNumber;
        SystemCause cause;
        Language language;
        const char* sentence;
    };
    const Case cases[] = {
        {EFBIG, SystemCause::FileSizeLimit, Language::English,
         "The file /mnt/bord/ListePorts.dat cannot be written: the file is larger than the system "
         "allows."},
        {EFBIG, SystemCause::FileSizeLimit, Language::French,
         "Le fichier /mnt/bord/ListePorts.dat ne peut pas être écrit : le fichier est plus grand "
         "que le système ne le permet."},
        {ENOSPC, SystemCause::DiskFull, Language::English,
         "The file /mnt/bord/ListePorts.dat cannot be written: the disk is full."},
        {ENOSPC, SystemCause::DiskFull, Language::French,
         "Le fichier /mnt/bord/ListePorts.dat ne peut pas être écrit : le disque est plein."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(systemCauseOf(c.errorNumber), c.cause);
        EXPECT_EQ(fileUnwritableText(c.language, systemCauseOf(c.errorNumber),
                                     QStringLiteral("/mnt/bord/ListePorts.dat")),
                  QString::fromUtf8(c.sentence));
    }
}

} // namespace
} // namespace zephrune
