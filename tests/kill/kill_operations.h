#pragma once

// The operations of the kill matrix (kill_matrix_test.cpp), each with its files: what it starts
// from, its state once run to its end, and the next start with the checks of what a kill left.
#include "kill_matrix.h"

#include "data/app_state.h"
#include "data/atlas_build.h"
#include "data/atlas_files.h"
#include "data/atlas_kill_fixture.h"
#include "data/atlas_names.h"
#include "data/atlas_wizard_work.h"
#include "data/change_journal.h"
#include "data/colour_scheme.h"
#include "data/data_folder.h"
#include "data/observation_file.h"
#include "data/own_port.h"
#include "data/port_database.h"
#include "data/port_directory.h"
#include "data/port_save.h"
#include "data/preferences.h"
#include "data/print_settings.h"
#include "data/save_file.h"
#include "data/sounder_settings.h"
#include "data/tide_table_files.h"
#include "engine/calendar.h"
#include "observations/recording_controller.h"
#include "platform/clock.h"
#include "platform/depth_source.h"
#include "platform/jpeg_converter.h"
#include "support/kill_child.h"
#include "support/test_days.h"
#include "support/test_ports.h"
#include "tables/annual_print_state.h"
#include "tables/conversion_window.h"
#include "tables/table_picture_window.h"
#include "ui/scripted_services.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zephrune::kill_operations {

using Tree = std::map<QString, QByteArray>;

// How a child's run of an operation went.
struct ChildRun {
    bool killed = false;  // ended by SIGKILL
    int recorded = 0;     // observations the child said were recorded
    double seconds = 0.0; // from the start of the operation to its end (or the child's end)
    char told = 0;        // what the operation told: 'O' done, 'F' not done; 0 nothing
    bool started = false; // the operation began (the child said so)
};

inline Tree treeOfFolder(const QString& folder) {
    return test::treeOf(folder);
}

// A whole JPEG of a month page: the start and end markers, read without error at the page size.
inline bool isWholeTablePicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("\xFF\xD8") || !bytes.endsWith("\xFF\xD9")) {
        return false;
    }
    QImageReader reader(path);
    const QImage image = reader.read();
    return !image.isNull() && image.size() == QSize(687, 1134);
}

// One operation's fixture, its runs and its checks.
class Operation {
public:
    Operation(std::string name, const QString& top) : m_name(std::move(name)), m_top(top) {}
    virtual ~Operation() = default;

    const std::string& name() const { return m_name; }
    // Makes the files the operation starts from.
    virtual void make() = 0;
    // Takes the state after a run to its end (the "new" state).
    virtual void takeNewState() = 0;
    // Puts the starting files back.
    virtual void reset() = 0;
    // The next start, then what is wrong: empty when the state is sound. `state` receives "old",
    // "new" or a description of a state between them that is sound too.
    virtual std::vector<std::string> restartAndCheck(const ChildRun& run, std::string& state) = 0;

protected:
    std::string m_name;
    QString m_top;
};

class TablesOperation : public Operation {
public:
    using Operation::Operation;
    void make() override {
        QDir().mkpath(tablesFolder(m_top));
        QDir().mkpath(dataFolder(m_top));
        m_before = treeOfFolder(tablesFolder(m_top));
    }
    // The state after a whole run; the run then starts from a folder holding its first month
    // from an earlier run, which it writes over (the other two are new).
    void takeNewState() override {
        m_after = treeOfFolder(tablesFolder(m_top));
        EXPECT_EQ(m_after.size(), 3u);
        if (!m_after.empty()) {
            m_before = {*m_after.begin()};
        }
    }
    void reset() override {
        test::restoreTree(tablesFolder(m_top), m_before);
        QDir(dataFolder(m_top)).removeRecursively();
        QDir().mkpath(dataFolder(m_top));
    }
    std::vector<std::string> restartAndCheck(const ChildRun&, std::string& state) override {
        std::vector<std::string> problems;
        const QString folder = tablesFolder(m_top);
        // The viewer's listing, as the user opens it next.
        removeInterruptedSaves(folder,
                               [](const QString& name) { return isTablePictureName(name); });
        const Tree now = treeOfFolder(folder);
        int whole = 0;
        for (const auto& [name, bytes] : now) {
            const auto expected = m_after.find(name);
            if (expected == m_after.end()) {
                problems.push_back(name.toStdString() + " is not a table of the run");
            } else if (!isWholeTablePicture(folder + QLatin1Char('/') + name)) {
                problems.push_back(name.toStdString() + " is not a whole picture");
            } else {
                ++whole;
            }
        }
        if (listTableFolder(folder, {}).hasOldBitmaps) {
            problems.push_back("a bitmap is offered for conversion");
        }
        const DataPaths paths = DataPaths::under(dataFolder(m_top));
        if (QFileInfo::exists(paths.file(QStringLiteral("Préférences.dat"))) &&
            !LoadPreferences(paths).ok()) {
            problems.push_back("the preferences do not read");
        }
        state = std::to_string(whole) + " of 3 months";
        return problems;
    }

private:
    Tree m_before;
    Tree m_after;
};

