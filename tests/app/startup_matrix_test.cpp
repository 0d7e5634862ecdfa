// The program started on a data folder with one damaged file, for every file it reads at start
// and every kind of damage: missing, empty, cut short, blanked to zero bytes, random bytes, a
// value out of range, unreadable (a folder in its place); and on a data folder it cannot write
// to. Each start must end (no crash, no hang under the test's timeout), tell the user something,
// and leave every file the user owns as it was, or keep a copy of it before it is replaced.
// Starts follow main.cpp: the data folder is filled from the shipped data, the main window, chart
// and port lists are installed, the load step runs, then the data notices.
#include "app/chart_view.h"
#include "app/chart_wiring.h"
#include "app/main_window.h"
#include "app/port_lists_wiring.h"
#include "app/splash_window.h"
#include "app/startup_notices.h"
#include "data/app_state.h"
#include "data/data_folder.h"
#include "data/port_database.h"
#include "data/port_records.h"
#include "data/preferences.h"
#include "data/record_file.h"
#include "support/file_size_limit.h"
#include "support/files.h"
#include "ui/scripted_services.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <ostream>

namespace zephrune {
namespace {

enum class Damage { Missing, Empty, Truncated, Zeroed, Random, OutOfRange, Unreadable };

const char* damageName(Damage damage) {
    switch (damage) {
    case Damage::Missing:
        return "missing";
    case Damage::Empty:
        return "empty";
    case Damage::Truncated:
        return "truncated";
    case Damage::Zeroed:
        return "zeroed";
    case Damage::Random:
        return "random";
    case Damage::OutOfRange:
        return "out of range";
    case Damage::Unreadable:
        return "unreadable";
    }
    return "?";
}

QByteArray f32(float value) {
    QByteArray bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// One data file read at start, with where a value out of range goes in it.
struct DataFile {
    const char* name; // relative to the data folder
    bool shipped;     // a copy of a shipped file (a missing or empty one is copied again)
    // Offset and bytes of the out-of-range damage; offset -1: the whole file is replaced.
    int offset;
    QByteArray outOfRange;
};

void PrintTo(const DataFile& file, std::ostream* out) {
    *out << file.name;
}

// The data folder of the shipped data with a stored active port (Brest), made once per process
// and copied for each start.
class StartupMatrix : public ::testing::TestWithParam<DataFile> {
protected:
    static void SetUpTestSuite() {
        s_template = new QTemporaryDir;
        ASSERT_TRUE(fillDataFolder(s_template->path(), ZEPHRUNE_SOURCE_DATA_DIR).ok);
        const DataPaths paths = DataPaths::under(s_template->path());
        ASSERT_TRUE(SaveLanguage(paths, Language::English).ok());
        ASSERT_TRUE(SaveTideGaugeFolder(paths, {"/", "/nowhere", ""}).ok());
        auto list = LoadPortList(paths.portsFolder);
        ASSERT_TRUE(list.ok());
        PreferencesState prefs = defaultPreferences(paths);
        prefs.firstRunPending = false;
        for (const PortListEntry& entry : list->list.entries) {
            if (entry.name == "Brest" && entry.kind == PortRecordKind::Main) {
                prefs.activePortIndex = static_cast<std::int16_t>(entry.listPosition);
                s_activeName = entry.name;
            }
        }
        ASSERT_GT(prefs.activePortIndex, 0);
        ASSERT_TRUE(SavePreferences(paths, prefs).ok());
    }
    static void TearDownTestSuite() {
        delete s_template;
        s_template = nullptr;
    }

    // Offset of the active port's record in "1Zephrune.dat".
    static int activeRecordOffset(const QString& portsFolder) {
        const auto content =
            readRecordFile(portsFolder + "/1Zephrune.dat", portRecordSize(PortRecordKind::Main),
                           kMaxPortFileRecords);
        for (std::size_t i = 0; content && i < content->records.size(); ++i) {
            if (portNameOfRecord(PortRecordKind::Main, content->records[i]) == s_activeName) {
                return static_cast<int>(i) * portRecordSize(PortRecordKind::Main);
            }
        }
        return -1;
    }

    static inline QTemporaryDir* s_template = nullptr;
    static inline std::string s_activeName;
};

void copyFolder(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + "/" + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(source, target);
    }
}

std::map<QString, QByteArray> userFiles(const QString& folder) {
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const auto bytes = readWholeFile(path, testing::kAnyTestFileBytes);
        files[QDir(folder).relativeFilePath(path)] = bytes ? *bytes : QByteArray("<unreadable>");
    }
    return files;
}

void damage(const QString& path, Damage kind, const DataFile& file, int activeOffset) {
    const auto bytes = readWholeFile(path, testing::kAnyTestFileBytes);
    ASSERT_TRUE(bytes.ok());
    QByteArray damaged = *bytes;
    switch (kind) {
    case Damage::Missing:
        ASSERT_TRUE(QFile::remove(path));
        return;
    case Damage::Empty:
        damaged.clear();
        break;
    case Damage::Truncated:
        damaged.truncate(std::max<qsizetype>(1, damaged.size() / 2 - 3));
        break;
    case Damage::Zeroed:
        damaged.fill('\0');
        break;
    case Damage::Random: {
        QRandomGenerator random(17);
        for (char& byte : damaged) {
            byte = static_cast<char>(random.bounded(256));
        }
        break;
    }
    case Damage::OutOfRange: {
        const int offset = file.offset == -2 ? activeOffset + 29 : file.offset;
        if (offset < 0) {
            damaged = file.outOfRange;
        } else {
            damaged.replace(offset, file.outOfRange.size(), file.outOfRange);
        }
        break;
    }
    case Damage::Unreadable:
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QDir().mkpath(path));
        return;
    }
    ASSERT_TRUE(replaceFileAtomically(path, damaged).ok());
}

