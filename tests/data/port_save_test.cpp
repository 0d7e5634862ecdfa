#include "data/port_save.h"

#include <map>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "data/port_records.h"
#include "own_port.h"

namespace zephrune {
namespace {

constexpr const char* kOwnDb = "Base de donnée personelle";

ForeignCorrectionSet foreignSet(float time, float offset, float ratio) {
    return {time, offset, ratio, time, offset, ratio};
}

// A Ports folder with a built-in main port (Brest), a main port of the user's own database
// (Kerlouan) with a foreign-method port (Aval) and a French-method port (Amont) attached to it,
// and a foreign-method port attached to Brest (Loin).
class PortSave : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_ports = m_dir.path() + QStringLiteral("/Ports");
        ASSERT_TRUE(QDir().mkpath(m_ports));

        PortData brest = test::ownPort("Brest", "Brest");
        brest.databaseName = "Zephrune";
        brest.referenceDatabaseName = "Zephrune";
        ASSERT_TRUE(WritePortRecords(m_ports, PortRecordKind::Main, brest).ok());

        PortData kerlouan = test::ownPort("Kerlouan", "Kerlouan");
        kerlouan.constituents.pairs[45] = {700.0f, 180.0f}; // S2
        kerlouan.constituents.pairs[18] = {75.0f, 80.0f};   // K1
        kerlouan.constituents.pairs[10] = {60.0f, 330.0f};  // O1
        ASSERT_TRUE(WritePortRecords(m_ports, PortRecordKind::Main, kerlouan).ok());

        PortData aval = test::ownPort("Aval", "Kerlouan");
        aval.foreign = foreignSet(10.0f, 0.1f, 1.1f);
        ASSERT_TRUE(WritePortRecords(m_ports, PortRecordKind::ForeignSubordinate, aval).ok());

        PortData amont = test::ownPort("Amont", "Kerlouan");
        amont.french = {0.5f, 0.25f, 0.1f, -0.2f, -1.0f, 0.0f, 0.3f, 0.4f};
        ASSERT_TRUE(WritePortRecords(m_ports, PortRecordKind::FrenchSubordinate, amont).ok());

        PortData loin = test::ownPort("Loin", "Brest");
        loin.referenceDatabaseName = "Zephrune";
        loin.foreign = foreignSet(5.0f, 0.0f, 1.0f);
        ASSERT_TRUE(WritePortRecords(m_ports, PortRecordKind::ForeignSubordinate, loin).ok());
    }

    PortList list() const {
        auto load = LoadPortList(m_ports);
        EXPECT_TRUE(load.ok());
        return load.ok() ? load->list : PortList{};
    }

    PortListEntry entry(const char* name) const {
        const PortList ports = list();
        const int index = findPortNamed(ports, name);
        EXPECT_NE(index, 0) << name;
        return index == 0 ? PortListEntry{} : ports.at(index);
    }

    PortData load(const char* name) const {
        auto loaded = LoadActivePort(m_ports, entry(name));
        EXPECT_TRUE(loaded.ok()) << name << ": " << loaded.detail();
        return loaded.ok() ? loaded->port : PortData{};
    }

    // Every file of the folder by name.
    std::map<QString, QByteArray> snapshot() const {
        std::map<QString, QByteArray> files;
        for (const QString& name : QDir(m_ports).entryList(QDir::Files)) {
            QFile file(m_ports + QLatin1Char('/') + name);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            files[name] = file.readAll();
        }
        return files;
    }