class AtlasOperation : public Operation {
public:
    AtlasOperation(std::string name, const QString& top)
        : Operation(std::move(name), top), m_commands(top, 256 * 1024) {}
    void make() override {
        EXPECT_TRUE(m_commands.make());
        m_before = treeOfFolder(m_commands.root());
    }
    void takeNewState() override {
        m_after = treeOfFolder(m_commands.root());
        EXPECT_NE(m_after, m_before);
    }
    void reset() override { test::restoreTree(m_commands.root(), m_before); }
    std::vector<std::string> restartAndCheck(const ChildRun&, std::string& state) override {
        recoverAtlasRoot(m_commands.root(), true); // as the program's start does
        std::vector<std::string> problems = m_commands.problems();
        const Tree now = treeOfFolder(m_commands.root());
        state = now == m_before ? "old" : now == m_after ? "new" : "MIXED";
        if (state == "MIXED") {
            problems.push_back("neither the old root nor the new one");
        }
        return problems;
    }

private:
    test::AtlasCommands m_commands;
    Tree m_before;
    Tree m_after;
};

// The edit over a work folder holding files of the user's: each of them is at every moment there
// with its bytes, under its name or under its kept name; the atlases are the old ones or the new.
class AtlasSetAsideOperation : public Operation {
public:
    AtlasSetAsideOperation(std::string name, const QString& top)
        : Operation(std::move(name), top), m_commands(top, 256 * 1024) {}
    void make() override {
        EXPECT_TRUE(m_commands.make());
        m_users = m_commands.putWorkInTheWay();
        m_before = treeOfFolder(m_commands.root());
    }
    void takeNewState() override {
        m_after = atlasesOf(treeOfFolder(m_commands.root()));
        EXPECT_NE(m_after, atlasesOf(m_before));
    }
    void reset() override { test::restoreTree(m_commands.root(), m_before); }
    std::vector<std::string> restartAndCheck(const ChildRun&, std::string& state) override {
        recoverAtlasRoot(m_commands.root(), true); // as the program's start does
        std::vector<std::string> problems;
        for (const std::string& problem : m_commands.problems()) {
            if (problem != std::string(kAtlasWorkFolderName) + " is listed by nothing") {
                problems.push_back(problem); // the work folder keeps the user's files
            }
        }
        const Tree now = treeOfFolder(m_commands.root());
        const QString work = QLatin1String(kAtlasWorkFolderName) + QLatin1Char('/');
        int setAside = 0;
        for (const auto& [name, bytes] : m_users) {
            const auto kept = now.find(work + keptFileName(name, 1));
            const auto there = now.find(work + name);
            if (kept != now.end() && kept->second == bytes) {
                ++setAside;
            } else if (there == now.end() || there->second != bytes) {
                problems.push_back(name.toStdString() + " of the user's is lost");
            }
        }
        const Tree atlases = atlasesOf(now);
        state = (atlases == atlasesOf(m_before) ? "old"
                 : atlases == m_after           ? "new"
                                                : "MIXED") +
                std::string(", ") + std::to_string(setAside) + " set aside";
        if (atlases != atlasesOf(m_before) && atlases != m_after) {
            problems.push_back("neither the old atlases nor the new ones");
        }
        return problems;
    }

private:
    // The root but the work folder.
    static Tree atlasesOf(const Tree& root) {
        Tree atlases;
        for (const auto& [name, bytes] : root) {
            if (name != QLatin1String(kAtlasWorkFolderName) &&
                !name.startsWith(QLatin1String(kAtlasWorkFolderName) + QLatin1Char('/'))) {
                atlases[name] = bytes;
            }
        }
        return atlases;
    }

