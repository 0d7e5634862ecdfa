// The program's command line read before any display: its options, Qt's own passed over, and every
// mistake told as Qt words it.
#include "platform/start_command_line.h"

#include "platform/message_service.h"
#include "support/data_folder_refusal.h"
#include "support/files.h"
#include "support/folder_obstacles.h"
#include "support/private_tmpfs.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace zephrune {
namespace {

using Answer = StartCommandLine::Answer;
using testing::dataFolderRefusal;
using testing::pdfFolderRefusal;

TEST(StartCommandLine, OptionsAreReadAndQtsOwnPassedOver) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString pdf = top.filePath(QStringLiteral("PDF"));
    const QString file = top.filePath(QStringLiteral("a file"));
    testing::writeFile(file, "x");
    const struct {
        QStringList arguments;
        QString dataFolder;
        bool printToPdf;
        QString pdfFolder;
    } cases[] = {
        {{}, {}, false, {}},
        {{QStringLiteral("--data-dir"), QStringLiteral("/d")}, QStringLiteral("/d"), false, {}},
        {{QStringLiteral("-data-dir"), QStringLiteral("/d")}, QStringLiteral("/d"), false, {}},
        {{QStringLiteral("--data-dir=/d")}, QStringLiteral("/d"), false, {}},
        // A folder to be made is no mistake.
        {{QStringLiteral("--print-to-pdf"), pdf + QStringLiteral("/new")},
         {},
         true,
         pdf + QStringLiteral("/new")},
        {{QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--data-dir"),
          QStringLiteral("/d"), QStringLiteral("--style"), QStringLiteral("fusion"),
          QStringLiteral("-reverse"), QStringLiteral("-stylesheet=a.qss"),
          QStringLiteral("-qmljsdebugger=port:1"), QStringLiteral("-display"),
          QStringLiteral(":0")},
         QStringLiteral("/d"),
         false,
         {}},
        // Words that are no option are passed over, as before.
        {{QStringLiteral("word")}, {}, false, {}},
        // Past "--", nothing is an option.
        {{QStringLiteral("--"), QStringLiteral("--bogus")}, {}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const StartCommandLine line =
            readStartCommandLine(QStringList{QStringLiteral("zephrune")} + c.arguments);
        EXPECT_EQ(line.answer, Answer::Run) << line.text.toStdString();
        EXPECT_EQ(line.dataFolder, c.dataFolder);
        EXPECT_EQ(line.printToPdf, c.printToPdf);
        EXPECT_EQ(line.pdfFolder, c.pdfFolder);
        EXPECT_EQ(printCommandLineAnswer(line), -1);
    }
}

TEST(StartCommandLine, MistakesHelpAndVersionAreAnswered) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    const QString file = top.filePath(QStringLiteral("a file"));
    testing::writeFile(file, "x");
    const QString dangling = top.filePath(QStringLiteral("a link"));
    ASSERT_TRUE(QFile::link(top.filePath(QStringLiteral("nowhere")), dangling));
    const struct {
        QStringList arguments;
        Answer answer;
        QString text; // the whole text, or for Help a part of it
    } cases[] = {
        {{QStringLiteral("--bogus")},
         Answer::Error,
         QStringLiteral("Zephrune: Unknown option 'bogus'.\n")},
        {{QStringLiteral("--data-dir")},
         Answer::Error,
         QStringLiteral("Zephrune: Missing value after '--data-dir'.\n")},
        // A Qt option whose value is missing takes the program's option as its value.
        {{QStringLiteral("-platform"), QStringLiteral("--data-dir"), QStringLiteral("--bogus")},
         Answer::Error,
         QStringLiteral("Zephrune: Unknown option 'bogus'.\n")},
        {{QStringLiteral("--print-to-pdf"), file},
         Answer::Error,
         QStringLiteral("Zephrune: --print-to-pdf: \"%1\" is not a folder.\n").arg(file)},
        {{QStringLiteral("--print-to-pdf"), file + QStringLiteral("/a/b")},
         Answer::Error,
         QStringLiteral("Zephrune: --print-to-pdf: \"%1\" is not a folder.\n").arg(file)},
        {{QStringLiteral("--print-to-pdf"), dangling},
         Answer::Error,
         QStringLiteral("Zephrune: --print-to-pdf: \"%1\" is not a folder.\n").arg(dangling)},
        {{QStringLiteral("--version")}, Answer::Version, programBanner().trimmed() + "\n"},
        {{QStringLiteral("-v"), QStringLiteral("--bogus")},
         Answer::Version,
         programBanner().trimmed() + "\n"},
        {{QStringLiteral("--bogus"), QStringLiteral("-h"), QStringLiteral("-v")},
         Answer::Help,
         QStringLiteral("--print-to-pdf <DIR>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const StartCommandLine line =
            readStartCommandLine(QStringList{QStringLiteral("zephrune")} + c.arguments);
        EXPECT_EQ(line.answer, c.answer);
        if (c.answer == Answer::Help) {
            EXPECT_TRUE(line.text.contains(c.text)) << line.text.toStdString();
            EXPECT_TRUE(line.text.contains(QStringLiteral("--data-dir <DIR>")));
        } else {
            EXPECT_EQ(line.text.toStdString(), c.text.toStdString());
        }
    }
}

// The data folder the start would use, given on the command line or else by ZEPHRUNE_DATA_DIR, is
// answered before any display where something that is no folder stands in its place or on its
// path: a file, a FIFO, a link that leads nowhere or to a file. A folder, a link to one and a
// folder still to be made are no mistake; the option wins over the variable.
TEST(StartCommandLine, ADataFolderThatIsNoFolderIsAnswered) {
    const testing::FolderObstacles at;
    ASSERT_TRUE(at.made);
    const QString option = QStringLiteral("Zephrune: --data-dir: \"%1\" is not a folder.\n");
    const QString variable =
        QStringLiteral("Zephrune: ZEPHRUNE_DATA_DIR: \"%1\" is not a folder.\n");
    const struct {
        QString given;       // --data-dir, or nothing
        QString environment; // ZEPHRUNE_DATA_DIR
        QString told;        // the error, or nothing for Run
    } cases[] = {
        {at.file, {}, option.arg(at.file)},
        {at.file + QStringLiteral("/data"), {}, option.arg(at.file)},
        {at.fifo, {}, option.arg(at.fifo)},
        {at.dangling, {}, option.arg(at.dangling)},
        {at.dangling + QStringLiteral("/data"), {}, option.arg(at.dangling)},
        {at.toFile, {}, option.arg(at.toFile)},
        {QStringLiteral("/dev/null"), {}, option.arg(QStringLiteral("/dev/null"))},
        {{}, at.file, variable.arg(at.file)},
        {{}, at.fifo + QStringLiteral("/a/b"), variable.arg(at.fifo)},
        {{}, at.dangling, variable.arg(at.dangling)},
        {at.folder, {}, {}},
        {at.toFolder, {}, {}},
        {at.folder + QStringLiteral("/new/deeper"), {}, {}},
        {at.toFolder + QStringLiteral("/new"), {}, {}},
        {{}, at.folder, {}},
        {at.folder, at.file, {}}, // the option wins: the variable is not used
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("--data-dir " + c.given.toStdString() + ", ZEPHRUNE_DATA_DIR " +
                     c.environment.toStdString());
        QStringList arguments{QStringLiteral("zephrune")};
        if (!c.given.isEmpty()) {
            arguments << QStringLiteral("--data-dir") << c.given;
        }
        const StartCommandLine line = readStartCommandLine(arguments, c.environment);
        EXPECT_EQ(line.answer, c.told.isEmpty() ? Answer::Run : Answer::Error);
        EXPECT_EQ(line.text.toStdString(), c.told.toStdString());
    }
}

// One data folder of a start, and what the start is told.
struct FolderCase {
    std::string name;
    QString given;       // --data-dir, or nothing
    QString environment; // ZEPHRUNE_DATA_DIR
    QString folder;      // the data folder the start chose
    QString told;        // the error, or nothing when the start runs (the folder then stands)
};

void expectFolderAnswers(const std::vector<FolderCase>& cases) {
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList arguments{QStringLiteral("zephrune")};
        if (!c.given.isEmpty()) {
            arguments << QStringLiteral("--data-dir") << c.given;
        }
        const StartCommandLine read = readStartCommandLine(arguments, c.environment);
        ASSERT_EQ(read.answer, Answer::Run);
        const StartCommandLine line = makeStartDataFolder(read, c.folder, c.environment);
        EXPECT_EQ(line.answer, c.told.isEmpty() ? Answer::Run : Answer::Error);
        EXPECT_EQ(line.text.toStdString(), c.told.toStdString());
        EXPECT_EQ(line.dataFolder, read.dataFolder);
        if (c.told.isEmpty()) {
            EXPECT_TRUE(QFileInfo(c.folder).isDir());
        }
    }
}

// The data folder of a start is made before any display, with the folders above it; one that
// cannot be made is answered with the folder and the system's reason, in both languages, after
// what named it: the option, the variable, or nothing for the user's application data folder.
// Each case here is refused to every user, root too: a folder under /proc (the kernel makes no
// folder there), a name longer than a folder's name may be, a file on the path of the default.
// An answer that is not Run makes nothing.
TEST(StartCommandLine, ADataFolderThatCannotBeMadeIsAnswered) {
    const testing::FolderObstacles at;
    ASSERT_TRUE(at.made);
    const auto& noSuch = testing::kNoSuchFileOrFolder;
    const QString proc = QStringLiteral("/proc/1/zephrune");
    const QString self = QStringLiteral("/proc/self/zephrune/data");
    const QString standard = QStringLiteral("/proc/1/share/Zephrune");
    expectFolderAnswers({
        {"under /proc",
         proc,
         {},
         proc,
         dataFolderRefusal(QStringLiteral("--data-dir"), proc, false, noSuch[0], noSuch[1])},
        {"under /proc, from the variable",
         {},
         self,
         self,
         dataFolderRefusal(QStringLiteral("ZEPHRUNE_DATA_DIR"), self, false, noSuch[0], noSuch[1])},
        {"the application data folder under /proc",
         {},
         QStringLiteral(" "),
         standard,
         dataFolderRefusal({}, standard, false, noSuch[0], noSuch[1])},
        {"a name too long",
         at.tooLong,
         {},
         at.tooLong,
         dataFolderRefusal(QStringLiteral("--data-dir"), at.tooLong, false,
                           QStringLiteral("nom de fichier trop long"),
                           QStringLiteral("file name too long"))},
        {"the application data folder under a file",
         {},
         {},
         at.file + QStringLiteral("/Zephrune"),
         dataFolderRefusal({}, at.file + QStringLiteral("/Zephrune"), false,
                           QStringLiteral("« %1 » n'est pas un dossier").arg(at.file),
                           QStringLiteral("\"%1\" is not a folder").arg(at.file))},
        {"a folder that is there", {}, at.folder, at.folder, {}},
        {"a folder made with the folders above it",
         at.top.filePath(QStringLiteral("new/deeper")),
         {},
         at.top.filePath(QStringLiteral("new/deeper")),
         {}},
    });
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("zephrune"), QStringLiteral("--help")},
          QStringList{QStringLiteral("zephrune"), QStringLiteral("--bogus")}}) {
        const StartCommandLine read = readStartCommandLine(arguments);
        const QString notMade = at.top.filePath(QStringLiteral("not made"));
        const StartCommandLine line = makeStartDataFolder(read, notMade);
        EXPECT_EQ(line.answer, read.answer);
        EXPECT_EQ(line.text, read.text);
        EXPECT_FALSE(QFileInfo::exists(notMade));
    }
}