    QByteArray read(const char* name) const {
        QFile file(m_ports + QLatin1Char('/') + QString::fromUtf8(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Every reference of the four kinds of file checked against the others: each listed port loads
    // (its record and its main port's record are found), a subordinate's list entry names the
    // reference its record names, and every record of the own database is listed.
    std::vector<std::string> danglingReferences() const {
        std::vector<std::string> problems;
        const PortList ports = list();
        for (int i = 1; i <= ports.count(); ++i) {
            const PortListEntry& e = ports.at(i);
            auto loaded = LoadActivePort(m_ports, e);
            if (!loaded) {
                problems.push_back(e.name + " does not load: " + loaded.detail());
                continue;
            }
            if (loaded->port.referenceName != e.referenceName ||
                DatabaseIndexFromName(loaded->port.referenceDatabaseName) != e.referenceDatabase) {
                problems.push_back(e.name + ": list and record name different references");
            }
        }
        for (const PortRecordKind kind : {PortRecordKind::Main, PortRecordKind::ForeignSubordinate,
                                          PortRecordKind::FrenchSubordinate}) {
            auto records = readRecordFile(portRecordPath(m_ports, kind, PortDatabaseId::Own),
                                          portRecordSize(kind), kMaxPortFileRecords);
            EXPECT_TRUE(records.ok());
            for (const std::string& bytes : records->records) {
                const std::string name = portNameOfRecord(kind, bytes);
                if (findPortNamed(ports, name) == 0) {
                    problems.push_back(name + " is in its file but not listed");
                }
            }
        }
        return problems;
    }

    // A request saving the edited port `name` as `port` (stored form against its reference).
    PortSaveRequest editRequest(const char* name, PortRecordKind kind, PortData port,
                                const char* reference = nullptr) {
        PortSaveRequest request;
        request.kind = kind;
        std::optional<PortData> loadedReference;
        PortRecordKind referenceKind = PortRecordKind::Main;
        if (reference != nullptr) {
            loadedReference = load(reference);
            referenceKind = entry(reference).kind;
        }
        auto stored = storedPortForm(kind, std::move(port), referenceKind,
                                     loadedReference ? &*loadedReference : nullptr);
        EXPECT_TRUE(stored.ok()) << stored.detail();
        request.port = stored.ok() ? *stored : PortData{};
        request.edited = entry(name);
        return request;
    }

    QTemporaryDir m_dir;
    QString m_ports;
};

TEST_F(PortSave, TheFixtureHasNothingDangling) {
    EXPECT_EQ(list().count(), 5);
    EXPECT_EQ(danglingReferences(), std::vector<std::string>{});
    EXPECT_EQ(attachedPortIndexes(list(), "Kerlouan"), (std::vector<int>{3, 4}));
    EXPECT_EQ(attachedPortIndexes(list(), " Brest  "), (std::vector<int>{5}));
    EXPECT_EQ(attachedPortIndexes(list(), "Aval"), (std::vector<int>{}));
}

// Renaming a main port: it moves to the end of the list under its new name and both ports
// attached to it name the new name, in their records and in the list; their corrections stay.
TEST_F(PortSave, RenamingAMainPortRepointsItsAttachedPorts) {
    PortData renamed = load("Kerlouan");
    renamed.name = "Kerlouan Nord";
    const std::string avalBefore = read("2Base de donnée personelle.dat").toStdString();
    auto saved =
        SavePortChange(m_ports, list(), editRequest("Kerlouan", PortRecordKind::Main, renamed));
    ASSERT_TRUE(saved.ok()) << saved.detail();
    EXPECT_EQ(saved->followingPorts, (std::vector<std::string>{"Aval", "Amont"}));
    EXPECT_EQ(saved->listCount, 5);

    const PortList ports = list();
    EXPECT_EQ(findPortNamed(ports, "Kerlouan"), 0);
    EXPECT_EQ(ports.at(5).name, "Kerlouan Nord");
    EXPECT_EQ(ports.at(5).referenceName, "Kerlouan Nord");
    for (const char* name : {"Aval", "Amont"}) {
        const PortListEntry& e = ports.at(findPortNamed(ports, name));
        EXPECT_EQ(e.referenceName, "Kerlouan Nord") << name;
        EXPECT_EQ(e.referenceDatabase, PortDatabaseId::Own) << name;
        EXPECT_EQ(load(name).referenceName, "Kerlouan Nord") << name;
    }
    EXPECT_EQ(load("Aval").foreign, foreignSet(10.0f, 0.1f, 1.1f));
    EXPECT_EQ(load("Amont").french,
              (FrenchCorrectionSet{0.5f, 0.25f, 0.1f, -0.2f, -1.0f, 0.0f, 0.3f, 0.4f}));
    EXPECT_EQ(load("Amont").constituents.pairs[38].amplitude, 2050.0f);
    // Only the reference name changed in Aval's record.
    const std::string avalAfter = read("2Base de donnée personelle.dat").toStdString();
    ASSERT_EQ(avalAfter.size(), avalBefore.size());
    for (std::size_t i = 0; i < avalAfter.size(); ++i) {
        if (avalAfter[i] != avalBefore[i]) {
            EXPECT_TRUE(i % 278 >= 8 && i % 278 < 98) << "byte " << i;
        }
    }
    EXPECT_EQ(danglingReferences(), std::vector<std::string>{});
}

// A main port turned into a foreign-method port of Loin's kind through a subordinate reference
// (+30 min, 0.2 m, 0.9 on Brest): the port is stored against Brest, and its attached foreign port
// (+10, 0.1, 1.1) becomes +40, 0.2 + 0.1 / 0.9, 0.99 on Brest; the attached French port gets the
// new time difference in hours and the offset added to its spring and neap values.
TEST_F(PortSave, AMainPortTurnedSubordinateCarriesItsAttachedPortsToItsNewMain) {
    PortData via = test::ownPort("Relais", "Brest");
    via.referenceDatabaseName = "Zephrune";
    via.foreign = foreignSet(30.0f, 0.2f, 0.9f);
    ASSERT_TRUE(WritePortRecords(m_ports, PortRecordKind::ForeignSubordinate, via).ok());

    PortData changed = load("Kerlouan");
    changed.foreign = ForeignCorrectionSet{}; // typed: no correction of its own
    auto saved = SavePortChange(
        m_ports, list(),
        editRequest("Kerlouan", PortRecordKind::ForeignSubordinate, changed, "Relais"));
    ASSERT_TRUE(saved.ok()) << saved.detail();

    const PortData kerlouan = load("Kerlouan");
    EXPECT_EQ(kerlouan.referenceName, "Brest");
    EXPECT_EQ(kerlouan.referenceDatabaseName, "Zephrune");
    EXPECT_EQ(kerlouan.foreign, foreignSet(30.0f, 0.2f, 0.9f));

    const PortData aval = load("Aval");
    EXPECT_EQ(aval.referenceName, "Brest");
    EXPECT_EQ(aval.referenceDatabaseName, "Zephrune");
    EXPECT_EQ(aval.foreign.hwTimeMinutes, 40.0f);
    EXPECT_NEAR(aval.foreign.hwHeightOffset, 0.2 + 0.1 / 0.9, 1e-6);
    EXPECT_NEAR(aval.foreign.lwHeightRatio, 0.99, 1e-6);

    const FrenchCorrectionSet amont = load("Amont").french;
    EXPECT_NEAR(amont.hwTimeSpring, 1.0, 1e-6);
    EXPECT_NEAR(amont.hwTimeNeap, 0.75, 1e-6);
    EXPECT_NEAR(amont.hwHeightSpring, 0.3, 1e-6);
    EXPECT_NEAR(amont.lwHeightNeap, 0.6, 1e-6);
    EXPECT_EQ(danglingReferences(), std::vector<std::string>{});
}

// A new main port under the name of a subordinate port replaces it: one port of that name is
// left, a main port, at the end of the list; the other ports keep their bytes.
TEST_F(PortSave, ReplacingAPortOfTheSameNameLeavesOnlyTheNewOne) {
    const QByteArray french = read("3Base de donnée personelle.dat");
    PortSaveRequest request;
    request.kind = PortRecordKind::Main;
    auto stored = storedPortForm(PortRecordKind::Main, test::ownPort("Aval", "?"),
                                 PortRecordKind::Main, nullptr);
    ASSERT_TRUE(stored.ok());
    request.port = *stored;
    request.replaced = entry("Aval");
    ASSERT_TRUE(SavePortChange(m_ports, list(), request).ok());

    const PortList ports = list();
    EXPECT_EQ(ports.count(), 5);
    EXPECT_EQ(findPortNamed(ports, "Aval"), 5);
    EXPECT_EQ(ports.at(5).kind, PortRecordKind::Main);
    EXPECT_EQ(ports.at(5).referenceName, "Aval");
    EXPECT_EQ(read("2Base de donnée personelle.dat").size(), 278); // only Loin is left there
    EXPECT_EQ(read("3Base de donnée personelle.dat"), french);
    EXPECT_EQ(danglingReferences(), std::vector<std::string>{});
}

// Renaming a subordinate port onto a main port's name replaces that main port; the ports attached
// to the replaced port follow the saved port to its own main port.
TEST_F(PortSave, RenamingOntoAMainPortHandsItsAttachedPortsOn) {
    PortData aval = load("Aval");
    aval.name = "Kerlouan";
    aval.foreign = foreignSet(10.0f, 0.1f, 1.1f);
    PortSaveRequest request = editRequest("Aval", PortRecordKind::ForeignSubordinate, aval, "Loin");
    request.replaced = entry("Kerlouan");
    auto saved = SavePortChange(m_ports, list(), request);
    ASSERT_TRUE(saved.ok()) << saved.detail();
    EXPECT_EQ(saved->followingPorts, std::vector<std::string>{"Amont"});
    const PortList ports = list();
    EXPECT_EQ(ports.count(), 4);
    EXPECT_EQ(findPortNamed(ports, "Aval"), 0);
    EXPECT_EQ(ports.at(findPortNamed(ports, "Amont")).referenceName, "Brest");
    EXPECT_EQ(load("Kerlouan").foreign.hwTimeMinutes, 15.0f);
    EXPECT_EQ(danglingReferences(), std::vector<std::string>{});
}

// A copy is a new port: the port copied and the ports attached to it are not touched.
TEST_F(PortSave, ACopyLeavesTheCopiedPortAndItsAttachedPortsAlone) {
    const auto before = snapshot();
    PortData copy = load("Kerlouan");
    copy.name = "Copie de Kerlouan";
    PortSaveRequest request;
    request.kind = PortRecordKind::Main;
    request.port = *storedPortForm(PortRecordKind::Main, copy, PortRecordKind::Main, nullptr);
    auto saved = SavePortChange(m_ports, list(), request);
    ASSERT_TRUE(saved.ok());
    EXPECT_TRUE(saved->followingPorts.empty());
    const auto after = snapshot();
    for (const auto& [name, bytes] : before) {
        if (name.startsWith(QLatin1Char('1')) && name.contains(QStringLiteral("personelle"))) {
            EXPECT_EQ(after.at(name).left(bytes.size()), bytes);
            EXPECT_EQ(after.at(name).size(), bytes.size() + 1073);
        } else if (name == QStringLiteral("ListePorts.dat")) {
            EXPECT_EQ(after.at(name).left(bytes.size()), bytes);
        } else {
            EXPECT_EQ(after.at(name), bytes) << name.toStdString();
        }
    }
    EXPECT_EQ(list().at(6).name, "Copie de Kerlouan");
    EXPECT_EQ(danglingReferences(), std::vector<std::string>{});
}

TEST_F(PortSave, DeletingAMainPortRemovesItsTwoAttachedPorts) {
    const PortList ports = list();
    auto removed = DeletePortWithAttached(m_ports, ports, findPortNamed(ports, "Kerlouan"));
    ASSERT_TRUE(removed.ok()) << removed.detail();
    EXPECT_EQ(removed->removedPorts, (std::vector<std::string>{"Aval", "Amont", "Kerlouan"}));
    EXPECT_EQ(removed->listCount, 2);
    const PortList left = list();
    ASSERT_EQ(left.count(), 2);
    EXPECT_EQ(left.at(1).name, "Brest");
    EXPECT_EQ(left.at(2).name, "Loin");
    EXPECT_EQ(read("1Base de donnée personelle.dat").size(), 0);
    EXPECT_EQ(read("2Base de donnée personelle.dat").size(), 278);
    EXPECT_EQ(read("3Base de donnée personelle.dat").size(), 0);
    EXPECT_EQ(danglingReferences(), std::vector<std::string>{});
    EXPECT_EQ(DeletePortWithAttached(m_ports, left, 3).error(), ErrorCode::BadValue);
}

// A replacer that fails at its `failAt`-th call; calls after it (the roll-back) succeed unless
// `rollbackFails`.
struct FailingReplacer {
    int failAt = 0;
    bool rollbackFails = false;
    int calls = 0;
    int written = 0;

    FileReplacer get() {
        return [this](const QString& path, const QByteArray& contents) {
            ++calls;
            if (calls == failAt || (rollbackFails && calls > failAt)) {
                return Status::failure(ErrorCode::FileUnwritable, path.toStdString());
            }
            ++written;
            return replaceFileAtomically(path, contents);
        };
    }
};

// A save that writes four files (the new record, the attached French port's file, the list, the
// old record's file) and a deletion of three ports: a failure at each write leaves every file of
// the folder byte for byte as it was, and the caller is told.
TEST_F(PortSave, AFailureAtEveryWriteLeavesTheFolderAsItWas) {
    PortData via = test::ownPort("Relais", "Brest");
    via.referenceDatabaseName = "Zephrune";
    via.foreign = foreignSet(30.0f, 0.2f, 0.9f);
    ASSERT_TRUE(WritePortRecords(m_ports, PortRecordKind::ForeignSubordinate, via).ok());
    const auto before = snapshot();
    PortData changed = load("Kerlouan");
    changed.name = "Kerlouan Nord";
    const PortSaveRequest request =
        editRequest("Kerlouan", PortRecordKind::ForeignSubordinate, changed, "Relais");

    int failAt = 1;
    for (; failAt <= 8; ++failAt) {
        FailingReplacer replacer{failAt};
        auto saved = SavePortChange(m_ports, list(), request, replacer.get());
        if (saved.ok()) {
            break;
        }
        EXPECT_EQ(saved.error(), ErrorCode::FileUnwritable) << failAt;
        EXPECT_EQ(snapshot(), before) << "failure at write " << failAt;
    }
    EXPECT_EQ(failAt, 5); // four writes, each failed once
    EXPECT_EQ(load("Kerlouan Nord").referenceName, "Brest");
    EXPECT_EQ(danglingReferences(), std::vector<std::string>{});

    // Brest and the five ports now attached to it: four files change.
    const auto beforeDeletion = snapshot();
    const PortList ports = list();
    for (failAt = 1; failAt <= 8; ++failAt) {
        FailingReplacer replacer{failAt};
        auto removed =
            DeletePortWithAttached(m_ports, ports, findPortNamed(ports, "Brest"), replacer.get());
        if (removed.ok()) {
            EXPECT_EQ(removed->removedPorts.size(), 6u);
            break;
        }
        EXPECT_EQ(removed.error(), ErrorCode::FileUnwritable) << failAt;
        EXPECT_EQ(snapshot(), beforeDeletion) << "failure at write " << failAt;
    }
    EXPECT_EQ(failAt, 5);
    EXPECT_EQ(list().count(), 0);
}

// When a file already written cannot be put back either, the error says so and names it.
TEST_F(PortSave, AFailedRollBackIsReported) {
    PortData renamed = load("Kerlouan");
    renamed.name = "Kerlouan Nord";
    FailingReplacer replacer{3, true};
    auto saved = SavePortChange(
        m_ports, list(), editRequest("Kerlouan", PortRecordKind::Main, renamed), replacer.get());
    EXPECT_EQ(saved.error(), ErrorCode::RollbackFailed);
    EXPECT_FALSE(saved.detail().empty());
}

// Saving an unchanged port rewrites it at the end of its file with the same bytes, but for the
// display zone, which a save resets to the standard zone; its attached ports keep their bytes.
TEST_F(PortSave, ReSavingAnUnchangedPortKeepsItsBytes) {
    ASSERT_TRUE(WritePortDisplayZone(m_ports, entry("Kerlouan"), -3.0f).ok());
    const std::string mainBefore = read("1Base de donnée personelle.dat").toStdString();
    const QByteArray foreignBefore = read("2Base de donnée personelle.dat");
    const QByteArray frenchBefore = read("3Base de donnée personelle.dat");
    auto saved = SavePortChange(m_ports, list(),
                                editRequest("Kerlouan", PortRecordKind::Main, load("Kerlouan")));
    ASSERT_TRUE(saved.ok());
    std::string expected = mainBefore;
    const float standard = 1.0f;
    expected.replace(33, 4, reinterpret_cast<const char*>(&standard), 4); // little-endian
    EXPECT_EQ(read("1Base de donnée personelle.dat").toStdString(), expected);
    EXPECT_EQ(read("2Base de donnée personelle.dat"), foreignBefore);
    EXPECT_EQ(read("3Base de donnée personelle.dat"), frenchBefore);

    // A subordinate port loaded and saved unchanged, moved to the end of its file.
    const std::string aval = foreignBefore.left(278).toStdString();
    ASSERT_TRUE(SavePortChange(m_ports, list(),
                               editRequest("Aval", PortRecordKind::ForeignSubordinate, load("Aval"),
                                           "Kerlouan"))
                    .ok());
    EXPECT_EQ(read("2Base de donnée personelle.dat").toStdString(),
              foreignBefore.mid(278).toStdString() + aval);
}

// The ports attached to a changed port must all follow it: one that is missing from its record
// file, or whose corrections cannot be composed, stops the save, which names it; nothing is
// written.
TEST_F(PortSave, AnAttachedPortThatCannotFollowStopsTheSave) {
    PortData renamed = load("Kerlouan");
    renamed.name = "Kerlouan Nord";
    const PortSaveRequest request = editRequest("Kerlouan", PortRecordKind::Main, renamed);

    QFile french(m_ports + QStringLiteral("/3Base de donnée personelle.dat"));
    ASSERT_TRUE(french.open(QIODevice::WriteOnly | QIODevice::Truncate));
    french.close();
    const auto before = snapshot();
    auto saved = SavePortChange(m_ports, list(), request);
    EXPECT_EQ(saved.error(), ErrorCode::RecordNotFound);
    EXPECT_EQ(saved.detail(), "Amont");
    EXPECT_EQ(snapshot(), before);

    // A saved port whose ratio is 0 (never typed) would divide Aval's offsets by 0.
    PortSaveRequest zero = editRequest("Kerlouan", PortRecordKind::Main, renamed);
    zero.kind = PortRecordKind::ForeignSubordinate;
    zero.port.referenceName = "Brest";
    zero.port.referenceDatabaseName = "Zephrune";
    zero.port.foreign = foreignSet(0.0f, 0.0f, 0.0f);
    saved = SavePortChange(m_ports, list(), zero);
    EXPECT_EQ(saved.error(), ErrorCode::BadValue);
    EXPECT_EQ(saved.detail(), "Aval");
    EXPECT_EQ(snapshot(), before);
}

// A subordinate port may not end on itself: its reference may be neither the port being saved
// (under its new or its listed name) nor a port attached to it.
TEST_F(PortSave, SelfReferenceIsRefusedUnderTheNewAndTheListedName) {
    const PortListEntry aval = entry("Aval");
    const PortListEntry kerlouan = entry("Kerlouan");
    struct Case {
        const PortListEntry* reference;
        const char* saved;
        const char* edited;
        SelfReference expected;
    };
    const Case cases[] = {
        {&kerlouan, "Kerlouan", "", SelfReference::IsThePort},
        {&kerlouan, "Nouveau", "", SelfReference::None},
        {&aval, "Kerlouan", "", SelfReference::AttachedToThePort},
        {&aval, " Kerlouan ", "", SelfReference::AttachedToThePort},
        {&aval, "Kerlouan Nord", "Kerlouan", SelfReference::AttachedToThePort}, // a rename
        {&kerlouan, "Kerlouan Nord", "Kerlouan", SelfReference::IsThePort},
        {&aval, "Aval", "", SelfReference::IsThePort},
        {&aval, "Loin", "Loin", SelfReference::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkSelfReference(*c.reference, c.saved, c.edited), c.expected)
            << c.reference->name << " for " << c.saved << " / " << c.edited;
    }
}

// The French method needs a semi-diurnal main port (up to F = 0.25 for a reference) and, through a
// foreign-method reference, ratios of 1; the ports attached to a saved port are judged on where
// the saved port ends.
TEST_F(PortSave, FrenchMethodReferencesAndAttachedPorts) {
    PortData quarter = test::ownPort("Quart", "Quart");
    quarter.constituents.pairs[38] = {300.0f, 0.0f};
    quarter.constituents.pairs[45] = {100.0f, 0.0f};
    quarter.constituents.pairs[10] = {40.0f, 0.0f};
    quarter.constituents.pairs[18] = {60.0f, 0.0f};
    PortData diurnal = test::ownPort("Diurne", "Diurne");
    diurnal.constituents.pairs[38] = {0.0f, 0.0f};
    PortData stretched = test::ownPort("Etire", "Kerlouan");
    stretched.foreign = foreignSet(0.0f, 0.0f, 1.05f);
    PortData unit = test::ownPort("Unite", "Kerlouan");
    unit.foreign = foreignSet(20.0f, 0.5f, 1.0f);
    ASSERT_TRUE(WritePortRecords(m_ports, PortRecordKind::Main, quarter).ok());
    ASSERT_TRUE(WritePortRecords(m_ports, PortRecordKind::Main, diurnal).ok());
    ASSERT_TRUE(WritePortRecords(m_ports, PortRecordKind::ForeignSubordinate, stretched).ok());
    ASSERT_TRUE(WritePortRecords(m_ports, PortRecordKind::ForeignSubordinate, unit).ok());

    struct Case {
        const char* reference;
        FrenchReferenceVerdict expected;
    };
    const Case cases[] = {
        {"Quart", FrenchReferenceVerdict::Accepted},
        {"Diurne", FrenchReferenceVerdict::NotSemiDiurnal},
        {"Etire", FrenchReferenceVerdict::MultiplierNotOne},
        {"Unite", FrenchReferenceVerdict::Accepted},
        {"Amont", FrenchReferenceVerdict::Accepted},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkFrenchReference(entry(c.reference).kind, load(c.reference)), c.expected)
            << c.reference;
    }

    // A main port saved with F = 0.25 exactly cannot carry French-method ports.
    SavedPortShape main;
    main.formFactor = formFactor(40.0, 60.0, 300.0, 100.0);
    EXPECT_EQ(checkAttachedFrenchBase(main, PortRecordKind::Main, nullptr),
              AttachedFrenchVerdict::SavedNotSemiDiurnal);
    main.formFactor = formFactor(40.0, 59.0, 300.0, 100.0);
    EXPECT_EQ(checkAttachedFrenchBase(main, PortRecordKind::Main, nullptr),
              AttachedFrenchVerdict::Accepted);

    SavedPortShape foreign;
    foreign.kind = PortRecordKind::ForeignSubordinate;
    foreign.typedForeign = foreignSet(0.0f, 0.0f, 0.95f);
    const PortData quart = load("Quart");
    EXPECT_EQ(checkAttachedFrenchBase(foreign, PortRecordKind::Main, &quart),
              AttachedFrenchVerdict::SavedMultiplierNotOne);
    foreign.typedForeign = foreignSet(15.0f, 0.1f, 1.0f);
    EXPECT_EQ(checkAttachedFrenchBase(foreign, PortRecordKind::Main, &quart),
              AttachedFrenchVerdict::Accepted);
    const PortData etire = load("Etire");
    EXPECT_EQ(checkAttachedFrenchBase(foreign, PortRecordKind::ForeignSubordinate, &etire),
              AttachedFrenchVerdict::ReferenceMultiplierNotOne);
    const PortData diurne = load("Diurne");
    SavedPortShape french;
    french.kind = PortRecordKind::FrenchSubordinate;
    EXPECT_EQ(checkAttachedFrenchBase(french, PortRecordKind::Main, &diurne),
              AttachedFrenchVerdict::ReferenceNotSemiDiurnal);
}

} // namespace
} // namespace zephrune