    test::AtlasCommands m_commands;
    std::map<QString, QByteArray> m_users;
    Tree m_before;
    Tree m_after;
};

// The first start of a data folder, from a shipped folder holding a sample atlas root of five
// charts and a port list; the next start is the program's (fillDataFolder again). Whatever the
// stop, the next start leaves the sample whole and marked, and nothing else of its copying.
class SampleOperation : public Operation {
public:
    using Operation::Operation;
    void make() override {
        const QString sample = shippedFolder(m_top) + QStringLiteral("/Tidal Stream Maps");
        test::AtlasCommands shipped(m_top, 64 * 1024);
        EXPECT_TRUE(shipped.makeAtlas(sample, QStringLiteral("Brest (sample)"),
                                      {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f}));
        EXPECT_TRUE(writeAtlasCatalogue(sample, {{"Brest (sample)", "Brest"}}).ok());
        test::writeBytes(shippedFolder(m_top) + QStringLiteral("/Ports/ListePorts.dat"), "");
        m_sample = treeOfFolder(sample);
        reset();
    }
    void takeNewState() override {}
    void reset() override {
        QDir(dataFolder(m_top)).removeRecursively();
        QDir().mkpath(dataFolder(m_top));
    }
    std::vector<std::string> restartAndCheck(const ChildRun&, std::string& state) override {
        std::vector<std::string> problems;
        const DataPaths paths = DataPaths::under(dataFolder(m_top));
        const bool wasThere = QFileInfo::exists(sampleAtlasRootPath(paths));
        fillDataFolder(dataFolder(m_top), shippedFolder(m_top));
        if (treeOfFolder(sampleAtlasRootPath(paths)) != m_sample) {
            problems.push_back("the sample atlas root is not the shipped one");
        }
        if (!QFileInfo::exists(sampleAtlasMarkerPath(paths))) {
            problems.push_back("the sample is not marked installed");
        }
        for (const QString& name :
             QDir(dataFolder(m_top))
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (name.startsWith(QLatin1Char('.')) &&
                dataFolder(m_top) + QLatin1Char('/') + name != sampleAtlasMarkerPath(paths)) {
                problems.push_back(name.toStdString() + " left behind");
            }
        }
        state = wasThere ? "new (in place before the restart)" : "new (copied at the restart)";
        return problems;
    }

private:
    Tree m_sample;
};

// An old atlas of three bitmap charts and a file of the user's, converted to JPEG charts: whatever
// the stop, the next start (recoverAtlasRoot) finds the old atlas or the new one, and nothing else
// in the root.
class AtlasConvertOperation : public Operation {
public:
    using Operation::Operation;
    void make() override {
        const QString folder = oldAtlasFolder(m_top);
        QDir().mkpath(folder);
        std::vector<ChartCatalogueEntry> charts;
        for (int k = 0; k < kOldAtlasBitmaps; ++k) {
            const QString name = QStringLiteral("PM+%1heures.bmp").arg(k);
            QImage picture(320, 240, QImage::Format_RGB32);
            picture.fill(QColor(40 * k, 90, 200));
            EXPECT_TRUE(picture.save(folder + QLatin1Char('/') + name, "BMP"));
            charts.push_back({static_cast<float>(k), {0.0f, 4800.0f, 0.0f, 3600.0f}, name});
        }
        EXPECT_TRUE(writeChartCatalogue(folder, charts).ok());
        test::writeBytes(folder + QStringLiteral("/notes.txt"), "the user's notes");
        m_before = treeOfFolder(convertedRoot(m_top));
    }
    void takeNewState() override {
        m_after = treeOfFolder(convertedRoot(m_top));
        EXPECT_NE(m_after, m_before);
    }
    void reset() override { test::restoreTree(convertedRoot(m_top), m_before); }
    std::vector<std::string> restartAndCheck(const ChildRun& run, std::string& state) override {
        std::vector<std::string> problems;
        recoverAtlasRoot(convertedRoot(m_top), true); // as the program's start does
        const Tree now = treeOfFolder(convertedRoot(m_top));
        state = now == m_before ? "old" : now == m_after ? "new" : "MIXED";
        if (state == "MIXED") {
            for (const auto& [name, bytes] : now) {
                if (m_before.count(name) == 0 && m_after.count(name) == 0) {
                    problems.push_back(name.toStdString() + " left behind");
                }
            }
            problems.push_back("neither the old atlas nor the new one");
        }
        if (run.told == 'O' && state != "new") {
            problems.push_back("told converted, and the atlas is " + state);
        }
        if (run.told == 'F' && state != "old") {
            problems.push_back("told not converted, and the atlas is " + state);
        }
        return problems;
    }

private:
    Tree m_before;
    Tree m_after;
};