// The folders of `top` that bind every user but root: a folder that takes no folder, one that
// cannot be entered or read (the folder asked for is `leaf` under each, one level deeper in the
// second), and a folder asked for that is there and cannot be read or entered, or is read but not
// entered. As root they are named in `passedOver` and none is asked for. `restore` (and the
// destructor) gives the folders their modes back, so that `top` can be listed and removed.
class RestrictedFolders {
public:
    struct Folder {
        const char* name;
        QString asked; // the folder the program is asked for
        bool there;    // the folder asked for is there already
    };

    RestrictedFolders(const QTemporaryDir& top, const QString& leaf,
                      std::vector<std::string>& passedOver) {
        const struct {
            const char* name;
            mode_t mode;   // of a folder made in `top`
            QString under; // the folder asked for under it; empty for the folder itself
        } restricted[] = {
            {"in a folder that takes no folder", 0555, leaf},
            {"in a folder that cannot be entered or read", 0000, leaf + QStringLiteral("/deeper")},
            {"there, and neither read nor entered", 0000, {}},
            {"there, read but not entered", 0644, {}},
        };
        for (const auto& r : restricted) {
            const QString folder = top.filePath(QString::fromUtf8(r.name));
            EXPECT_TRUE(QDir().mkpath(folder));
            EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), r.mode), 0);
            m_modeChanged.push_back(folder);
            if (::geteuid() == 0) {
                passedOver.push_back(std::string(r.name) + ": root may make and open it");
                continue;
            }
            const bool there = r.under.isEmpty();
            m_folders.push_back(
                {r.name, there ? folder : folder + QLatin1Char('/') + r.under, there});
        }
    }
    RestrictedFolders(const RestrictedFolders&) = delete;
    RestrictedFolders& operator=(const RestrictedFolders&) = delete;
    ~RestrictedFolders() { restore(); }

    const std::vector<Folder>& folders() const { return m_folders; }

    // The modes given back; each folder is checked to be empty: nothing was made in it.
    void restore() {
        for (const QString& folder : std::exchange(m_modeChanged, {})) {
            ::chmod(QFile::encodeName(folder).constData(), 0755);
            EXPECT_TRUE(QDir(folder).isEmpty()) << folder.toStdString();
        }
    }

