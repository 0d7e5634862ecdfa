// The save and delete flows wired into the real port form (ports/port_form_actions.h), on the
// port form's fixture database.
#include "ports/port_form.h"

#include "data/app_state.h"
#include "data/colour_scheme.h"
#include "data/port_save.h"
#include "ports/constituent_list_editor.h"
#include "ports/port_form_actions.h"
#include "support/file_size_limit.h"
#include "support/port_form_fixture.h"
#include "ui/scripted_services.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <tuple>

namespace zephrune {
namespace {

class PortFormSaveWiring : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        state.paths = DataPaths::under(dir.path());
        testing::writePortFormFixture(state);
        state.language = Language::English;
        ApplyColourScheme(state.colours, 0.0f);
        scripted.runDialog = [this](QDialog& dialog) {
            dialogs.push_back(dialog.objectName());
            auto* list = dialog.findChild<QListWidget*>(QStringLiteral("List1"));
            listed.push_back(list != nullptr && list->count() > 0 ? list->item(0)->text()
                                                                  : QString());
            dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            return dialog.result();
        };
    }

    // The edit form with `name` chosen in its port list, the name box touched as the user does.
    std::unique_ptr<PortForm> edit(const char* name) {
        auto form = std::make_unique<PortForm>(state, scripted.services(), PortFormMode::Edit,
                                               makePortFormActions(state, scripted.services()));
        QComboBox* list = form->findChild<QComboBox*>(QStringLiteral("Combo10"));
        const int entry = list->findText(QString::fromUtf8(name), Qt::MatchStartsWith);
        EXPECT_GE(entry, 0) << name;
        list->setCurrentIndex(entry);
        emit list->activated(entry);
        QLineEdit* newName = form->findChild<QLineEdit*>(QStringLiteral("Text44"));
        emit newName->textEdited(newName->text());
        return form;
    }