// Three ports of the user's own database: "Kerlouan" (main), "Aval" attached to it, "Brest".
class PortsOperation : public Operation {
public:
    using Operation::Operation;
    void make() override {
        const QString ports = portsFolder(m_top);
        QDir().mkpath(ports);
        for (const auto& [name, reference] :
             {std::pair{"Brest", "Brest"}, std::pair{"Kerlouan", "Kerlouan"}}) {
            EXPECT_TRUE(
                WritePortRecords(ports, PortRecordKind::Main, test::ownPort(name, reference)).ok());
        }
        EXPECT_TRUE(WritePortRecords(ports, PortRecordKind::FrenchSubordinate,
                                     test::ownPort("Aval", "Kerlouan"))
                        .ok());
        m_before = treeOfFolder(ports);
    }
    void takeNewState() override {
        m_after = treeOfFolder(portsFolder(m_top));
        EXPECT_NE(m_after, m_before);
    }
    void reset() override { test::restoreTree(portsFolder(m_top), m_before); }
    std::vector<std::string> restartAndCheck(const ChildRun& run, std::string& state) override {
        std::vector<std::string> problems;
        fillDataFolder(dataFolder(m_top), {}); // as the program's start does
        const Tree now = treeOfFolder(portsFolder(m_top));
        state = now == m_before ? "old" : now == m_after ? "new" : "MIXED";
        if (run.told == 'O' && state != "new") {
            problems.push_back("told saved, and the ports are " + state);
        }
        if (run.told == 'F' && state != "old") {
            problems.push_back("told not saved, and the ports are " + state);
        }
        if (state == "MIXED") {
            for (const auto& [name, bytes] : now) {
                if (name.startsWith(QLatin1Char('.'))) {
                    problems.push_back(name.toStdString() + " left behind");
                }
            }
            problems.push_back("neither the old ports nor the new ones");
        }
        return problems;
    }

private:
    Tree m_before;
    Tree m_after;
};

// The print settings of a printer "Salon" with margins of 300 twips, replaced by those of "Bureau"
// with margins of 600 (print-settings), or emptied (print-empty): the record and its printer's
// side file, which change as one.
class PrintSettingsOperation : public Operation {
public:
    using Operation::Operation;
    static PrintSettings settings(const char* printer, float margin) {
        PrintSettings chosen = defaultPrintSettings();
        chosen.printerName = QString::fromUtf8(printer);
        chosen.printerIndex = 1;
        chosen.margins = {margin, margin, margin, margin};
        return chosen;
    }
    void make() override {
        QDir().mkpath(dataFolder(m_top));
        EXPECT_TRUE(
            WritePrintSettings(PrintSettingsPaths::in(dataFolder(m_top)), settings("Salon", 300.0f))
                .ok());
        m_before = treeOfFolder(dataFolder(m_top));
    }
    void takeNewState() override {
        m_after = treeOfFolder(dataFolder(m_top));
        EXPECT_NE(m_after, m_before);
    }
    void reset() override { test::restoreTree(dataFolder(m_top), m_before); }
    std::vector<std::string> restartAndCheck(const ChildRun& run, std::string& state) override {
        std::vector<std::string> problems;
        fillDataFolder(dataFolder(m_top), {}); // as the program's start does
        const Tree now = treeOfFolder(dataFolder(m_top));
        state = now == m_before ? "old" : now == m_after ? "new" : "MIXED";
        if (state == "MIXED") {
            const auto read = ReadPrintSettings(PrintSettingsPaths::in(dataFolder(m_top)));
            problems.push_back("neither the old settings nor the new ones: " +
                               (read && read->has_value()
                                    ? (*read)->printerName.toStdString() + " with margins of " +
                                          std::to_string((*read)->margins[0])
                                    : std::string("none read")));
        }
        if (run.told == 'O' && state != "new") {
            problems.push_back("told written, and the settings are " + state);
        }
        if (run.told == 'F' && state != "old") {
            problems.push_back("told not written, and the settings are " + state);
        }
        return problems;
    }

private:
    Tree m_before;
    Tree m_after;
};