private:
    std::vector<QString> m_modeChanged;
    std::vector<Folder> m_folders;
};

// A data folder on a read-only disk, in a folder that takes no folder or cannot be entered, or
// that is there and cannot be read or entered. The read-only disk needs the right to mount (root);
// the folders' permissions bind every user but root: the cases this user cannot make are passed
// over and named.
TEST(StartCommandLine, ADataFolderWithoutTheRightToMakeOrOpenItIsAnswered) {
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    std::vector<FolderCase> cases;
    std::vector<std::string> passedOver;
    testing::PrivateTmpfs readOnly(16, testing::PrivateTmpfs::Access::ReadOnly);
    if (readOnly.ok()) {
        const QString onDisk = readOnly.path() + QStringLiteral("/data");
        cases.push_back({"on a read-only disk",
                         onDisk,
                         {},
                         onDisk,
                         dataFolderRefusal(QStringLiteral("--data-dir"), onDisk, false,
                                           QStringLiteral("le disque est protégé en écriture"),
                                           QStringLiteral("the disk is read-only"))});
    } else {
        passedOver.push_back("a read-only disk: " + readOnly.reason());
    }
    const RestrictedFolders restricted(top, QStringLiteral("data"), passedOver);
    for (const RestrictedFolders::Folder& r : restricted.folders()) {
        cases.push_back({r.name,
                         {},
                         r.asked,
                         r.asked,
                         dataFolderRefusal(QStringLiteral("ZEPHRUNE_DATA_DIR"), r.asked, r.there,
                                           QStringLiteral("permission refusée"),
                                           QStringLiteral("permission denied"))});
    }
    expectFolderAnswers(cases);
    for (const std::string& reason : passedOver) {
        std::printf("passed over: %s\n", reason.c_str());
    }
    if (cases.empty()) {
        GTEST_SKIP() << "no case can be made by this user here";
    }
}

