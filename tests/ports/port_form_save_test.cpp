/*
 * Drives the port form's save, copy and delete flows end to end against real port record files in
 * a temporary folder. The fixture writes four ports and reloads the port list. It scripts message
 * answers, which are queued and used in order, and it scripts every dialog, recording the dialog's
 * object name and list size before closing it through Command1. FakeForm answers the flows' typed
 * view of the form from named Qt controls, while the port data the flow collects is always
 * m_typed, never the box contents. Refusals are proved by comparing folder snapshots, and each run
 * is followed by a reload so the list shows what reached the files.
 */
#include "ports/port_form_save.h"

#include "ports/port_save_messages.h"

#include "data/app_state.h"
#include "data/port_database.h"
#include "data/port_records.h"
#include "data/port_save.h"
#include "files/end_gate.h"
#include "support/test_ports.h"
#include "ui/scripted_services.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace zephrune {
namespace {

using zephrune::testing::kOwnDatabaseName;

// Builds a complete port record with fixed zone, position, reliability and four nonzero
// constituent pairs. The ten-value table is derived from the constituents last, so a caller that
// changes the constituents afterwards must call tenTableFromSet again, as the limits test does. By
// default both the port and its reference live in the own database.
PortData makePort(const char* name, const char* reference, const char* database = kOwnDatabaseName,
                  const char* referenceDatabase = kOwnDatabaseName) {
    PortData port;
    port.databaseName = database;
    port.name = name;
    port.referenceName = reference;
    port.referenceDatabaseName = referenceDatabase;
    port.standardZone = 1.0f;
    port.latitude = 48.375f;
    port.longitude = 4.5f;
    port.reliability = 1;
    port.constituents.z0 = 400.0f;
    port.constituents.pairs[38] = {2050.0f, 140.0f}; // M2
    port.constituents.pairs[45] = {700.0f, 180.0f};  // S2
    port.constituents.pairs[18] = {75.0f, 80.0f};    // K1
    port.constituents.pairs[10] = {60.0f, 330.0f};   // O1
    port.tenTable = tenTableFromSet(port.constituents);
    return port;
}

// A stand-in of the port form: its controls under their names, filled as a user would, seen by
// the flows through the form's typed view.
class FakeForm : public QDialog, public PortFormView {
public:
    // Returns the form itself, so any dialog or message the flow opens is parented to this widget.
    QWidget* dialogParent() override { return this; }
    PortEntryTexts entryTexts() const override { return {}; }
    // Looks the control up by the field's control name. A line edit gives its text, a combo box
    // its current text (the edit text when editable), and any other or missing control an empty
    // string.
    QString fieldText(PortField field) const override {
        QWidget* control = controlOf(field);
        if (auto* box = qobject_cast<QLineEdit*>(control)) {
            return box->text();
        }
        if (auto* list = qobject_cast<QComboBox*>(control)) {
            return list->currentText();
        }
        return {};
    }
    // True only for a combo box with a current item; every list here starts at index 0, so each
    // counts as chosen unless a case changes it.
    bool listChosen(PortField field) const override {
        auto* list = qobject_cast<QComboBox*>(controlOf(field));
        return list != nullptr && list->currentIndex() != -1;
    }
    // Scans Option1, Option2 and Option3 in that order and reports the first checked one as main,
    // French or foreign; nullopt when none is checked.
    std::optional<PortRecordKind> chosenKind() const override {
        for (const auto& [name, kind] :
             {std::pair{"Option1", PortRecordKind::Main},
              std::pair{"Option2", PortRecordKind::FrenchSubordinate},
              std::pair{"Option3", PortRecordKind::ForeignSubordinate}}) {
            if (findChild<QRadioButton*>(QString::fromLatin1(name))->isChecked()) {
                return kind;
            }
        }
        return std::nullopt;
    }
    // m_asRead is never filled in this code, so the flows always see no record as read for the
    // form.
    const std::optional<PortWorkRecord>& portAsRead() const override { return m_asRead; }
    // Line edits take the text directly; a combo box gets it as edit text, which only shows on the
    // editable lists Combo1 and Combo10.
    void setFieldText(PortField field, const QString& text) override {
        QWidget* control = controlOf(field);
        if (auto* box = qobject_cast<QLineEdit*>(control)) {
            box->setText(text);
        } else if (auto* list = qobject_cast<QComboBox*>(control)) {
            list->setEditText(text);
        }
    }
    // Only line edits get their text selected; a list field is left as it is.
    void selectFieldText(PortField field) override {
        if (auto* box = qobject_cast<QLineEdit*>(controlOf(field))) {
            box->selectAll();
        }
    }
    // A field without a control is ignored. Focus only becomes the form's focusWidget once the
    // form is shown, which is why the limits test shows it.
    void focusField(PortField field) override {
        if (QWidget* control = controlOf(field)) {
            control->setFocus(Qt::OtherFocusReason);
        }
    }
    // Builds the QString with an explicit length because the string_view from portFieldInfo need
    // not end in a null; returns nullptr when no child carries that name.
    QWidget* controlOf(PortField field) const {
        const std::string_view name = portFieldInfo(field).control;
        return findChild<QWidget*>(
            QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
    std::optional<PortWorkRecord> m_asRead;

    // Creates 44 line edits Text1 to Text44, 11 single-item lists Combo1 to Combo11 and three
    // options, with Option1 (main port) checked. The values below pass every format check, so each
    // case only needs to spoil the one box it is about. Text24 and Text44 stay empty; cases fill
    // Text24 before a new port and Text44 before an edit or a copy.
    FakeForm() {
        for (int i = 1; i <= 44; ++i) {
            auto* box = new QLineEdit(this);
            box->setObjectName(QStringLiteral("Text%1").arg(i));
        }
        for (int i = 1; i <= 11; ++i) {
            auto* list = new QComboBox(this);
            list->setObjectName(QStringLiteral("Combo%1").arg(i));
            // Only Combo1 and Combo10 take typed text; chooseReference types the reference name
            // into Combo1.
            list->setEditable(i == 1 || i == 10);
            list->addItem(QStringLiteral("item"));
            list->setCurrentIndex(0);
        }
        for (int i = 1; i <= 3; ++i) {
            auto* option = new QRadioButton(this);
            option->setObjectName(QStringLiteral("Option%1").arg(i));
        }
        option("Option1")->setChecked(true);
        // A main port typed in metres, and corrections that pass their formats.
        for (int i = 1; i <= 21; ++i) {
            // Text1 to Text21 hold the plain number 100, which the main-port entry checks accept.
            box(QStringLiteral("Text%1").arg(i).toLatin1())->setText(QStringLiteral("100"));
        }
        for (const char* hours : {"Text22", "Text27", "Text30", "Text32", "Text36", "Text38"}) {
            // Hours are a sign followed by two digits; the correction test refuses "01" for
            // lacking the sign.
            box(hours)->setText(QStringLiteral("+00"));
        }
        for (const char* minutes : {"Text23", "Text28", "Text31", "Text33", "Text37", "Text39"}) {
            // Minutes below 60; "60" is the refused case.
            box(minutes)->setText(QStringLiteral("10"));
        }
        for (const char* ratio : {"Text25", "Text29"}) {
            // A nonzero multiplier in the #.## format; "0.00" and ">10" are refused.
            box(ratio)->setText(QStringLiteral("1.00"));
        }
        for (const char* height : {"Text26", "Text43", "Text34", "Text35", "Text40", "Text41"}) {
            // Heights are a sign followed by a number with two decimals; "0.12" without its sign
            // is refused.
            box(height)->setText(QStringLiteral("+0.10"));
        }
    }
    QLineEdit* box(const char* name) { return findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QComboBox* list(const char* name) { return findChild<QComboBox*>(QString::fromLatin1(name)); }
    QRadioButton* option(const char* name) {
        return findChild<QRadioButton*>(QString::fromLatin1(name));
    }
    // Option 2 checks the French option and any other number the foreign option, so cases with a
    // main port check Option1 directly instead.
    void chooseReference(const char* name, int optionNumber) {
        option(optionNumber == 2 ? "Option2" : "Option3")->setChecked(true);
        list("Combo1")->setEditText(QString::fromUtf8(name));
    }
};

// Brest (built-in), Kerlouan (own main port) with Aval (foreign) and Amont (French) attached.
class PortFormSave : public ::testing::Test {
protected:
    // Brest is written in the built-in database under the program's own name, and is its own
    // reference; Kerlouan is the own main port, with Aval (foreign) and Amont (French) attached to
    // it. The list is reloaded before any flow runs, so the flows see all four ports.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_state.paths = DataPaths::under(m_dir.path());
        ASSERT_TRUE(QDir().mkpath(m_state.paths.portsFolder));
        write(PortRecordKind::Main, makePort("Brest", "Brest", "Zephrune", "Zephrune"));
        write(PortRecordKind::Main, makePort("Kerlouan", "Kerlouan"));
        PortData aval = makePort("Aval", "Kerlouan");
        // Gives Aval foreign corrections that differ from the zero defaults of makePort.
        aval.foreign = {10.0f, 0.1f, 1.1f, 10.0f, 0.1f, 1.1f};
        write(PortRecordKind::ForeignSubordinate, aval);
        write(PortRecordKind::FrenchSubordinate, makePort("Amont", "Kerlouan"));
        reload();
        // Each dialog is logged by object name, together with the row count of its List1 (0 when
        // it has none). It is then closed by clicking Command1, and the dialog's resulting code is
        // returned, so every dialog takes the Command1 answer.
        m_scripted.runDialog = [this](QDialog& dialog) {
            m_dialogs.push_back(dialog.objectName());
            auto* list = dialog.findChild<QListWidget*>(QStringLiteral("List1"));
            m_listed.push_back(list == nullptr ? 0 : list->count());
            dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            return dialog.result();
        };
    }
    // An ASSERT in a helper only leaves the helper; the test goes on after a failed write and its
    // later checks report the damage.
    void write(PortRecordKind kind, const PortData& port) {
        ASSERT_TRUE(WritePortRecords(m_state.paths.portsFolder, kind, port).ok());
    }
    void reload() { ASSERT_TRUE(reloadPortList(m_state).ok()); }

    // Maps every file name in the ports folder to its bytes; two equal snapshots mean no file was
    // added, removed or changed. A file that fails to open is recorded as empty, and the failure
    // is reported.
    std::map<QString, QByteArray> snapshot() const {
        std::map<QString, QByteArray> files;
        const QDir folder(m_state.paths.portsFolder);
        for (const QString& name : folder.entryList(QDir::Files)) {
            QFile file(folder.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            files[name] = file.readAll();
        }
        return files;
    }

    // A new port uses help topic 840 and any other operation 820, for both the form and its
    // questions. The edited port is found by name only when one is given. collect captures this,
    // so whatever m_typed holds when the flow calls it is what gets saved.
    PortFormAccess access(PortSaveOperation operation, const char* edited = nullptr) {
        PortFormAccess a;
        a.form = &m_form;
        a.operation = operation;
        a.helpTopic = operation == PortSaveOperation::NewPort ? 840 : 820;
        a.questionHelpTopic = a.helpTopic;
        if (edited != nullptr) {
            a.editedIndex = findPortNamed(m_state.portList, edited);
        }
        a.collect = [this] { return Outcome<PortData>(m_typed); };
        return a;
    }

    // The reload after the run makes the list reflect the files as written, not the flow's
    // in-memory changes.
    PortFlowResult save(PortSaveOperation operation, const char* edited = nullptr) {
        const PortFlowResult result =
            runPortSave(m_state, m_scripted.services(), access(operation, edited));
        reload();
        return result;
    }

    // Empty when no message was asked.
    QString lastMessage() const {
        const auto& requests = m_scripted.messages.requests();
        return requests.empty() ? QString() : requests.back().text;
    }

    QTemporaryDir m_dir;
    AppState m_state;
    ScriptedServices m_scripted;
    FakeForm m_form;
    // A main port named after itself; cases overwrite it before runs where its name matters.
    PortData m_typed = makePort("typed", "typed");
    std::vector<QString> m_dialogs;
    std::vector<int> m_listed;
};

TEST_F(PortFormSave, ANewMainPortFromTypedConstantsEndsTheList) {
    // The surrounding spaces are trimmed from the saved name, as the question and the list entry
    // both show.
    m_form.box("Text24")->setText(QStringLiteral("  Penmarc'h "));
    m_scripted.messages.queue(MessageAnswer::Ok);
    EXPECT_EQ(save(PortSaveOperation::NewPort), PortFlowResult::Saved);
    ASSERT_EQ(m_scripted.messages.requests().size(), 1u);
    EXPECT_EQ(m_scripted.messages.requests()[0].text,
              QStringLiteral("Voulez-vous enregistrer Penmarc'h ?"));
    EXPECT_EQ(m_scripted.messages.requests()[0].helpTopic, 840);
    // The list is indexed from 1, so at(count()) is the last entry (with one port, at(1) is Brest
    // in the deletion test); a new main port is appended there.
    const PortListEntry& saved = m_state.portList.at(m_state.portList.count());
    EXPECT_EQ(saved.name, "Penmarc'h");
    EXPECT_EQ(saved.database, PortDatabaseId::Own);
    EXPECT_EQ(saved.referenceName, "Penmarc'h");
    auto loaded = LoadActivePort(m_state.paths.portsFolder, saved);
    ASSERT_TRUE(loaded.ok());
    // The saved constituents are those of m_typed, not values read from the boxes holding 100.
    EXPECT_EQ(loaded->port.constituents, m_typed.constituents);
    // A new port with no attached ports opens no dialog.
    EXPECT_TRUE(m_dialogs.empty());
}

// Each refusal of the name, its box and what the box holds afterwards; nothing is written.
TEST_F(PortFormSave, TheNameIsCheckedBeforeAnythingIsWritten) {
    struct Case {
        QString typed;
        QString title;
        QString textStart;
        QString boxAfter;
    };
    // 91 characters are refused with the program-titled message; exactly 90 pass, as the save
    // after the loop shows.
    const QString ninety(90, QLatin1Char('x'));
    const Case cases[] = {
        {QStringLiteral("   "), QStringLiteral("Saisie incomplète !"),
         QStringLiteral("La saisie dans ce champ est obligatoire ! "),
         QString(11, QLatin1Char(' '))},
        {ninety + QLatin1Char('x'), QStringLiteral("Zephrune"),
         QStringLiteral("La saisie dans ce champ ne doit pas excéder 90 caractères !"),
         ninety + QLatin1Char('x')},
        {QStringLiteral("Le \"Four\""), QStringLiteral("Saisie invalide !"),
         QStringLiteral("Le programme s'apprête à nommer un port."), QStringLiteral("Le \"Four\"")},
        // A pasted name ending with a line feed.
        {QStringLiteral(" Le Four\n"), QStringLiteral("Saisie invalide !"),
         QStringLiteral("Le programme s'apprête à nommer un port.\n\nIl portera le nom que vous "
                        "venez de saisir. Or ce nom contient un caractère de contrôle "
                        "(tabulation, saut de ligne...) en position 8."),
         QStringLiteral(" Le Four\n")},
    };
    const auto before = snapshot();
    // Two OK answers are queued and exactly two messages are expected for each refused name; the
    // refusal is the second one, checked by title and opening text.
    for (const Case& c : cases) {
        m_scripted.messages.clear();
        m_form.box("Text24")->setText(c.typed);
        m_scripted.messages.queue(MessageAnswer::Ok);
        m_scripted.messages.queue(MessageAnswer::Ok);
        EXPECT_EQ(save(PortSaveOperation::NewPort), PortFlowResult::Stayed);
        ASSERT_EQ(m_scripted.messages.requests().size(), 2u);
        EXPECT_EQ(m_scripted.messages.requests()[1].title, c.title);
        EXPECT_TRUE(lastMessage().startsWith(c.textStart)) << lastMessage().toStdString();
        EXPECT_EQ(m_form.box("Text24")->text(), c.boxAfter);
    }
    // Taken after all the refused cases, this proves none of them wrote a file.
    EXPECT_EQ(snapshot(), before);
    // 90 characters are saved.
    m_scripted.messages.clear();
    m_form.box("Text24")->setText(ninety);
    m_scripted.messages.queue(MessageAnswer::Ok);
    EXPECT_EQ(save(PortSaveOperation::NewPort), PortFlowResult::Saved);
}

// Every correction box is checked at save in its format, the foreign method's too: a multiplier
// of 0.00 and an overflow mark never reach the files.
// Each refused box is named in its message.
TEST_F(PortFormSave, CorrectionBoxesAreCheckedAtSave) {
    struct Case {
        int option;
        const char* box;
        const char* text;
        const char* message;
    };
    // Option 3 cases spoil a foreign-method box and option 2 cases a French-method box. Each
    // message opens with the box's French name in guillemets, so the user can tell which box was
    // refused.
    const Case cases[] = {
        {3, "Text25", "0.00",
         "« multiplieur de pleine mer » : Le multiplieur ne peut avoir une valeur nulle !"},
        {3, "Text29", ">10",
         "« multiplieur de basse mer » : La saisie dans ce champ doit être un nombre au format "
         "suivant #.##"},
        {3, "Text23", "60",
         "« minutes de pleine mer » : La saisie dans ce champ ne doit pas excéder 59 minutes !"},
        {3, "Text27", ">23",
         "« heures de basse mer » : La saisie dans ce champ doit être le signe + ou - suivi d'un "
         "nombre à"},
        {2, "Text30", "01",
         "« heures de pleine mer de vive-eau » : La saisie dans ce champ doit être le signe + ou - "
         "suivi d'un nombre à"},
        {2, "Text39", "60",
         "« minutes de basse mer de vive-eau » : La saisie dans ce champ ne doit pas excéder 59 "
         "minutes !"},
        {2, "Text41", "0.12",
         "« hauteur de basse mer de vive-eau » : La saisie dans ce champ doit être le signe + ou - "
         "suivi d'un nombre de"},
    };
    m_form.box("Text24")->setText(QStringLiteral("Nouveau"));
    const auto before = snapshot();
    for (const Case& c : cases) {
        m_scripted.messages.clear();
        // Each case takes Brest as reference under the chosen method.
        m_form.chooseReference("Brest", c.option);
        // The box is restored after the case, so each case differs from the valid form in one box
        // only.
        const QString kept = m_form.box(c.box)->text();
        m_form.box(c.box)->setText(QString::fromUtf8(c.text));
        m_scripted.messages.queue(MessageAnswer::Ok);
        m_scripted.messages.queue(MessageAnswer::Ok);
        EXPECT_EQ(save(PortSaveOperation::NewPort), PortFlowResult::Stayed) << c.box;
        EXPECT_TRUE(lastMessage().startsWith(QString::fromUtf8(c.message)))
            << c.box << ": " << lastMessage().toStdString();
        m_form.box(c.box)->setText(kept);
    }
    EXPECT_EQ(snapshot(), before);
}

// The replace-or-cancel question; cancelling writes nothing; replacing a port of the built-in
// database is refused while it is locked.
TEST_F(PortFormSave, ReplaceOrCancelAndTheReadOnlyDatabases) {
    const auto before = snapshot();
    // Amont already exists as an attached port in the own database. The first OK confirms the
    // save, and the Cancel answers the replace question, so the flow stays and writes nothing.
    m_form.box("Text24")->setText(QStringLiteral("Amont"));
    m_scripted.messages.queue(MessageAnswer::Ok);
    m_scripted.messages.queue(MessageAnswer::Cancel);
    EXPECT_EQ(save(PortSaveOperation::NewPort), PortFlowResult::Stayed);
    EXPECT_EQ(lastMessage(),
              QStringLiteral("Il existe déjà un port rattaché portant ce nom dans la base de "
                             "données personelle ! \n\nVoulez-vous remplacer le port existant "
                             "(Ok) ou annuler l'opération en cours (Annuler)?"));
    EXPECT_EQ(snapshot(), before);

    m_form.box("Text24")->setText(QStringLiteral("Brest"));
    // Three answers: the save question, the replace question and the read-only refusal that ends
    // the flow.
    m_scripted.messages.queue(MessageAnswer::Ok);
    m_scripted.messages.queue(MessageAnswer::Ok);
    m_scripted.messages.queue(MessageAnswer::Ok);
    EXPECT_EQ(save(PortSaveOperation::NewPort), PortFlowResult::Stayed);
    EXPECT_EQ(lastMessage(),
              QStringLiteral("Il n'est pas possible de modifier les bases de données de "
                             "'Zephrune', d'où est issu Brest.\n\nL'opération en cours va donc "
                             "être annulée."));
    EXPECT_EQ(snapshot(), before);

    m_form.box("Text24")->setText(QStringLiteral("Amont"));
    m_scripted.messages.queue(MessageAnswer::Ok);
    m_scripted.messages.queue(MessageAnswer::Ok);
    EXPECT_EQ(save(PortSaveOperation::NewPort), PortFlowResult::Saved);
    // Replacing Amont moves it to the end of the list and keeps the count at four, so the old
    // entry is dropped rather than kept beside the new one.
    EXPECT_EQ(findPortNamed(m_state.portList, "Amont"), m_state.portList.count());
    EXPECT_EQ(m_state.portList.count(), 4);
}

// Renaming a main port asks about its attached ports in the same-name dialog, then they follow.
TEST_F(PortFormSave, RenamingAMainPortConfirmsAndMovesItsAttachedPorts) {
    // Editing Kerlouan and typing a new name in Text44 is a rename; a single OK covers the save
    // question, and the attached ports are confirmed through the scripted dialog.
    m_typed = makePort("Kerlouan", "Kerlouan");
    m_form.box("Text44")->setText(QStringLiteral("Kerlouan Nord"));
    m_scripted.messages.queue(MessageAnswer::Ok);
    EXPECT_EQ(save(PortSaveOperation::Edit, "Kerlouan"), PortFlowResult::Saved);
    EXPECT_EQ(m_dialogs, std::vector<QString>{QStringLiteral("TestePortRattachesMemePort")});
    // The dialog listed two rows, Aval and Amont.
    EXPECT_EQ(m_listed, std::vector<int>{2});
    // findPortNamed gives 0 when no port has the name, so the old name is gone from the list.
    EXPECT_EQ(findPortNamed(m_state.portList, "Kerlouan"), 0);
    for (const char* name : {"Aval", "Amont"}) {
        EXPECT_EQ(m_state.portList.at(findPortNamed(m_state.portList, name)).referenceName,
                  "Kerlouan Nord");
    }
}

// A main port whose typed tide is not semi-diurnal below 0.25 cannot carry its French-method
// port: the dialog refuses and nothing is written.
TEST_F(PortFormSave, AttachedFrenchPortsRefuseADiurnalMainPort) {
    m_typed = makePort("Kerlouan", "Kerlouan");
    // Only the ten-value table is changed, while the constituents stay semi-diurnal. The refusal
    // therefore comes from the table: (K1 60 + O1 40) / (M2 300 + S2 100) = 100 / 400 = 0.25,
    // which is not below 0.25.
    m_typed.tenTable.amplitudes = {};
    m_typed.tenTable.amplitudes[1] = 60.0f;  // K1
    m_typed.tenTable.amplitudes[2] = 40.0f;  // O1
    m_typed.tenTable.amplitudes[4] = 300.0f; // M2
    m_typed.tenTable.amplitudes[6] = 100.0f; // S2: F = 0.25
    m_form.box("Text44")->setText(QStringLiteral("Kerlouan"));
    const auto before = snapshot();
    m_scripted.messages.queue(MessageAnswer::Ok);
    m_scripted.messages.queue(MessageAnswer::Ok);
    EXPECT_EQ(save(PortSaveOperation::Edit, "Kerlouan"), PortFlowResult::Stayed);
    EXPECT_TRUE(lastMessage().contains(
        QStringLiteral("La marée observée à Kerlouan n'est pas de type semi diurne")))
        << lastMessage().toStdString();
    // The refusal names Amont, the French-method port that would lose its reference.
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("servir de référence pour Amont.")));
    EXPECT_EQ(snapshot(), before);
}

// A subordinate port may not rest on a port attached to it, under its old or its new name.
TEST_F(PortFormSave, AMainPortCannotBecomeSubordinateToItsOwnAttachedPort) {
    m_typed = makePort("Kerlouan", "Kerlouan");
    // Renaming to Kerlouan Sud and choosing Aval with the foreign method: Aval rests on Kerlouan,
    // so the choice is refused whatever the new name.
    m_form.box("Text44")->setText(QStringLiteral("Kerlouan Sud"));
    m_form.chooseReference("Aval", 3);
    m_scripted.messages.queue(MessageAnswer::Ok);
    m_scripted.messages.queue(MessageAnswer::Ok);
    const auto before = snapshot();
    EXPECT_EQ(save(PortSaveOperation::Edit, "Kerlouan"), PortFlowResult::Stayed);
    EXPECT_EQ(lastMessage(),
              QStringLiteral("Aval est en fait un port secondaire rattaché à Kerlouan.\n\nOn ne "
                             "peut pas rattacher un port à lui-même !\n\nVeuillez sélectionner un "
                             "autre port de référence."));
    EXPECT_EQ(snapshot(), before);
}

// The read-only refusal of an attached port closes with the line of the operation: a new port is
// to be named otherwise, a change is cancelled.
TEST_F(PortFormSave, TheAttachedReadOnlyRefusalClosesByTheOperation) {
    // Wx is an attached foreign port whose own database is a read-only one other than the own
    // database, while its reference Kerlouan is in the own database.
    write(PortRecordKind::ForeignSubordinate,
          makePort("Wx", "Kerlouan", "Wxtide32", kOwnDatabaseName));
    reload();
    struct Case {
        PortSaveOperation operation;
        const char* closing;
        const char* dialog;
    };
    // Naming a new port after Kerlouan reaches the new-target dialog, while editing Kerlouan
    // reaches the same-port dialog. Both end in the refusal about Wx, whose closing sentence
    // depends on the operation.
    const Case cases[] = {
        {PortSaveOperation::NewPort, "Il convient de proposer un autre nom pour le nouveau port.",
         "TestePortRattachesNouvelleCible"},
        {PortSaveOperation::Edit, "L'opération en cours va donc être annulée.",
         "TestePortRattachesMemePort"},
    };
    const auto before = snapshot();
    for (const Case& c : cases) {
        m_scripted.messages.clear();
        m_dialogs.clear();
        m_typed = makePort("Kerlouan", "Kerlouan");
        m_form.box("Text24")->setText(QStringLiteral("Kerlouan"));
        m_form.box("Text44")->setText(QStringLiteral("Kerlouan"));
        // Three OKs cover the save question, the dialog's follow-up and the refusal.
        for (int i = 0; i < 3; ++i) {
            m_scripted.messages.queue(MessageAnswer::Ok);
        }
        EXPECT_EQ(save(c.operation, c.operation == PortSaveOperation::Edit ? "Kerlouan" : nullptr),
                  PortFlowResult::Stayed);
        EXPECT_EQ(m_dialogs, std::vector<QString>{QString::fromLatin1(c.dialog)});
        EXPECT_TRUE(lastMessage().startsWith(
            QStringLiteral("Wx est issu de la base de données de Wxtide32.")))
            << lastMessage().toStdString();
        EXPECT_TRUE(lastMessage().endsWith(QString::fromUtf8(c.closing)))
            << lastMessage().toStdString();
    }
    EXPECT_EQ(snapshot(), before);
}

// A reference that cannot be read is an explicit refusal, not a silent go-on.
TEST_F(PortFormSave, AReferenceMissingFromItsFileIsRefused) {
    // Removes the own database's foreign-record file, which holds Aval, without reloading, so the
    // list still offers Aval as a reference.
    QFile::remove(portRecordPath(m_state.paths.portsFolder, PortRecordKind::ForeignSubordinate,
                                 PortDatabaseId::Own));
    m_form.box("Text24")->setText(QStringLiteral("Nouveau"));
    m_form.chooseReference("Aval", 2);
    for (int i = 0; i < 3; ++i) {
        m_scripted.messages.queue(MessageAnswer::Ok);
    }
    EXPECT_EQ(save(PortSaveOperation::NewPort), PortFlowResult::Stayed);
    EXPECT_TRUE(
        lastMessage().startsWith(QStringLiteral("Le port de référence Aval ne peut pas être lu")))
        << lastMessage().toStdString();
    // The reload after the refused save still counts four ports.
    EXPECT_EQ(m_state.portList.count(), 4);
}

// A copy under the copied port's own name takes "Copie de" or "Copy of" that name; the copied
// port and its attached ports stay as they were; the question has the question icon.
TEST_F(PortFormSave, ACopyTakesItsDefaultNameInEachLanguage) {
    struct Case {
        Language language;
        const char* question;
        const char* saved;
    };
    const Case cases[] = {
        {Language::French, "Voulez-vous enregistrer une copie de Kerlouan ?", "Copie de Kerlouan"},
        {Language::English, "Do you want to save a copy of Kerlouan ?", "Copy of Kerlouan"},
    };
    for (const Case& c : cases) {
        m_scripted.messages.clear();
        m_state.language = c.language;
        // Text44 holds the copied port's own name with a leading space; after trimming it equals
        // Kerlouan, so the copy takes the default name of the current language.
        m_typed = makePort("Kerlouan", "Kerlouan");
        m_form.box("Text44")->setText(QStringLiteral(" Kerlouan"));
        m_scripted.messages.queue(MessageAnswer::Ok);
        EXPECT_EQ(save(PortSaveOperation::Copy, "Kerlouan"), PortFlowResult::Saved);
        ASSERT_EQ(m_scripted.messages.requests().size(), 1u);
        EXPECT_EQ(m_scripted.messages.requests()[0].text, QString::fromUtf8(c.question));
        EXPECT_EQ(m_scripted.messages.requests()[0].icon, MessageIcon::Question);
        EXPECT_EQ(m_state.portList.at(m_state.portList.count()).name, c.saved);
        EXPECT_EQ(m_state.portList.at(m_state.portList.count()).database, PortDatabaseId::Own);
    }
    EXPECT_TRUE(m_dialogs.empty());
    // Two copies were added to the four ports. Kerlouan's attached ports keep Kerlouan as
    // reference, so a copy never takes them along.
    EXPECT_EQ(m_state.portList.count(), 6);
    EXPECT_EQ(m_state.portList.at(findPortNamed(m_state.portList, "Aval")).referenceName,
              "Kerlouan");
}

// A value that no record can hold is refused before anything is asked: the first message is the
// refusal (no question about a final change comes before it), it says that nothing was saved,
// in the language of the moment, and the focus goes to the box that shows the value. A French
// port on a French port counts its corrections against the main port: 20 h typed on "Loin"
// (10 h) is 30 h, beyond the 24 h a record holds, although the 20 h typed is not.
TEST_F(PortFormSave, AValueNoStationCanHoldIsRefusedBeforeTheQuestion) {
    // Loin is a French port on Kerlouan with a 10 h spring high water correction. A port on Loin
    // adds its own correction to Loin's, so the sum is what a record must hold.
    PortData loin = makePort("Loin", "Kerlouan");
    loin.french.hwTimeSpring = 10.0f;
    write(PortRecordKind::FrenchSubordinate, loin);
    reload();
    struct Case {
        Language language;
        PortSaveOperation operation;
        const char* edited;
        int option; // 1 main, 2 French
        const char* reference;
        std::function<void(PortData&)> type;
        const char* message;
        const char* focused;
    };
    // The cases are: an English edit of Amont onto Brest at 99 h, which is out of range by itself;
    // a French new port on Loin at 20 h, where 20 + 10 = 30 h exceeds 24 h; and an English edit of
    // Kerlouan with an M2 amplitude of 60000. The time cases move the focus to Text30 and the
    // amplitude case to Text7.
    const Case cases[] = {
        {Language::English, PortSaveOperation::Edit, "Amont", 2, "Brest",
         [](PortData& p) { p.french.hwTimeSpring = 99.0f; },
         "The value of the high water time correction at spring tide is beyond the limits a "
         "station can hold. Nothing was saved: correct it, then save again.",
         "Text30"},
        {Language::French, PortSaveOperation::NewPort, nullptr, 2, "Loin",
         [](PortData& p) { p.french.hwTimeSpring = 20.0f; },
         "La valeur de la correction d'heure de la pleine mer de vive-eau dépasse les limites "
         "qu'un port peut enregistrer. Rien n'a été enregistré : corrigez-la, puis enregistrez "
         "de nouveau.",
         "Text30"},
        {Language::English, PortSaveOperation::Edit, "Kerlouan", 1, nullptr,
         [](PortData& p) { p.constituents.pairs[38].amplitude = 60000.0f; },
         "The value of the amplitude of a constituent is beyond the limits a station can hold. "
         "Nothing was saved: correct it, then save again.",
         "Text7"},
    };
    m_form.box("Text24")->setText(QStringLiteral("Nouveau"));
    m_form.box("Text44")->setText(QStringLiteral("Renamed"));
    // Shown so that the focus check can see which box received focus.
    m_form.show();
    const auto before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        m_scripted.messages.clear();
        m_state.language = c.language;
        m_typed = makePort("typed", "typed");
        c.type(m_typed);
        // Recomputed because the amplitude case changes a constituent, and the table must match
        // it.
        m_typed.tenTable = tenTableFromSet(m_typed.constituents);
        if (c.option == 1) {
            m_form.option("Option1")->setChecked(true);
        } else {
            m_form.chooseReference(c.reference, c.option);
        }
        m_scripted.messages.queue(MessageAnswer::Ok);
        m_scripted.messages.queue(MessageAnswer::Ok);
        EXPECT_EQ(save(c.operation, c.edited), PortFlowResult::Stayed);
        // Only the refusal is asked: the OK-only message comes before the save question, and no
        // dialog is opened.
        ASSERT_EQ(m_scripted.messages.requests().size(), 1u);
        EXPECT_EQ(m_scripted.messages.requests()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(m_scripted.messages.requests()[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(m_form.focusWidget(), m_form.box(c.focused));
        EXPECT_TRUE(m_dialogs.empty());
    }
    EXPECT_EQ(snapshot(), before);
    // The same French port with 10 h (20 h against Kerlouan) is saved, after its questions.
    m_scripted.messages.clear();
    // The language is still English from the last case, hence the English question below. Against
    // Kerlouan, 10 h on Loin's 10 h makes 20 h, which is within the limit.
    m_typed = makePort("typed", "typed");
    m_typed.french.hwTimeSpring = 10.0f;
    m_form.chooseReference("Loin", 2);
    m_scripted.messages.queue(MessageAnswer::Ok);
    m_scripted.messages.queue(MessageAnswer::Ok); // Loin is subordinated to Kerlouan: go on
    EXPECT_EQ(save(PortSaveOperation::NewPort), PortFlowResult::Saved)
        << lastMessage().toStdString();
    ASSERT_EQ(m_scripted.messages.requests().size(), 2u);
    EXPECT_EQ(m_scripted.messages.requests()[0].text,
              QStringLiteral("Do you want to save Nouveau ?"));
    const auto saved =
        LoadActivePort(m_state.paths.portsFolder, m_state.portList.at(m_state.portList.count()));
    ASSERT_TRUE(saved.ok());
    // The record stores the correction counted against the main port: 10 + 10 = 20 h.
    EXPECT_FLOAT_EQ(saved->port.french.hwTimeSpring, 20.0f);
}

TEST_F(PortFormSave, DeletingAMainPortWithItsAttachedPorts) {
    m_scripted.messages.queue(MessageAnswer::Ok);
    // One OK confirms the deletion; the scripted dialog then lists Kerlouan's two attached ports,
    // and they are deleted with it.
    EXPECT_EQ(runPortDeletion(m_state, m_scripted.services(),
                              access(PortSaveOperation::Edit, "Kerlouan")),
              PortFlowResult::Deleted);
    reload();
    EXPECT_EQ(m_dialogs, std::vector<QString>{QStringLiteral("TesteSuppressionPortPrincipal")});
    EXPECT_EQ(m_listed, std::vector<int>{2});
    // Only Brest is left, at index 1.
    ASSERT_EQ(m_state.portList.count(), 1);
    EXPECT_EQ(m_state.portList.at(1).name, "Brest");

    // The built-in port is refused while the read-only databases are locked.
    m_scripted.messages.queue(MessageAnswer::Ok);
    // Two answers: the deletion question and the read-only refusal.
    m_scripted.messages.queue(MessageAnswer::Ok);
    EXPECT_EQ(
        runPortDeletion(m_state, m_scripted.services(), access(PortSaveOperation::Edit, "Brest")),
        PortFlowResult::Stayed);
    EXPECT_EQ(lastMessage(), QStringLiteral("Brest est issu de la base de données de Zephrune."
                                            "\n\nIl n'est pas possible de modifier les données "
                                            "provenant de Zephrune.\n\nL'opération en cours va "
                                            "donc être annulée."));
    reload();
    EXPECT_EQ(m_state.portList.count(), 1);
}

// The questions whose OK deletes or replaces a port have Cancel as their default button: Enter
// pressed at once deletes nothing.
TEST_F(PortFormSave, TheQuestionsThatDeleteOrReplaceAPortDefaultToCancel) {
    const auto before = snapshot();
    // Nothing is queued, so the question takes its default answer; since that default is Cancel,
    // nothing is deleted.
    EXPECT_EQ(runPortDeletion(m_state, m_scripted.services(),
                              access(PortSaveOperation::Edit, "Kerlouan")),
              PortFlowResult::Stayed); // the question left to its default answer
    ASSERT_EQ(m_scripted.messages.requests().size(), 1U);
    EXPECT_EQ(m_scripted.messages.enterAnswer(0), MessageAnswer::Cancel);
    EXPECT_EQ(snapshot(), before);

    m_scripted.messages.clear();
    m_form.box("Text24")->setText(QStringLiteral("Amont"));
    // Only the save question is answered, so the replace question falls back to its default Cancel
    // and the flow stays.
    m_scripted.messages.queue(MessageAnswer::Ok); // save it
    EXPECT_EQ(save(PortSaveOperation::NewPort), PortFlowResult::Stayed);
    ASSERT_EQ(m_scripted.messages.requests().size(), 2U);
    EXPECT_EQ(m_scripted.messages.enterAnswer(0), MessageAnswer::Ok);     // saving loses nothing
    EXPECT_EQ(m_scripted.messages.enterAnswer(1), MessageAnswer::Cancel); // replace "Amont"?
    EXPECT_EQ(snapshot(), before);
}

// A save confirmed before the end was asked is made whole: the end asked once the question was
// answered (as the form's fields are read again, before the port files are) lets the save read the
// files and write them; asked before the answer, nothing is saved.
TEST_F(PortFormSave, ASaveConfirmedBeforeTheEndIsAskedIsMadeWhole) {
    struct Case {
        const char* what;
        PortSaveOperation operation;
        const char* edited;
    };
    const Case cases[] = {
        {"a copy", PortSaveOperation::Copy, "Kerlouan"},
        {"a new port", PortSaveOperation::NewPort, nullptr},
    };
    const auto before = snapshot();
    for (const Case& c : cases) {
        for (const bool askedFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (askedFirst ? ", the end asked before the answer"
                                                           : ", the end asked after it"));
            // Each pass starts with the end gate cleared and the original file contents written
            // back, so a save from the previous pass does not change what this pass reads.
            forgetEndGate();
            for (const auto& [name, bytes] : before) {
                QFile file(QDir(m_state.paths.portsFolder).filePath(name));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(bytes);
            }
            reload();
            m_typed = makePort("Kerlouan", "Kerlouan");
            m_form.box("Text44")->setText(QStringLiteral("Kerlouan"));
            m_form.box("Text24")->setText(QStringLiteral("Penmarc'h"));
            m_scripted.messages.clear();
            m_scripted.messages.queue(MessageAnswer::Ok);
            PortFormAccess flow = access(c.operation, c.edited);
            // The form is read once before the question (its limits) and once after the answer:
            // the end is asked at the second reading.
            int readings = 0;
            // The first reading checks the limits before the question; the second, after the
            // answer, marks the end as asked. This places the end between the answer and the
            // reading of the port files.
            flow.collect = [this, &readings] {
                if (++readings == 2) {
                    noteEndAsked(); // as a signal's handler marks it
                }
                return Outcome<PortData>(m_typed);
            };
            if (askedFirst) {
                // With the end marked before the run, the flow meets it already at the question.
                noteEndAsked();
            }
            const PortFlowResult result = runPortSave(m_state, m_scripted.services(), flow);
            // Cleared at once so a marked end does not reach the next pass or later tests.
            forgetEndGate();
            reload();
            // The question, then, when the end came before its answer, the words of a step
            // refused at the end.
            EXPECT_EQ(m_scripted.messages.requests().size(), askedFirst ? 2u : 1u)
                << lastMessage().toStdString();
            // In both orders no change marker may stay in the ports folder.
            EXPECT_FALSE(QFile::exists(
                QDir(m_state.paths.portsFolder).filePath(QStringLiteral(".zephrune-change"))));
            if (askedFirst) {
                EXPECT_TRUE(lastMessage().contains(
                    QString::fromUtf8("Le programme se ferme : rien n'a été modifié.")))
                    << lastMessage().toStdString();
                EXPECT_EQ(result, PortFlowResult::Stayed);
                EXPECT_EQ(snapshot(), before);
            } else {
                EXPECT_EQ(result, PortFlowResult::Saved);
                // A fifth port was written for both the copy and the new port.
                EXPECT_EQ(m_state.portList.count(), 5);
                EXPECT_NE(snapshot(), before);
            }
        }
    }
}

// The entry messages name their box, say "entry" in English and ask for a whole number of any
// length where any length passes.
TEST(EntryMessages, NameTheirBoxInBothLanguages) {
    // Builds messages directly from the message functions, with no fixture or files. French names
    // the box in guillemets followed by " : ", while English uses double quotes followed by ": ".
    struct Case {
        PortField box;
        EntryProblem problem;
        Language language;
        const char* text;
    };
    const Case cases[] = {
        {PortField::Z0, EntryProblem::NotWholeNumber, Language::French,
         "« Z0 » : La saisie dans ce champ doit être un nombre entier !"},
        {PortField::Z0, EntryProblem::NotWholeNumber, Language::English,
         "\"Z0\": The entry in this field must be a whole number !"},
        {PortField::AmplitudeM2, EntryProblem::NotWholeNumber, Language::English,
         "\"M2 amplitude\": The entry in this field must be a whole number !"},
        {PortField::PhaseK1, EntryProblem::NotWholeNumber, Language::French,
         "« phase de K1 » : La saisie dans ce champ doit être un nombre entier !"},
        {PortField::ForeignLwMinutes, EntryProblem::MinutesOver59, Language::English,
         "\"low water minutes\": The entry in this field should not exceed 59 minutes !"},
    };
    for (const Case& c : cases) {
        PortMessageContext context;
        context.language = c.language;
        // entryFieldName gives the box's name in the message's language, and the text is built
        // around it.
        const MessageRequest request =
            entryProblemMessage(context, c.problem, entryFieldName(c.box, c.language));
        EXPECT_EQ(request.text, QString::fromUtf8(c.text));
    }
}

// A value out of its box's range is told with the range in the unit shown, in both languages:
// centimetres for Z0 and millimetres for the amplitudes in metres, feet, fathoms.
TEST(EntryMessages, ARangeIsToldInTheUnitShown) {
    struct Case {
        PortField box;
        HeightUnit unit;
        Language language;
        const char* text;
    };
    // Z0 in metres is told in centimetres and an amplitude in metres in millimetres, as whole
    // numbers. Feet and fathoms are told with three decimals. The limits differ by box, as Z0 and
    // Sa in fathoms show.
    const Case cases[] = {
        {PortField::Z0, HeightUnit::Metres, Language::French,
         "« Z0 » : La saisie dans ce champ doit être comprise entre 0 et 2999 cm !"},
        {PortField::Z0, HeightUnit::Fathoms, Language::English,
         "\"Z0\": The entry in this field must lie between 00.000 and 54.680 fathoms !"},
        {PortField::AmplitudeM2, HeightUnit::Metres, Language::English,
         "\"M2 amplitude\": The entry in this field must lie between 0 and 9999 mm !"},
        {PortField::AmplitudeM2, HeightUnit::Metres, Language::French,
         "« amplitude de M2 » : La saisie dans ce champ doit être comprise entre 0 et 9999 mm !"},
        {PortField::AmplitudeK1, HeightUnit::Feet, Language::French,
         "« amplitude de K1 » : La saisie dans ce champ doit être comprise entre 00.000 et 99.999 "
         "pieds !"},
        {PortField::AmplitudeSa, HeightUnit::Fathoms, Language::English,
         "\"Sa amplitude\": The entry in this field must lie between 00.000 and 27.340 fathoms !"},
    };
    for (const Case& c : cases) {
        PortMessageContext context;
        context.language = c.language;
        // rangedEntryOf is dereferenced, so each box listed here must have a ranged entry.
        const MessageRequest request = entryRangeMessage(context, entryFieldName(c.box, c.language),
                                                         *rangedEntryOf(c.box), c.unit);
        EXPECT_EQ(request.text, QString::fromUtf8(c.text));
    }
}

} // namespace
} // namespace zephrune
