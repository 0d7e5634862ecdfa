// The system's reasons for a failed step on a file or a folder are worded once: every reason in
// both languages, and a failed write (ui/file_refusal.h) tells its cause in the words any other
// message (platform/system_error_text.h) gives the error number that stands for it.
#include "data/save_file.h"
#include "platform/system_error_text.h"
#include "ui/file_refusal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>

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
        const QString fr = QString::fromUtf8(reason.fr);
        const QString en = QString::fromUtf8(reason.en);
        for (const QString& words : {fr, en}) {
            ASSERT_FALSE(words.isEmpty());
            EXPECT_EQ(words, words.trimmed());
            EXPECT_TRUE(words.front().isLower()) << words.toStdString();
            EXPECT_FALSE(words.endsWith(QLatin1Char('.'))) << words.toStdString();
        }
        EXPECT_NE(fr, en);
        EXPECT_EQ(systemErrorText(Language::French, reason.errorNumber), fr);
        EXPECT_EQ(systemErrorText(Language::English, reason.errorNumber), en);
    }
}

// Each cause of a failed write is told by one reason, in both languages; the unknown cause by none.
TEST(SystemReasons, EveryCauseOfAFailedWriteIsToldByOneReason) {
    const SystemCause causes[] = {SystemCause::DiskFull, SystemCause::ReadOnly,
                                  SystemCause::AccessDenied, SystemCause::NotAFolder};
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

// The error number that a write's cause stands for gives, through the write's path (its cause, then
// the sentence of the file or of the folder), the same words as through any other message.
TEST(SystemReasons, AFailedWriteTellsItsReasonInTheWordsOfEveryOtherMessage) {
    struct Case {
        int errorNumber;
        bool folderSentence; // the folder's sentence names its reason (not NotAFolder's own)
    };
    const Case cases[] = {{ENOSPC, true}, {EROFS, true}, {EACCES, true}, {ENOTDIR, false}};
    const QString path = QStringLiteral("/mnt/bord/Ports %2.dat");
    for (const Case& c : cases) {
        const SystemCause cause = systemCauseOf(c.errorNumber);
        ASSERT_NE(cause, SystemCause::Unknown) << c.errorNumber;
        for (const Language language : kLanguages) {
            SCOPED_TRACE(::testing::Message()
                         << c.errorNumber << " " << static_cast<int>(language));
            const QString words = systemErrorText(language, c.errorNumber);
            const QString told = QStringLiteral(": ") + words + QLatin1Char('.');
            const QString file = fileUnwritableText(language, cause, path);
            EXPECT_TRUE(file.endsWith(told)) << file.toStdString();
            EXPECT_TRUE(file.contains(path)) << file.toStdString();
            const QString folder = folderUnwritableText(language, cause, path);
            EXPECT_EQ(folder.endsWith(told), c.folderSentence) << folder.toStdString();
            EXPECT_TRUE(folder.contains(path)) << folder.toStdString();
        }
    }
}

} // namespace
} // namespace zephrune