    QByteArray read(PortRecordKind kind, PortDatabaseId database) const {
        QFile file(portRecordPath(state.paths.portsFolder, kind, database));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
    AppState state;
    ScriptedServices scripted;
    std::vector<QString> dialogs;
    std::vector<QString> listed;
};

// Saving a port the user did not change rewrites the same bytes: a latitude of 48.383 (shown on
// the lists as 48 deg 23 min), a phase of 123.6 (shown "124"), the constituents outside the
// ten-constituent table and the attached port of another database are kept as they were.
TEST_F(PortFormSaveWiring, AnUnchangedPortIsSavedAsItWasRead) {
    // Own Main with an M2 phase of 123.6 degrees, shown "124" (a negative phase could not be
    // saved from the form: phases are typed as digits).
    ASSERT_TRUE(DeletePort(state.paths.portsFolder,
                           state.portList.at(findPortNamed(state.portList, "Own Main")))
                    .ok());
    ASSERT_TRUE(WritePortRecords(state.paths.portsFolder, PortRecordKind::Main,
                                 testing::fixtureMainPort("Own Main", PortDatabaseId::Own, 150,
                                                          1000, 123.6f, 2, 1))
                    .ok());
    ASSERT_TRUE(reloadPortList(state).ok());
    state.readOnlyDatabasesUnlocked = true; // Wx Harbour, attached to Own Main, is in Wxtide32
    const QByteArray main = read(PortRecordKind::Main, PortDatabaseId::Own);
    const QByteArray attached = read(PortRecordKind::ForeignSubordinate, PortDatabaseId::Wxtide32);
    auto form = edit("Own Main");
    scripted.messages.queue(MessageAnswer::Ok);
    form->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_EQ(form->outcome(), PortFormOutcome::Saved);
    EXPECT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_EQ(dialogs, std::vector<QString>{QStringLiteral("TestePortRattachesMemePort")});
    EXPECT_EQ(read(PortRecordKind::Main, PortDatabaseId::Own), main);
    EXPECT_EQ(read(PortRecordKind::ForeignSubordinate, PortDatabaseId::Wxtide32), attached);
}

// Past the process's file-size limit (every byte written is refused, the journal of the change
// first) the save says that the file is larger than the system allows and names the port's
// database file, the file the user knows, not the hidden journal; nothing is changed.
TEST_F(PortFormSaveWiring, PastAFileSizeLimitTheSaveNamesThePortFileAndItsReason) {
    struct Case {
        Language language;
        const char* full;
    };
    const Case cases[] = {
        {Language::English, "cannot be written: the file is larger than the system allows."},
        {Language::French,
         "ne peut pas être écrit : le fichier est plus grand que le système ne le permet."}};
    // Own Main with whole phases, as the form can save it.
    ASSERT_TRUE(DeletePort(state.paths.portsFolder,
                           state.portList.at(findPortNamed(state.portList, "Own Main")))
                    .ok());
    ASSERT_TRUE(WritePortRecords(state.paths.portsFolder, PortRecordKind::Main,
                                 testing::fixtureMainPort("Own Main", PortDatabaseId::Own, 150,
                                                          1000, 124.0f, 2, 1))
                    .ok());
    ASSERT_TRUE(reloadPortList(state).ok());
    state.readOnlyDatabasesUnlocked = true; // Wx Harbour, attached to Own Main, is in Wxtide32
    const QString database =
        portRecordPath(state.paths.portsFolder, PortRecordKind::Main, PortDatabaseId::Own);
    const QByteArray main = read(PortRecordKind::Main, PortDatabaseId::Own);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.language));
        state.language = c.language;
        scripted.messages.clear();
        auto form = edit("Own Main");
        scripted.messages.queue(MessageAnswer::Ok);
        {
            const testing::FileSizeLimit full(0);
            ASSERT_TRUE(full.active());
            form->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        }
        EXPECT_NE(form->outcome(), PortFormOutcome::Saved);
        ASSERT_EQ(scripted.messages.requests().size(), 2u);
        const QString text = scripted.messages.requests()[1].text;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.full))) << text.toStdString();
        EXPECT_TRUE(text.contains(database)) << text.toStdString();
        // The hidden files of a save are marked ".zephrune-"; the folders above the database may
        // hold the program's name.
        EXPECT_FALSE(text.contains(QStringLiteral(".zephrune-"))) << text.toStdString();
        EXPECT_EQ(read(PortRecordKind::Main, PortDatabaseId::Own), main);
        EXPECT_EQ(QDir(state.paths.portsFolder)
                      .entryList(QDir::Files | QDir::Hidden)
                      .filter(QStringLiteral("zephrune")),
                  QStringList{});
    }
}

// Deleting a main port deletes its attached port with it, after both confirmations; while the
// read-only databases are locked the attached port of Wxtide32 stops it, and the refusal closes
// with the line of a change.
TEST_F(PortFormSaveWiring, DeletingAMainPortWithItsAttachedPort) {
    auto locked = edit("Own Main");
    scripted.messages.queue(MessageAnswer::Ok);
    scripted.messages.queue(MessageAnswer::Ok);
    locked->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
    EXPECT_EQ(locked->outcome(), PortFormOutcome::Cancelled);
    ASSERT_EQ(scripted.messages.requests().size(), 2u);
    EXPECT_EQ(scripted.messages.requests()[1].text,
              QStringLiteral("Wx Harbour is stored in the Wxtide32 database. This station is "
                             "subordinated to Own Main.\n\nIt is not possible to modify the "
                             "Wxtide32 database.\n\nThe current operation will be canceled."));
    EXPECT_EQ(scripted.messages.requests()[1].helpTopic, PortForm::kEditHelpTopic);
    EXPECT_NE(findPortNamed(state.portList, "Wx Harbour"), 0);

    state.readOnlyDatabasesUnlocked = true;
    dialogs.clear();
    listed.clear();
    scripted.messages.clear();
    auto form = edit("Own Main");
    scripted.messages.queue(MessageAnswer::Ok);
    form->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
    EXPECT_EQ(form->outcome(), PortFormOutcome::Deleted);
    EXPECT_EQ(dialogs, std::vector<QString>{QStringLiteral("TesteSuppressionPortPrincipal")});
    EXPECT_EQ(listed, std::vector<QString>{QStringLiteral("Wx Harbour")});
    ASSERT_TRUE(reloadPortList(state).ok());
    EXPECT_EQ(findPortNamed(state.portList, "Own Main"), 0);
    EXPECT_EQ(findPortNamed(state.portList, "Wx Harbour"), 0);
    EXPECT_NE(findPortNamed(state.portList, "Own Bay"), 0);
}

