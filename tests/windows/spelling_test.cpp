// The texts the user reads (the {fr, en} tables and messages of the sources, the help pages) carry
// none of the slips of the pen found in them once: each is listed with its mended spelling.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

struct Slip {
    const char* wrong; // a whole word, as a regular expression
    const char* right;
};

const Slip kSlips[] = {
    {"Aquisition", "Acquisition"},
    {"Feets", "Feet"},
    {"anuaire", "annuaire"},
    {"appliquable", "applicable"},
    {"caractèes", "caractères"},
    {"cete", "cette"},
    {"donnnées", "données"},
    {"enegistré", "enregistré"},
    {"interompre", "interrompre"},
    {"monthes", "months"},
    {"mofifier", "modifier"},
    {"occurences", "occurrences"},
    {"réafectation", "réaffectation"},
    {"settingd", "settings"},
    {"suppresion", "suppression"},
    {"sélectioné", "sélectionné"},
    {"wich", "which"},
    {"hemisphère", "hemisphere"},
    {"deséchouage", "déséchouage"},
    {"Summ", "Sum"},
    {"siurnal", "diurnal"},
    {"Usualy", "Usually"},
    {"positition", "position"},
    {"Préselection", "Présélection"},
    {"verision", "version"},
    {"strenght", "strength"},
    {"choosen", "chosen"},
    {"tables de marée présente", "tables de marée présentes"},
    {"tables de marée calculée", "tables de marée calculées"},
};

TEST(Spelling, NoTextTheUserReadsCarriesAKnownSlip) {
    const QDir source(QStringLiteral(ZEPHRUNE_SOURCE_DIR));
    int files = 0;
    for (const char* folder : {"src", "help/fr", "help/en"}) {
        QDirIterator it(source.filePath(QString::fromLatin1(folder)),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.html")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QString text = QString::fromUtf8(file.readAll());
            ++files;
            for (const Slip& slip : kSlips) {
                const QRegularExpression word(
                    QStringLiteral("(?<![\\w])%1(?![\\w])").arg(QString::fromUtf8(slip.wrong)),
                    QRegularExpression::UseUnicodePropertiesOption);
                const QRegularExpressionMatch found = word.match(text);
                if (found.hasMatch()) {
                    const int line = text.left(found.capturedStart()).count(u'\n') + 1;
                    ADD_FAILURE() << source.relativeFilePath(path).toStdString() << ":" << line
                                  << ": \"" << slip.wrong << "\" for \"" << slip.right << "\"";
                }
            }
        }
    }
    EXPECT_GT(files, 100); // the sources were found
}

} // namespace
} // namespace zephrune
