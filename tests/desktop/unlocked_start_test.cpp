// The program put together as its executable does, started on a data folder whose lock could not
// be written (a file-size limit): the start tells the user once, in the program's language and
// among its other messages, that it runs without the lock and that another copy of the program
// could open the folder meanwhile; a locked start says nothing of it. It runs on the X display of
// the environment when there is one, else on the offscreen platform.
#include "desktop/real_program.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

namespace zephrune {
namespace unlocked_start_test {
namespace {

using testing::ModalAnswerer;
using testing::RealProgram;

TEST(UnlockedStart, TheStartTellsOnceThatItRunsWithoutTheLock) {
    struct Case {
        Language language;
        int unlockedReason;
        const char* told; // empty: nothing told
    };
    const Case cases[] = {
        {Language::English, EFBIG, "another copy of the program could open the same folder"},
        {Language::French, EFBIG, "un autre exemplaire du programme pourrait ouvrir le même"},
        {Language::English, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        ModalAnswerer answerer;
        QStringList texts;
        // Each message's text is kept; the answerer's default then answers it.
        answerer.policy = [&texts](QWidget* modal) {
            QStringList parts;
            for (const QLabel* label : modal->findChildren<QLabel*>()) {
                parts << label->text();
            }
            const QString text = parts.join(QLatin1Char(' ')).simplified();
            if (!texts.contains(text)) {
                texts << text;
            }
            return false;
        };
        RealProgram program(c.language, false);
        program.unlockedReason = c.unlockedReason;
        ASSERT_TRUE(program.filled);
        ASSERT_TRUE(program.start());
        const QString told = QString::fromUtf8(c.told);
        const auto tells = [&told](const QString& text) {
            return !told.isEmpty() && text.contains(told);
        };
        const auto telling = std::count_if(texts.begin(), texts.end(), tells);
        EXPECT_EQ(telling, told.isEmpty() ? 0 : 1) << texts.join('\n').toStdString();
        for (const QString& text : texts) {
            EXPECT_FALSE(text.contains(QStringLiteral("could not be locked")) && told.isEmpty())
                << text.toStdString();
            EXPECT_FALSE(text.contains(QString::fromUtf8("pas pu être verrouillé")) &&
                         told.isEmpty())
                << text.toStdString();
        }
    }
}

} // namespace
} // namespace unlocked_start_test
} // namespace zephrune