// A slip of "+99" for "+09" in the high-water hours of a French-method port of the user's own
// database on a built-in main port: the save refuses it, naming the field, gives the focus back
// to its box and writes nothing, so that the port stays readable (99 h is beyond the 24 h the
// record reader accepts). The refusal comes first, before the question that speaks of a final
// change, and says that nothing was saved. "+09" then saves and reads back.
TEST_F(PortFormSaveWiring, AValueTheReaderWouldRefuseIsNotSaved) {
    const QByteArray before = read(PortRecordKind::FrenchSubordinate, PortDatabaseId::Own);
    auto form = edit("Own Bay");
    form->show();
    QLineEdit* hours = form->findChild<QLineEdit*>(QStringLiteral("Text30"));
    hours->setText(QStringLiteral("+99"));
    emit hours->textEdited(hours->text());
    form->findChild<QLineEdit*>(QStringLiteral("Text31"))->setFocus();
    scripted.messages.queue(MessageAnswer::Ok);
    form->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_EQ(form->outcome(), PortFormOutcome::Cancelled);
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_EQ(scripted.messages.requests()[0].text,
              QStringLiteral("The value of the high water time correction at spring tide is "
                             "beyond the limits a station can hold. Nothing was saved: correct "
                             "it, then save again."));
    EXPECT_EQ(scripted.messages.requests()[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(scripted.messages.requests()[0].helpTopic, PortForm::kEditHelpTopic);
    EXPECT_EQ(form->focusWidget(), hours);
    EXPECT_EQ(read(PortRecordKind::FrenchSubordinate, PortDatabaseId::Own), before);

    hours->setText(QStringLiteral("+09"));
    emit hours->textEdited(hours->text());
    scripted.messages.queue(MessageAnswer::Ok);
    form->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_EQ(form->outcome(), PortFormOutcome::Saved);
    ASSERT_TRUE(reloadPortList(state).ok());
    auto saved = LoadActivePort(state.paths.portsFolder,
                                state.portList.at(findPortNamed(state.portList, "Own Bay")));
    ASSERT_TRUE(saved.ok()) << saved.detail();
    EXPECT_FLOAT_EQ(saved->port.french.hwTimeSpring, 9.5f); // 9 h and the 30 min shown
}

// A new port whose lists are not all chosen is asked about first, then refused for the list
// (an unset position or zone is no value beyond the limits), as before values were checked
// ahead of the question; nothing is written. The extended method, whose new port shows zeros
// rather than unset boxes, reads as a port to check.
TEST_F(PortFormSaveWiring, AnUnsetListIsToldAfterTheQuestion) {
    state.predictionMethod = PredictionMethod::Extended;
    PortForm form(state, scripted.services(), PortFormMode::Create,
                  makePortFormActions(state, scripted.services()));
    form.show();
    QLineEdit* name = form.findChild<QLineEdit*>(QStringLiteral("Text24"));
    name->setText(QStringLiteral("Kerity"));
    emit name->textChanged(name->text());
    scripted.messages.queue(MessageAnswer::Ok);
    scripted.messages.queue(MessageAnswer::Ok);
    form.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_EQ(form.outcome(), PortFormOutcome::Cancelled);
    ASSERT_EQ(scripted.messages.requests().size(), 2u);
    EXPECT_EQ(scripted.messages.requests()[0].text, QStringLiteral("Do you want to save Kerity ?"));
    EXPECT_TRUE(scripted.messages.requests()[1].text.startsWith(QStringLiteral("Please select")))
        << scripted.messages.requests()[1].text.toStdString();
    EXPECT_EQ(findPortNamed(state.portList, "Kerity"), 0);
}

// A port whose record cannot be read (a zone of 99 h written by some other means) shows nothing
// and cannot be saved or copied, but its edit form still deletes it.
TEST_F(PortFormSaveWiring, APortThatCannotBeReadCanStillBeDeleted) {
    const QString path = portRecordPath(state.paths.portsFolder, PortRecordKind::FrenchSubordinate,
                                        PortDatabaseId::Own);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    const float zone = 1.0f; // the fixture's standard time of Own Bay
    const float damaged = 99.0f;
    QByteArray from(4, '\0');
    QByteArray to(4, '\0');
    std::memcpy(from.data(), &zone, 4);
    std::memcpy(to.data(), &damaged, 4);
    ASSERT_TRUE(bytes.contains(from));
    bytes.replace(from, to);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ASSERT_FALSE(LoadActivePort(state.paths.portsFolder,
                                state.portList.at(findPortNamed(state.portList, "Own Bay"))));

    auto form = edit("Own Bay");
    ASSERT_EQ(scripted.messages.requests().size(), 1u); // the port cannot be read
    EXPECT_FALSE(form->findChild<QPushButton*>(QStringLiteral("Command1"))->isEnabled());
    EXPECT_FALSE(form->findChild<QPushButton*>(QStringLiteral("Command4"))->isEnabled());
    QPushButton* remove = form->findChild<QPushButton*>(QStringLiteral("Command3"));
    ASSERT_TRUE(remove->isEnabled());
    scripted.messages.queue(MessageAnswer::Ok);
    remove->click();
    EXPECT_EQ(form->outcome(), PortFormOutcome::Deleted);
    ASSERT_TRUE(reloadPortList(state).ok());
    EXPECT_EQ(findPortNamed(state.portList, "Own Bay"), 0);
}

// A subordinate port stores the reliability of its main port, whether it was just created or
// saved again from its edit form: the description shows the same before and after an edit.
TEST_F(PortFormSaveWiring, ASubordinatePortStoresItsMainPortsReliabilityOnEveryPath) {
    const int brest = findPortNamed(state.portList, "Brest");
    const std::int16_t brestReliability = state.portList.at(brest).reliability;
    ASSERT_EQ(brestReliability, 0); // "+++"
    PortForm form(state, scripted.services(), PortFormMode::Create,
                  makePortFormActions(state, scripted.services()));
    form.findChild<QRadioButton*>(QStringLiteral("Option3"))->click();
    const auto choose = [&form](const char* name, int entry) {
        auto* list = form.findChild<QComboBox*>(QString::fromLatin1(name));
        list->setCurrentIndex(entry);
        emit list->activated(entry);
    };
    choose("Combo1", form.findChild<QComboBox*>(QStringLiteral("Combo1"))->findText("Brest"));
    for (const auto& [name, entry] : {std::pair{"Combo2", 48},
                                      {"Combo7", 10},
                                      {"Combo3", 0},
                                      {"Combo8", 4},
                                      {"Combo9", 40},
                                      {"Combo4", 0},
                                      {"Combo5", 52}}) {
        choose(name, entry);
    }
    for (const auto& [n, text] : {std::pair{22, "+00"},
                                  {23, "10"},
                                  {25, "1.00"},
                                  {26, "+0.10"},
                                  {27, "-00"},
                                  {28, "05"},
                                  {29, "1.00"},
                                  {43, "+0.00"}}) {
        QLineEdit* box = form.findChild<QLineEdit*>(QStringLiteral("Text%1").arg(n));
        box->setText(QString::fromLatin1(text));
        emit box->textEdited(box->text());
    }
    form.findChild<QLineEdit*>(QStringLiteral("Text24"))->setText(QStringLiteral("Le Minou"));
    scripted.messages.queue(MessageAnswer::Ok); // save?
    form.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    ASSERT_EQ(form.outcome(), PortFormOutcome::Saved)
        << (scripted.messages.requests().empty()
                ? std::string()
                : scripted.messages.requests().back().text.toStdString());
    ASSERT_TRUE(reloadPortList(state).ok());
    const int created = findPortNamed(state.portList, "Le Minou");
    ASSERT_NE(created, 0);
    EXPECT_EQ(state.portList.at(created).reliability, brestReliability);
    auto loaded = LoadActivePort(state.paths.portsFolder, state.portList.at(created));
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded->port.reliability, brestReliability);

    auto edited = edit("Le Minou");
    edited->findChild<QLineEdit*>(QStringLiteral("Text44"))
        ->setText(QStringLiteral("Le Minou (phare)"));
    scripted.messages.queue(MessageAnswer::Ok);
    edited->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    ASSERT_EQ(edited->outcome(), PortFormOutcome::Saved);
    ASSERT_TRUE(reloadPortList(state).ok());
    const int renamed = findPortNamed(state.portList, "Le Minou (phare)");
    ASSERT_NE(renamed, 0);
    EXPECT_EQ(state.portList.at(renamed).reliability, brestReliability);
}

// A main port whose record cannot be read, chosen in the edit form's port list, is deleted with
// the ports attached to it, after the same question and attached-port dialog as any deletion.
TEST_F(PortFormSaveWiring, ADamagedMainPortIsDeletedWithItsAttachedPorts) {
    state.readOnlyDatabasesUnlocked = true; // its attached port lies in Wxtide32
    const QString path =
        portRecordPath(state.paths.portsFolder, PortRecordKind::Main, PortDatabaseId::Own);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    const float zone = 1.0f; // the zones of Own Main, the only 1.0 of its record
    const float damaged = 99.0f;
    QByteArray from(4, '\0');
    QByteArray to(4, '\0');
    std::memcpy(from.data(), &zone, 4);
    std::memcpy(to.data(), &damaged, 4);
    ASSERT_TRUE(bytes.contains(from));
    bytes.replace(from, to);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const int main = findPortNamed(state.portList, "Own Main");
    ASSERT_FALSE(LoadActivePort(state.paths.portsFolder, state.portList.at(main)));
    ASSERT_EQ(attachedPortIndexes(state.portList, state.portList.at(main).name).size(), 1u);

    auto form = edit("Own Main");
    ASSERT_EQ(scripted.messages.requests().size(), 1u); // the port cannot be read
    QPushButton* remove = form->findChild<QPushButton*>(QStringLiteral("Command3"));
    ASSERT_TRUE(remove->isEnabled());
    scripted.messages.queue(MessageAnswer::Ok); // delete Own Main?
    remove->click();
    EXPECT_EQ(form->outcome(), PortFormOutcome::Deleted);
    ASSERT_EQ(dialogs.size(), 1u); // the attached ports, confirmed
    EXPECT_EQ(listed.front().trimmed(), "Wx Harbour");
    ASSERT_TRUE(reloadPortList(state).ok());
    EXPECT_EQ(findPortNamed(state.portList, "Own Main"), 0);
    EXPECT_EQ(findPortNamed(state.portList, "Wx Harbour"), 0);
    EXPECT_NE(findPortNamed(state.portList, "Own Bay"), 0); // attached to Brest, kept
}

// A port's own sill and display zone survive an edit and a rename; a copy takes the defaults.
TEST_F(PortFormSaveWiring, AnEditedPortKeepsItsSillAndDisplayZone) {
    const int index = findPortNamed(state.portList, "Own Bay");
    ASSERT_TRUE(WriteSillSettings(state.paths.portsFolder, index,
                                  portKeyOf(state.portList.at(index)), 2.0f, 0.0f)
                    .ok());
    ASSERT_TRUE(
        WritePortDisplayZone(state.paths.portsFolder, state.portList.at(index), -2.0f).ok());
    ASSERT_TRUE(reloadPortList(state).ok());
    const auto readBack = [this](const char* name) {
        const int at = findPortNamed(state.portList, name);
        EXPECT_NE(at, 0) << name;
        const PortListEntry entry = state.portList.at(at);
        auto loaded = LoadActivePort(state.paths.portsFolder, entry);
        EXPECT_TRUE(loaded.ok()) << name;
        return std::tuple{entry.sillHeight, entry.sillStyle,
                          loaded.ok() ? loaded->port.displayZone : 999.0f};
    };

    auto form = edit("Own Bay");
    form->findChild<QLineEdit*>(QStringLiteral("Text44"))->setText(QStringLiteral("Own Bay Nord"));
    scripted.messages.queue(MessageAnswer::Ok);
    form->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    ASSERT_EQ(form->outcome(), PortFormOutcome::Saved);
    ASSERT_TRUE(reloadPortList(state).ok());
    EXPECT_EQ(readBack("Own Bay Nord"), std::tuple(2.0f, 0.0f, -2.0f));

    auto copy = edit("Own Bay Nord");
    copy->findChild<QLineEdit*>(QStringLiteral("Text44"))->setText(QStringLiteral("Own Bay Sud"));
    scripted.messages.queue(MessageAnswer::Ok);
    copy->findChild<QPushButton*>(QStringLiteral("Command4"))->click();
    ASSERT_EQ(copy->outcome(), PortFormOutcome::Saved);
    ASSERT_TRUE(reloadPortList(state).ok());
    EXPECT_EQ(readBack("Own Bay Sud"), std::tuple(0.0f, 1.0f, 1.0f)); // standard time 1 h
    EXPECT_EQ(readBack("Own Bay Nord"), std::tuple(2.0f, 0.0f, -2.0f));
}

// A Z0 the box cannot show as a number, or one below 0 or past the largest value the box saves,
// is told as out of range with the range in the unit shown, in both languages, whatever gave it
// (a port as read, a value from the analysis or the FES import: each is shown by the box alone);
// the focus goes back to the box and nothing is written. A value within the range goes on to the
// save's questions.
TEST_F(PortFormSaveWiring, AZ0OutOfRangeIsToldWithTheRangeInTheUnitShown) {
    struct Case {
        HeightUnit unit;
        Language language;
        float z0Cm;
        const char* shown;
        const char* told; // nothing: within the range
    };
    const Case cases[] = {
        {HeightUnit::Metres, Language::English, 4000.0f, ">30m",
         "\"Z0\": The entry in this field must lie between 0 and 2999 cm !"},
        {HeightUnit::Metres, Language::French, 4000.0f, ">30m",
         "« Z0 » : La saisie dans ce champ doit être comprise entre 0 et 2999 cm !"},
        {HeightUnit::Metres, Language::English, 3000.0f, ">30m",
         "\"Z0\": The entry in this field must lie between 0 and 2999 cm !"},
        {HeightUnit::Metres, Language::English, 2999.0f, "2999", nullptr},
        {HeightUnit::Metres, Language::French, -250.0f, "-250",
         "« Z0 » : La saisie dans ce champ doit être comprise entre 0 et 2999 cm !"},
        {HeightUnit::Metres, Language::English, 0.0f, "0", nullptr},
        {HeightUnit::Feet, Language::English, 4000.0f, ">100",
         "\"Z0\": The entry in this field must lie between 00.000 and 99.999 feet !"},
        {HeightUnit::Feet, Language::French, 4000.0f, ">100",
         "« Z0 » : La saisie dans ce champ doit être comprise entre 00.000 et 99.999 pieds !"},
        // 30.48 m is 100 feet; 3047.9 cm is 99.997 feet.
        {HeightUnit::Feet, Language::English, 3048.0f, ">100",
         "\"Z0\": The entry in this field must lie between 00.000 and 99.999 feet !"},
        {HeightUnit::Feet, Language::English, 3047.9f, "99.997", nullptr},
        {HeightUnit::Feet, Language::English, -50.0f, "-01.640",
         "\"Z0\": The entry in this field must lie between 00.000 and 99.999 feet !"},
        {HeightUnit::Fathoms, Language::French, -250.0f, "-01.367",
         "« Z0 » : La saisie dans ce champ doit être comprise entre 00.000 et 54.680 brasses !"},
        {HeightUnit::Fathoms, Language::English, -250.0f, "-01.367",
         "\"Z0\": The entry in this field must lie between 00.000 and 54.680 fathoms !"},
        // 10,000 cm, the most a record holds, is 54.681 fathoms once rounded to the thousandth.
        {HeightUnit::Fathoms, Language::English, 9999.0f, "54.675", nullptr},
    };
    state.readOnlyDatabasesUnlocked = true; // Wx Harbour, attached to Own Main, is in Wxtide32
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ASSERT_TRUE(DeletePort(state.paths.portsFolder,
                               state.portList.at(findPortNamed(state.portList, "Own Main")))
                        .ok());
        ASSERT_TRUE(WritePortRecords(state.paths.portsFolder, PortRecordKind::Main,
                                     testing::fixtureMainPort("Own Main", PortDatabaseId::Own,
                                                              c.z0Cm, 1000, 123.6f, 2, 1))
                        .ok());
        ASSERT_TRUE(reloadPortList(state).ok());
        state.preferences.heightUnitFactor = heightUnitFactor(c.unit);
        state.language = c.language;
        const QByteArray before = read(PortRecordKind::Main, PortDatabaseId::Own);
        auto form = edit("Own Main");
        form->show();
        // What the choice of the port posted (the simplified method's warning) is answered.
        QApplication::processEvents();
        scripted.messages.clear();
        QLineEdit* z0 = form->findChild<QLineEdit*>(QStringLiteral("Text1"));
        ASSERT_EQ(z0->text(), QString::fromUtf8(c.shown));
        scripted.messages.queue(MessageAnswer::Ok); // saving loses nothing
        scripted.messages.queue(MessageAnswer::Cancel);
        form->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        QStringList texts;
        for (const MessageRequest& request : scripted.messages.requests()) {
            texts << request.text;
        }
        const auto ranges = texts.filter(QStringLiteral("2999")) +
                            texts.filter(QStringLiteral("99.999")) +
                            texts.filter(QStringLiteral("54.680"));
        if (c.told == nullptr) {
            EXPECT_TRUE(ranges.isEmpty()) << texts.join('|').toStdString();
            continue;
        }
        EXPECT_EQ(form->outcome(), PortFormOutcome::Cancelled);
        // The save's question, then the refusal, the last word.
        ASSERT_EQ(texts.size(), 2) << texts.join('|').toStdString();
        EXPECT_EQ(texts.back(), QString::fromUtf8(c.told));
        EXPECT_EQ(form->focusWidget(), z0);
        EXPECT_EQ(read(PortRecordKind::Main, PortDatabaseId::Own), before);
    }
}