// What a start said and how far it got.
struct Started {
    QStringList said;    // the texts of the messages shown, in order
    QStringList dialogs; // the object names of the dialogs run
    int ports = 0;       // entries of the port list read
};

// Starts the program on the data folder `folder` as main.cpp does, offscreen, with the scripted
// services: the data folder is filled from the shipped data, the main window, chart and port
// lists are installed, the load step runs, then the data notices; the window is shown, activated
// and its clock ticks once.
Started startOn(const QString& folder) {
    AppState state;
    const FillReport fill = fillDataFolder(folder, ZEPHRUNE_SOURCE_DATA_DIR);
    state.paths = DataPaths::under(folder);
    ScriptedServices scripted;
    scripted.clock.setOffsetSeconds(2 * 3600);
    Started started;
    scripted.runDialog = [&started](QDialog& dialog) {
        started.dialogs << dialog.objectName();
        if (auto* splash = qobject_cast<SplashWindow*>(&dialog)) {
            splash->show();
            splash->finish();
        }
        return dialog.result();
    };
    const WindowServices services = scripted.services();
    MainWindow window(state, services);
    ChartView* chart = installChartView(window.shell(), state, services);
    const auto lists = installPortLists(window, state, services, chart);
    window.runLoadStep();
    reportStartupDataProblems(state, scripted.messages, fill);
    window.show();
    window.activate();
    window.clockTick();
    for (const MessageRequest& r : scripted.messages.requests()) {
        started.said << r.text;
    }
    started.ports = state.portList.count();
    return started;
}

std::string saidText(const Started& started) {
    std::string said;
    for (const QString& text : started.said) {
        said += "\n    | " + text.left(150).toStdString();
    }
    return said;
}