// Every entry under `folder`, hidden ones too, at any depth.
QStringList entriesUnder(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        found << it.next();
    }
    found.sort();
    return found;
}

// The `--print-to-pdf` folder of a start is tried by the data folder's rule, before any display:
// one that cannot be made or opened is answered with the folder and the system's reason in both
// languages; one that serves is left as it was (a missing one is made by the first print job), so
// that the start makes nothing either way. A file in the way stays refused by the command line.
// The folders' permissions bind every user but root: those cases are passed over as root and
// named (the program's own test runs them as another user); the read-only disk needs the right to
// mount.
TEST(StartCommandLine, APdfFolderThatCannotBeMadeOrOpenedIsAnsweredAndNothingIsMade) {
    const testing::FolderObstacles at;
    ASSERT_TRUE(at.made);
    const auto& noSuch = testing::kNoSuchFileOrFolder;
    const QString denied[] = {QStringLiteral("permission refusée"),
                              QStringLiteral("permission denied")};
    struct Case {
        std::string name;
        QString folder; // --print-to-pdf
        QString told;   // the error, or nothing when the start runs
    };
    std::vector<Case> cases = {
        {"under /proc", QStringLiteral("/proc/1/pdf"),
         pdfFolderRefusal(QStringLiteral("/proc/1/pdf"), false, noSuch[0], noSuch[1])},
        {"deeper under /proc", QStringLiteral("/proc/self/zephrune/pdf"),
         pdfFolderRefusal(QStringLiteral("/proc/self/zephrune/pdf"), false, noSuch[0], noSuch[1])},
        {"a name too long", at.tooLong,
         pdfFolderRefusal(at.tooLong, false, QStringLiteral("nom de fichier trop long"),
                          QStringLiteral("file name too long"))},
        {"a file in the way", at.file + QStringLiteral("/pdf"),
         QStringLiteral("Zephrune: --print-to-pdf: \"%1\" is not a folder.\n").arg(at.file)},
        {"a folder that is there", at.folder, {}},
        {"the current folder, named by nothing", {}, {}},
        {"a folder to be made, with the folders above it",
         at.top.filePath(QStringLiteral("new/pdf")),
         {}},
    };
    std::vector<std::string> passedOver;
    testing::PrivateTmpfs readOnly(16, testing::PrivateTmpfs::Access::ReadOnly);
    if (readOnly.ok()) {
        const QString onDisk = readOnly.path() + QStringLiteral("/new/pdf");
        cases.push_back(
            {"on a read-only disk", onDisk,
             pdfFolderRefusal(onDisk, false, QStringLiteral("le disque est protégé en écriture"),
                              QStringLiteral("the disk is read-only"))});
    } else {
        passedOver.push_back("a read-only disk: " + readOnly.reason());
    }
    RestrictedFolders restricted(at.top, QStringLiteral("pdf"), passedOver);
    for (const RestrictedFolders::Folder& r : restricted.folders()) {
        cases.push_back(
            {r.name, r.asked, pdfFolderRefusal(r.asked, r.there, denied[0], denied[1])});
    }
    const QStringList before = entriesUnder(at.top.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StartCommandLine read = readStartCommandLine(
            {QStringLiteral("zephrune"), QStringLiteral("--print-to-pdf"), c.folder});
        const StartCommandLine line = checkStartPdfFolder(read);
        EXPECT_EQ(line.answer, c.told.isEmpty() ? Answer::Run : Answer::Error);
        EXPECT_EQ(line.text.toStdString(), c.told.toStdString());
        EXPECT_TRUE(line.printToPdf);
        EXPECT_EQ(line.pdfFolder, read.pdfFolder);
    }
    // Without the option, or for another answer, nothing is tried.
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("zephrune")},
          QStringList{QStringLiteral("zephrune"), QStringLiteral("--help"),
                      QStringLiteral("--print-to-pdf"), QStringLiteral("/proc/1/pdf")}}) {
        const StartCommandLine read = readStartCommandLine(arguments);
        const StartCommandLine line = checkStartPdfFolder(read);
        EXPECT_EQ(line.answer, read.answer);
        EXPECT_EQ(line.text, read.text);
    }
    restricted.restore();
    EXPECT_EQ(entriesUnder(at.top.path()), before);
    if (readOnly.ok()) {
        EXPECT_TRUE(QDir(readOnly.path()).isEmpty());
    }
    for (const std::string& reason : passedOver) {
        std::printf("passed over: %s\n", reason.c_str());
    }
}

} // namespace
} // namespace zephrune