// "Zo : 4000" typed in the constituent list (the extended method) shows ">30m" in the Z0 box once
// the list is left, and the save tells the range as for a value typed in the box.
TEST_F(PortFormSaveWiring, AZ0TypedInTheConstituentListIsToldWithItsRange) {
    state.predictionMethod = PredictionMethod::Extended;
    state.readOnlyDatabasesUnlocked = true; // Wx Harbour, attached to Own Main, is in Wxtide32
    const QByteArray before = read(PortRecordKind::Main, PortDatabaseId::Own);
    auto form = edit("Own Main");
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QApplication::processEvents();
    ConstituentListEditor* list = form->constituentList();
    ASSERT_TRUE(list->toPlainText().startsWith(QStringLiteral(" Zo       : 150")));
    list->setFocus();
    QTextCursor caret = list->textCursor();
    caret.setPosition(list->document()->findBlockByNumber(0).position());
    list->setTextCursor(caret);
    QTest::keyClick(list, Qt::Key_Return); // selects the value of Zo
    QTest::keyClicks(list, "4000");
    form->findChild<QLineEdit*>(QStringLiteral("Text44"))->setFocus();
    QApplication::processEvents();
    QLineEdit* z0 = form->findChild<QLineEdit*>(QStringLiteral("Text1"));
    EXPECT_EQ(z0->text(), QStringLiteral(">30m"));
    scripted.messages.clear();
    scripted.messages.queue(MessageAnswer::Ok); // saving loses nothing
    form->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    ASSERT_FALSE(scripted.messages.requests().empty());
    EXPECT_EQ(scripted.messages.requests().back().text,
              QStringLiteral("\"Z0\": The entry in this field must lie between 0 and 2999 cm !"));
    EXPECT_EQ(form->outcome(), PortFormOutcome::Cancelled);
    EXPECT_EQ(read(PortRecordKind::Main, PortDatabaseId::Own), before);
}