// The echo sounder's settings of 4800 baud on "/dev/ttyS0", replaced by 38 400 baud on
// "/dev/ttyUSB3": the record and its device's side file, which change as one.
class SounderSettingsOperation : public Operation {
public:
    using Operation::Operation;
    static SounderSettingsFile settings(int baudRate, const char* device) {
        SounderSettingsFile file;
        file.current.baudRate = baudRate;
        file.current.device = QString::fromUtf8(device);
        file.current.comPort = SounderPortNumberOf(file.current.device);
        return file;
    }
    void make() override {
        QDir().mkpath(dataFolder(m_top));
        EXPECT_TRUE(WriteSounderSettings(SounderSettingsPaths::in(dataFolder(m_top)),
                                         settings(4800, "/dev/ttyS0"))
                        .ok());
        m_before = treeOfFolder(dataFolder(m_top));
    }
    void takeNewState() override {
        m_after = treeOfFolder(dataFolder(m_top));
        EXPECT_NE(m_after, m_before);
    }
    void reset() override { test::restoreTree(dataFolder(m_top), m_before); }
    std::vector<std::string> restartAndCheck(const ChildRun& run, std::string& state) override {
        std::vector<std::string> problems;
        fillDataFolder(dataFolder(m_top), {}); // as the program's start does
        const Tree now = treeOfFolder(dataFolder(m_top));
        state = now == m_before ? "old" : now == m_after ? "new" : "MIXED";
        if (state == "MIXED") {
            const SounderSettings read =
                ReadSounderSettings(SounderSettingsPaths::in(dataFolder(m_top))).current;
            problems.push_back(
                "neither the old settings nor the new ones: " + std::to_string(read.baudRate) +
                " baud on " + read.device.toStdString() + ", " + std::to_string(now.size()) +
                " files");
        }
        if (run.told == 'O' && state != "new") {
            problems.push_back("told written, and the settings are " + state);
        }
        if (run.told == 'F' && state != "old") {
            problems.push_back("told not written, and the settings are " + state);
        }
        return problems;
    }

private:
    Tree m_before;
    Tree m_after;
};

// The preferences of a first start, saved again with a search radius of 25 miles instead of 60:
// one file, read and replaced within one step.
class PreferencesOperation : public Operation {
public:
    using Operation::Operation;
    void make() override {
        QDir().mkpath(dataFolder(m_top));
        EXPECT_TRUE(WriteDefaultPreferences(DataPaths::under(dataFolder(m_top))).ok());
        m_before = treeOfFolder(dataFolder(m_top));
    }
    void takeNewState() override {
        m_after = treeOfFolder(dataFolder(m_top));
        EXPECT_NE(m_after, m_before);
    }
    void reset() override { test::restoreTree(dataFolder(m_top), m_before); }
    std::vector<std::string> restartAndCheck(const ChildRun& run, std::string& state) override {
        std::vector<std::string> problems;
        fillDataFolder(dataFolder(m_top), {}); // as the program's start does
        const Tree now = treeOfFolder(dataFolder(m_top));
        state = now == m_before ? "old" : now == m_after ? "new" : "MIXED";
        if (state == "MIXED") {
            problems.push_back("neither the old preferences nor the new ones, " +
                               std::to_string(now.size()) + " files");
        }
        if (run.told == 'O' && state != "new") {
            problems.push_back("told saved, and the preferences are " + state);
        }
        if (run.told == 'F' && state != "old") {
            problems.push_back("told not saved, and the preferences are " + state);
        }
        return problems;
    }

private:
    Tree m_before;
    Tree m_after;
};

