// Every saved input of the fuzz targets, replayed through the readers in the ordinary test suite:
// the seeds each target starts from and every input that once crashed or hung a reader
// (fuzz/corpus/<target>/). A reader that breaks again fails here, under the sanitizers too when
// the suite runs in the sanitize preset.
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <ostream>

#include "fuzz_targets.h"

namespace zephrune::fuzz {
namespace {

class CorpusReplay : public ::testing::TestWithParam<NamedTarget> {};

} // namespace

// The target by its name in test listings.
void PrintTo(const NamedTarget& target, std::ostream* out) {
    *out << target.name;
}

namespace {

TEST_P(CorpusReplay, EverySavedInputIsReadWithoutFault) {
    const QString corpus =
        QStringLiteral(ZEPHRUNE_FUZZ_CORPUS_DIR "/") + QString::fromUtf8(GetParam().name.data());
    ASSERT_TRUE(QDir(corpus).exists()) << corpus.toStdString();
    int replayed = 0;
    QDirIterator it(corpus, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QByteArray bytes = file.readAll();
        SCOPED_TRACE(file.fileName().toStdString());
        EXPECT_EQ(GetParam().target(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                    static_cast<std::size_t>(bytes.size())),
                  0);
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << "no seed in " << corpus.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Readers, CorpusReplay, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<NamedTarget>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace zephrune::fuzz