// The form shows its heights in the unit it was built for; when the preferences' unit changes
// meanwhile (a switch the form has not followed), the save still reads and checks every box in
// the unit the form shows: the value typed is saved as shown, neither refused for the other
// unit's format or range nor converted with it. 60 feet and 10 fathoms are 1828.8 cm (1 ft =
// 30.48 cm, 1 fathom = 6 ft).
TEST_F(PortFormSaveWiring, TheSaveReadsTheBoxesInTheUnitTheFormShows) {
    struct Case {
        HeightUnit shown;
        HeightUnit switched;
        const char* typed;
        double savedCm;
    };
    const Case cases[] = {
        {HeightUnit::Metres, HeightUnit::Feet, "1829", 1829.0},
        {HeightUnit::Metres, HeightUnit::Fathoms, "1829", 1829.0},
        {HeightUnit::Feet, HeightUnit::Metres, "60.000", 1828.8},
        {HeightUnit::Feet, HeightUnit::Fathoms, "60.000", 1828.8},
        {HeightUnit::Fathoms, HeightUnit::Metres, "10.000", 1828.8},
        {HeightUnit::Fathoms, HeightUnit::Feet, "10.000", 1828.8},
    };
    state.readOnlyDatabasesUnlocked = true; // Wx Harbour, attached to Own Main, is in Wxtide32
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SCOPED_TRACE(static_cast<int>(c.switched));
        ASSERT_TRUE(DeletePort(state.paths.portsFolder,
                               state.portList.at(findPortNamed(state.portList, "Own Main")))
                        .ok());
        ASSERT_TRUE(WritePortRecords(state.paths.portsFolder, PortRecordKind::Main,
                                     testing::fixtureMainPort("Own Main", PortDatabaseId::Own, 150,
                                                              1000, 124.0f, 2, 1))
                        .ok());
        ASSERT_TRUE(reloadPortList(state).ok());
        state.preferences.heightUnitFactor = heightUnitFactor(c.shown);
        scripted.messages.clear();
        auto form = edit("Own Main");
        form->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QString::fromLatin1(c.typed));
        state.preferences.heightUnitFactor = heightUnitFactor(c.switched);
        scripted.messages.queue(MessageAnswer::Ok); // saving loses nothing
        form->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        QStringList texts;
        for (const MessageRequest& request : scripted.messages.requests()) {
            texts << request.text;
        }
        ASSERT_EQ(form->outcome(), PortFormOutcome::Saved) << texts.join('|').toStdString();
        const Outcome<LoadedPort> saved = LoadActivePort(
            state.paths.portsFolder, state.portList.at(findPortNamed(state.portList, "Own Main")));
        ASSERT_TRUE(saved.ok());
        EXPECT_NEAR(saved->port.constituents.z0, c.savedCm, 0.01);
    }
}

} // namespace
} // namespace zephrune