// The ports of PortsOperation exported to a folder on a stick, which holds the user's notes and a
// file of the user's that bears a name of the program's copies; then "Aval" attached to
// "Kerlouan", so that the next export writes a new set over the older one. Whatever the stop, the
// next start leaves the older set or the new one in the folder, and the user's files, and nothing
// else: no temporary or staged copy of the program's.
class ExportOperation : public Operation {
public:
    using Operation::Operation;
    void make() override {
        const QString ports = portsFolder(m_top);
        QDir().mkpath(ports);
        QDir().mkpath(exportFolder(m_top));
        for (const auto& [name, reference] :
             {std::pair{"Brest", "Brest"}, std::pair{"Kerlouan", "Kerlouan"}}) {
            EXPECT_TRUE(
                WritePortRecords(ports, PortRecordKind::Main, test::ownPort(name, reference)).ok());
        }
        EXPECT_TRUE(
            exportPortDirectory(ports, dataFolder(m_top), exportFolder(m_top), atomicFileReplacer())
                .ok());
        m_userFiles = {{QStringLiteral("notes.txt"), "the user's notes"},
                       {temporarySaveName(listName(), QStringLiteral("Mine01")), "the user's"}};
        for (const auto& [name, bytes] : m_userFiles) {
            test::writeBytes(exportFolder(m_top) + QLatin1Char('/') + name, bytes.toStdString());
        }
        EXPECT_TRUE(WritePortRecords(ports, PortRecordKind::FrenchSubordinate,
                                     test::ownPort("Aval", "Kerlouan"))
                        .ok());
        m_before = treeOfFolder(exportFolder(m_top));
        m_ports = treeOfFolder(ports);
        EXPECT_EQ(m_before.size(), 13u); // the eleven files of the set and the user's two
    }
    void takeNewState() override {
        m_after = treeOfFolder(exportFolder(m_top));
        EXPECT_NE(m_after, m_before);
        EXPECT_EQ(m_after.size(), m_before.size());
    }
    void reset() override {
        test::restoreTree(exportFolder(m_top), m_before);
        test::restoreTree(portsFolder(m_top), m_ports);
    }
    std::vector<std::string> restartAndCheck(const ChildRun& run, std::string& state) override {
        std::vector<std::string> problems;
        fillDataFolder(dataFolder(m_top), {}); // as the program's start does
        const Tree now = treeOfFolder(exportFolder(m_top));
        state = now == m_before ? "old" : now == m_after ? "new" : "MIXED";
        if (run.told == 'O' && state != "new") {
            problems.push_back("told exported, and the folder is " + state);
        }
        if (run.told == 'F' && state != "old") {
            problems.push_back("told not exported, and the folder is " + state);
        }
        for (const auto& [name, bytes] : now) {
            if (m_after.count(name) == 0 && m_before.count(name) == 0) {
                problems.push_back(name.toStdString() + " left behind");
            }
        }
        for (const auto& [name, bytes] : m_userFiles) {
            if (now.count(name) == 0 || now.at(name) != bytes) {
                problems.push_back("the user's " + name.toStdString() + " is not kept");
            }
        }
        if (state == "MIXED") {
            problems.push_back("neither the older set nor the new one");
        }
        if (treeOfFolder(portsFolder(m_top)) != m_ports) {
            problems.push_back("the Ports folder is not as it was");
        }
        if (!checkImportFolder(exportFolder(m_top), dataFolder(m_top)).complete()) {
            problems.push_back("the import does not take the folder");
        }
        return problems;
    }

private:
    static QString listName() {
        return portDirectoryFileNames()[static_cast<std::size_t>(kPortDirectoryListFile)];
    }

    Tree m_before;
    Tree m_after;
    Tree m_ports;
    Tree m_userFiles;
};