TEST_P(StartupMatrix, EveryDamageIsToldAndNoUserFileIsLost) {
    const DataFile& file = GetParam();
    for (const Damage kind : {Damage::Missing, Damage::Empty, Damage::Truncated, Damage::Zeroed,
                              Damage::Random, Damage::OutOfRange, Damage::Unreadable}) {
        SCOPED_TRACE(std::string(file.name) + ", " + damageName(kind));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        copyFolder(s_template->path(), dir.path());
        const QString path = dir.filePath(QString::fromUtf8(file.name));
        damage(path, kind, file, activeRecordOffset(dir.path() + "/Ports"));
        const auto before = userFiles(dir.path());

        const Started started = startOn(dir.path());
        if (std::string(file.name) != "Ports/ListePorts.dat") {
            ASSERT_GT(started.ports, 0) << "the port list was not read";
        }

        // What the user must be told: a message naming the file, or for the language the
        // language window asking again. A missing file is no damage: a shipped one is copied
        // again, the settings start afresh, no observation folder is set. An empty settings file
        // lost the user's settings: it is told.
        const bool mustTell = kind != Damage::Missing;
        const QString base = QFileInfo(path).fileName();
        const bool named =
            std::any_of(started.said.begin(), started.said.end(), [&](const QString& text) {
                // The active port's file is told through the port it holds.
                return text.contains(base) || (base == "1Zephrune.dat" &&
                                               text.contains(QString::fromStdString(s_activeName)));
            });
        const std::string said = saidText(started);
        const bool asked = started.dialogs.contains(QStringLiteral("Language"));
        if (mustTell) {
            EXPECT_TRUE(named || (base == "Language.dat" && asked))
                << "nothing was said of " << base.toStdString() << ":" << said;
        }
        // The damaged file keeps its bytes, or a copy of them was kept beside it; an empty file,
        // which holds nothing to lose, may be written (a shipped one is copied again). Every other
        // file keeps its bytes, but the settings, which every start stores.
        const auto after = userFiles(dir.path());
        const QString damagedName = QString::fromUtf8(file.name);
        for (const auto& [name, bytes] : before) {
            if (name == QString::fromUtf8("Préférences.dat") && name != damagedName) {
                continue;
            }
            const auto now = after.find(name);
            const bool same = now != after.end() && now->second == bytes;
            const bool copied = std::any_of(after.begin(), after.end(), [&](const auto& other) {
                return other.first != name && other.first.startsWith(name) && other.second == bytes;
            });
            EXPECT_TRUE(same || copied || bytes.isEmpty()) << name.toStdString();
        }
    }
}

// Makes every file and folder under `folder` (and `folder` itself) read-only, or writable again.
void setWritable(const QString& folder, bool writable) {
    const auto apply = [writable](const QString& path, bool isFolder) {
        QFile::Permissions permissions =
            QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
        if (isFolder) {
            permissions |= QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
        }
        if (writable) {
            permissions |= QFile::WriteOwner | QFile::WriteUser;
        }
        QFile::setPermissions(path, permissions);
    };
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        apply(path, it.fileInfo().isDir());
    }
    apply(folder, true);
}

class StartupReadOnly : public StartupMatrix {};

// A data folder the program cannot write to (a stick or share mounted read-only): the start
// ends, every file keeps its bytes, no temporary file is left beside them, and the user is told
// that the settings could not be saved, naming their file. Files and folders are made read-only;
// as the tests may run as root, whom permissions do not stop, the process's file-size limit is
// lowered to 0 as well, so that every byte written is refused as on a read-only medium.
TEST_F(StartupReadOnly, TheSettingsThatCannotBeSavedAreToldAndNoFileChanges) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    copyFolder(s_template->path(), dir.path());
    const auto before = userFiles(dir.path());
    setWritable(dir.path(), false);
    Started started;
    {
        const testing::FileSizeLimit readOnly(0);
        ASSERT_TRUE(readOnly.active());
        started = startOn(dir.path());
    }
    setWritable(dir.path(), true);
    EXPECT_GT(started.ports, 0) << "the port list was not read";
    const QString settings = QString::fromUtf8("Préférences.dat");
    EXPECT_TRUE(std::any_of(started.said.begin(), started.said.end(),
                            [&](const QString& text) { return text.contains(settings); }))
        << "nothing was said of the settings:" << saidText(started);
    const auto after = userFiles(dir.path());
    EXPECT_EQ(after.size(), before.size()) << "a file was added or removed";
    for (const auto& [name, bytes] : before) {
        const auto now = after.find(name);
        EXPECT_TRUE(now != after.end() && now->second == bytes) << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    DataFiles, StartupMatrix,
    ::testing::Values(DataFile{"Préférences.dat", false, 30, f32(1.0e-6f)},
                      DataFile{"Language.dat", false, -1, QByteArray("Klingon ")},
                      DataFile{"DossierMarégraphes.dat", false, 0, QByteArray(255, '\x81')},
                      DataFile{"Ports/ListePorts.dat", true, 127, QByteArray("\x09\x00", 2)},
                      DataFile{"Ports/1Zephrune.dat", true, -2,
                               f32(std::numeric_limits<float>::quiet_NaN()).repeated(3)},
                      DataFile{"Cartes/Index atlas.dat", true, 157, f32(-1.0f)},
                      DataFile{"Cartes/Coast_001.dat", true, 4, f32(123.0f)},
                      DataFile{"CorrectionsTT.dat", true, 16, QByteArray(16, '\xFF')}),
    [](const ::testing::TestParamInfo<DataFile>& info) {
        QString name = QString::fromUtf8(info.param.name);
        name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
        return name.toStdString();
    });

} // namespace
} // namespace zephrune