inline QByteArray stationHeader() {
    return QByteArray("Kelpwright ZaviDorud\n\nNom de la station : Houat\n\n"
                      "Latitude  :  47\xB0 23' N\n\nLongitude : 002\xB0 58' W\n\n"
                      "Date : jj/mm/aaaa\n\nUnit\xE9s : m\xE8tres\n\nUTC : +01h 00min\n\n"
                      "NE PAS MODIFIER L'EN TETE !\n\n") +
           QByteArray(54, '+') + "\n";
}

class RecordingOperation : public Operation {
public:
    using Operation::Operation;
    void make() override { reset(); }
    void takeNewState() override {
        const auto content = ReadObservationFile(stationPath(m_top));
        ASSERT_TRUE(content.ok());
        m_full = content->scan.observations;
        EXPECT_EQ(m_full.size(), 400u);
    }
    void reset() override {
        QFile file(stationPath(m_top));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(stationHeader());
    }
    std::vector<std::string> restartAndCheck(const ChildRun& run, std::string& state) override {
        std::vector<std::string> problems;
        const auto content = ReadObservationFile(stationPath(m_top));
        if (!content.ok()) {
            return {"the file does not read"};
        }
        const auto& lines = content->scan.observations;
        if (content->scan.refusedCount != 0) {
            problems.push_back(std::to_string(content->scan.refusedCount) + " lines refused");
        }
        // Every observation said recorded is there (nothing lost), at most one more (written,
        // not yet told), each the one the run makes at its place.
        const int count = static_cast<int>(lines.size());
        if (count < run.recorded || count > run.recorded + 1) {
            problems.push_back(std::to_string(count) + " lines for " +
                               std::to_string(run.recorded) + " recorded");
        }
        for (int i = 0; i < count && i < static_cast<int>(m_full.size()); ++i) {
            if (lines[i].time != m_full[i].time || lines[i].metres != m_full[i].metres) {
                problems.push_back("line " + std::to_string(i + 1) + " differs");
                break;
            }
        }
        // The next recording goes on after the last line, with the file as it stands.
        FakeClock clock(QDateTime(QDate(2026, 3, 5), QTime(8, 0), Qt::UTC)
                            .addSecs(static_cast<qint64>(count) * 30 * 60));
        ScriptedDepthSource depths;
        depths.queue(2.0f);
        RecordingController next(clock, depths);
        if (!next.open(stationPath(m_top)).ok()) {
            problems.push_back("the next recording cannot open the file");
        } else {
            next.start();
            const TickOutcome tick = next.tick(0.0f, nullptr);
            if (tick.result != TickResult::Recorded || tick.fileChangedOnDisk) {
                problems.push_back("the next recording does not append");
            }
        }
        state = count == run.recorded ? "every line told recorded"
                                      : "every line told recorded, and the one being written";
        return problems;
    }

private:
    std::vector<Observation> m_full;
};

inline std::unique_ptr<Operation> makeOperation(const std::string& name, const QString& top) {
    if (name == "tables") {
        return std::make_unique<TablesOperation>(name, top);
    }
    if (name == "recording") {
        return std::make_unique<RecordingOperation>(name, top);
    }
    if (name == "sample") {
        return std::make_unique<SampleOperation>(name, top);
    }
    if (name == "port-rename" || name == "port-delete") {
        return std::make_unique<PortsOperation>(name, top);
    }
    if (name == "print-settings" || name == "print-empty") {
        return std::make_unique<PrintSettingsOperation>(name, top);
    }
    if (name == "sounder-settings") {
        return std::make_unique<SounderSettingsOperation>(name, top);
    }
    if (name == "preferences") {
        return std::make_unique<PreferencesOperation>(name, top);
    }
    if (name == "atlas-convert") {
        return std::make_unique<AtlasConvertOperation>(name, top);
    }
    if (name == "export") {
        return std::make_unique<ExportOperation>(name, top);
    }
    if (name == "atlas-set-aside") {
        return std::make_unique<AtlasSetAsideOperation>(name, top);
    }
    return std::make_unique<AtlasOperation>(name, top);
}

} // namespace zephrune::kill_operations
