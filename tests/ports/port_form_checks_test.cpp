// The port form's checks when the user leaves a box or a list, in both modes and both languages,
// through real focus moves on the form shown offscreen; and typing in its lists.
#include "data/app_state.h"
#include "data/port_save.h"
#include "ports/port_form.h"
#include "support/port_form_fixture.h"
#include "ui/scripted_services.h"
#include "ui/typing_limit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace zephrune {
namespace {

class PortFormChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        state.paths = DataPaths::under(dir.path());
        testing::writePortFormFixture(state);
        state.language = Language::English;
        state.preferences.activePortIndex =
            static_cast<std::int16_t>(findPortNamed(state.portList, "Brest"));
        ASSERT_TRUE(activateStoredPort(state).ok());
    }

    // The form shown and active, so that the focus moves as the user moves it. The edit form
    // opens on Brest, whose constituents outside the ten are warned of (answered OK); `port` is
    // then chosen in its port list.
    std::unique_ptr<PortForm> openShown(PortFormMode mode, const char* port = nullptr,
                                        PortFormActions actions = {}) {
        auto form = std::make_unique<PortForm>(state, scripted.services(), mode, actions);
        if (mode == PortFormMode::Edit) {
            scripted.messages.queue(MessageAnswer::Ok);
        }
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        if (port != nullptr) {
            QComboBox* list = combo(*form, 10);
            const int entry = list->findText(QString::fromLatin1(port));
            EXPECT_GE(entry, 0) << port;
            list->setCurrentIndex(entry);
            emit list->activated(entry);
        }
        scripted.messages.clear();
        return form;
    }
    static QWidget* control(const PortForm& form, const QString& name) {
        QWidget* w = form.findChild<QWidget*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    static QLineEdit* box(const PortForm& form, int n) {
        return form.findChild<QLineEdit*>(QStringLiteral("Text%1").arg(n));
    }
    static QComboBox* combo(const PortForm& form, int n) {
        return form.findChild<QComboBox*>(QStringLiteral("Combo%1").arg(n));
    }
    // Clicks a kind option as the user does.
    static void chooseKind(PortForm& form, int option) {
        QTest::mouseClick(form.findChild<QRadioButton*>(QStringLiteral("Option%1").arg(option)),
                          Qt::LeftButton);
    }
    // The user enters `name`, types `text` over what it holds, and moves to `next`; the check
    // due runs once the focus change is over.
    void typeAndLeave(PortForm& form, const QString& name, const QString& text,
                      const QString& next) {
        QWidget* from = control(form, name);
        from->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        if (auto* line = qobject_cast<QLineEdit*>(from)) {
            line->selectAll();
            QTest::keyClick(line, Qt::Key_Delete);
            QTest::keyClicks(line, text);
        } else if (auto* list = qobject_cast<QComboBox*>(from)) {
            list->lineEdit()->selectAll();
            QTest::keyClick(list->lineEdit(), Qt::Key_Delete);
            QTest::keyClicks(list->lineEdit(), text);
        }
        control(form, next)->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    QWidget* focused() const { return QApplication::focusWidget(); }

    QTemporaryDir dir;
    AppState state;
    ScriptedServices scripted;
};

struct LeaveCase {
    PortFormMode mode;
    const char* port; // edit form: the port chosen
    int kind;         // create form: the kind option clicked (1 main, 2 French, 3 foreign)
    HeightUnit unit;
    const char* control;
    const char* typed;
    const char* next;
    const char* english; // the message's end, "" when none is shown
};

// A slip in every kind of box and list, refused as the box is left with the message of its
// format, the mode's help topic and the focus back in the box, the text left as typed; sound
// values and unset boxes pass.
TEST_F(PortFormChecksTest, ASlipInAnyBoxIsRefusedAsTheBoxIsLeftInBothModes) {
    using M = PortFormMode;
    using U = HeightUnit;
    const LeaveCase cases[] = {
        // A main port's constants.
        {M::Create, nullptr, 1, U::Metres, "Text1", "1.5", "Text2", "must be a whole number !"},
        {M::Create, nullptr, 1, U::Metres, "Text7", "123", "Text8", ""},
        {M::Create, nullptr, 1, U::Feet, "Text7", "2.275", "Text8",
         "format ##.###, eg 02.275 or 00.122 !"},
        {M::Edit, "Brest", 0, U::Feet, "Text7", "2.275", "Text8",
         "format ##.###, eg 13.275 or 00.122 !"},
        {M::Edit, "Brest", 0, U::Metres, "Text17", "45.5", "Text18", "must be a whole number !"},
        {M::Edit, "Brest", 0, U::Metres, "Text17", "9999", "Text18", ""},
        // The foreign method's boxes.
        {M::Create, nullptr, 3, U::Metres, "Text22", "01", "Text23",
         "followed by a two-digit number, eg +01 or -11 !"},
        {M::Create, nullptr, 3, U::Metres, "Text23", "75", "Text25",
         "should not exceed 59 minutes !"},
        {M::Create, nullptr, 3, U::Metres, "Text23", "a", "Text25",
         "must be a two-digit number, eg 02 or 56 !"},
        {M::Create, nullptr, 3, U::Metres, "Text25", "0.00", "Text26",
         "The multiplier cannot be equal to zero !"},
        {M::Edit, "Le Conquet", 0, U::Metres, "Text29", "1", "Text43",
         "format #.##, eg 2.27 or 1.56 !"},
        {M::Edit, "Le Conquet", 0, U::Feet, "Text43", "0.12", "Text22",
         "followed by a number of the form #.##, eg +0.12 or -1.15 !"},
        {M::Edit, "Le Conquet", 0, U::Metres, "Text22", "+99", "Text23", ""},
        // The French method's boxes.
        {M::Create, nullptr, 2, U::Metres, "Text30", "+1", "Text31", ""},
        {M::Create, nullptr, 2, U::Metres, "Text34", "+12.5", "Text35",
         "followed by a number of the form #.##, eg +0.12 or -1.15 !"},
        {M::Edit, "Own Bay", 0, U::Metres, "Text39", "60", "Text36",
         "should not exceed 59 minutes !"},
        {M::Edit, "Own Bay", 0, U::Metres, "Text36", "-x", "Text37",
         "followed by a two-digit number, eg +01 or -11 !"},
        // The reference list and the names.
        {M::Create, nullptr, 3, U::Metres, "Combo1", "Nowhere", "Text22",
         "Please select the reference station !"},
        {M::Edit, "Le Conquet", 0, U::Metres, "Combo1", "Brist", "Text22",
         "Please select the reference station !"},
        {M::Edit, "Le Conquet", 0, U::Metres, "Text44", "  ", "Text22",
         "Please enter the new name of the station !"},
    };
    for (const LeaveCase& c : cases) {
        SCOPED_TRACE(std::string(c.port ? c.port : "new port") + ", " + c.control + " \"" +
                     c.typed + "\"");
        state.preferences.heightUnitFactor = heightUnitFactor(c.unit);
        const auto form = openShown(c.mode, c.port);
        if (c.kind != 0) {
            chooseKind(*form, c.kind);
        }
        scripted.messages.clear();
        typeAndLeave(*form, c.control, QString::fromUtf8(c.typed), c.next);
        const auto& shown = scripted.messages.requests();
        QWidget* left = control(*form, c.control);
        if (*c.english == '\0') {
            EXPECT_TRUE(shown.empty()) << shown.front().text.toStdString();
            EXPECT_TRUE(control(*form, c.next)->isAncestorOf(focused()) ||
                        focused() == control(*form, c.next));
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].text.endsWith(QString::fromUtf8(c.english)))
            << shown[0].text.toStdString();
        EXPECT_EQ(shown[0].title, "Zephrune");
        EXPECT_EQ(shown[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(shown[0].buttons, MessageButtons::Ok);
        EXPECT_EQ(shown[0].helpTopic,
                  c.mode == M::Edit ? PortForm::kEditHelpTopic : PortForm::kCreateHelpTopic);
        EXPECT_TRUE(focused() == left || left->isAncestorOf(focused()));
        if (auto* line = qobject_cast<QLineEdit*>(left); line && c.control[4] != '4') {
            EXPECT_EQ(line->text(), QString::fromUtf8(c.typed)); // left as typed
        }
    }
}

TEST_F(PortFormChecksTest, TheMessagesSpeakTheCurrentLanguage) {
    state.language = Language::French;
    const auto form = openShown(PortFormMode::Create);
    chooseKind(*form, 3);
    typeAndLeave(*form, "Text23", "75", "Text25");
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_EQ(scripted.messages.requests()[0].text,
              QString::fromUtf8("« minutes de pleine mer » : La saisie dans ce champ ne doit pas "
                                "excéder 59 minutes !"));
    typeAndLeave(*form, "Text23", "45", "Text25"); // mended: the box can be left
    EXPECT_EQ(scripted.messages.requests().size(), 1u);
    scripted.messages.clear();
    typeAndLeave(*form, "Combo1", "", "Text22");
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_EQ(scripted.messages.requests()[0].text,
              QString::fromUtf8("Veuillez sélectionner un port dans la liste !"));
    EXPECT_EQ(combo(*form, 1)->currentText(), "     "); // an empty list shows five blanks
    typeAndLeave(*form, "Combo1", "Brest", "Text22");
    EXPECT_EQ(scripted.messages.requests().size(), 1u);
    scripted.messages.clear();
    typeAndLeave(*form, "Text24", "", "Text22");
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_EQ(scripted.messages.requests()[0].title, QString::fromUtf8("Saisie incomplète !"));
    EXPECT_EQ(scripted.messages.requests()[0].text,
              QString::fromUtf8("La saisie dans ce champ est obligatoire ! "));
    EXPECT_TRUE(box(*form, 24)->text().trimmed().isEmpty());
    EXPECT_FALSE(box(*form, 24)->text().isEmpty());
}

// Never on the way to Cancel, Delete, the main-port option (for the reference list) or another
// window; never while the checks are off; and the focus given back starts no check of its own.
TEST_F(PortFormChecksTest, NoCheckOnTheWayOutOrToAnotherWindow) {
    const struct {
        PortFormMode mode;
        const char* port;
        int kind;
        const char* control;
        const char* next;
    } cases[] = {
        {PortFormMode::Create, nullptr, 3, "Text23", "Command2"},
        {PortFormMode::Create, nullptr, 3, "Combo1", "Option1"},
        {PortFormMode::Edit, "Le Conquet", 0, "Text23", "Command2"},
        {PortFormMode::Edit, "Le Conquet", 0, "Text23", "Command3"},
        {PortFormMode::Edit, "Le Conquet", 0, "Combo1", "Option5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " -> " + c.next);
        const auto form = openShown(c.mode, c.port);
        if (c.kind != 0) {
            chooseKind(*form, c.kind);
        }
        scripted.messages.clear();
        typeAndLeave(*form, c.control, "x", c.next);
        EXPECT_TRUE(scripted.messages.requests().empty());
        EXPECT_FALSE(form->fieldCheckPending());
    }
    // Another window takes the focus (a message box of the program): nothing is checked.
    const auto form = openShown(PortFormMode::Create);
    chooseKind(*form, 3);
    scripted.messages.clear();
    QLineEdit* minutes = box(*form, 23);
    minutes->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(minutes, "75");
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QApplication::processEvents();
    EXPECT_TRUE(scripted.messages.requests().empty());
    // Back in the form, a refusal puts the focus back without a check of the box it came from.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    minutes->setFocus(Qt::TabFocusReason);
    box(*form, 22)->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_EQ(focused(), minutes);
    EXPECT_FALSE(form->fieldCheckPending());
    // Cancelled: the checks are off.
    form->reject();
    EXPECT_TRUE(form->checkLeftControlNow(minutes, nullptr));
}

// Pressing Save with a slip in the box being left: the box's refusal only; the save does not run
// and the button is let go.
TEST_F(PortFormChecksTest, SaveWaitsForTheCheckOfTheBoxBeingLeft) {
    int saves = 0;
    PortFormActions actions;
    actions.save = [&saves](PortForm&) { ++saves; };
    const auto form = openShown(PortFormMode::Edit, "Le Conquet", actions);
    QLineEdit* hours = box(*form, 22);
    hours->setFocus(Qt::TabFocusReason);
    hours->selectAll();
    QTest::keyClicks(hours, "01");
    auto* save = form->findChild<QPushButton*>("Command1");
    ASSERT_TRUE(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(saves, 0);
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_TRUE(scripted.messages.requests()[0].text.contains("+01 or -11"));
    EXPECT_FALSE(save->isDown());
    EXPECT_EQ(focused(), hours);
    // Mended, the same press saves.
    hours->selectAll();
    QTest::keyClicks(hours, "-01");
    QTest::mouseClick(save, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(scripted.messages.requests().size(), 1u);
}

// Every box takes at most its typed length, as the form's drawing gives it (Z0 3 characters in
// metres and 6 in feet or fathoms, amplitudes 4 and 6, phases 4, hours 3, minutes 2, multipliers
// 4, height corrections 5; the name boxes none), in both modes: typing stops at the limit, a
// longer paste is refused whole, and a text the form itself puts into a box is kept whole however
// long, and can be shortened but not lengthened. "+012" typed in a subordinate port's hours box
// becomes "+01" (and is taken as 1 hour, never 12), "+0.123456" in a height box "+0.12".
TEST_F(PortFormChecksTest, EachBoxTakesItsTypedLengthOnly) {
    struct Limit {
        const char* box;
        int metres;
        int feet; // and fathoms
    };
    const Limit limits[] = {
        {"Text1", 3, 6},  {"Text2", 4, 6},  {"Text6", 4, 6},  {"Text11", 4, 6}, {"Text12", 4, 4},
        {"Text17", 4, 4}, {"Text21", 4, 4}, {"Text22", 3, 3}, {"Text23", 2, 2}, {"Text25", 4, 4},
        {"Text26", 5, 5}, {"Text27", 3, 3}, {"Text28", 2, 2}, {"Text29", 4, 4}, {"Text43", 5, 5},
        {"Text30", 3, 3}, {"Text31", 2, 2}, {"Text32", 3, 3}, {"Text33", 2, 2}, {"Text34", 5, 5},
        {"Text35", 5, 5}, {"Text36", 3, 3}, {"Text37", 2, 2}, {"Text38", 3, 3}, {"Text39", 2, 2},
        {"Text40", 5, 5}, {"Text41", 5, 5},
    };
    for (const HeightUnit unit : {HeightUnit::Metres, HeightUnit::Feet, HeightUnit::Fathoms}) {
        state.preferences.heightUnitFactor = heightUnitFactor(unit);
        for (const PortFormMode mode : {PortFormMode::Create, PortFormMode::Edit}) {
            const auto form = openShown(mode, mode == PortFormMode::Edit ? "Own Bay" : nullptr);
            for (const Limit& l : limits) {
                const int limit = unit == HeightUnit::Metres ? l.metres : l.feet;
                SCOPED_TRACE(std::string(l.box) + " unit " +
                             std::to_string(static_cast<int>(unit)) +
                             (mode == PortFormMode::Edit ? " edit" : " create"));
                QLineEdit* line = form->findChild<QLineEdit*>(QString::fromLatin1(l.box));
                ASSERT_NE(line, nullptr);
                EXPECT_EQ(typingLimit(line), limit);
                EXPECT_EQ(line->maxLength(), 32767) << "no cut of the program's texts";
                // The program's text, longer than the limit, is kept whole.
                const QString longer = QStringLiteral("+0.123456789").left(limit + 3);
                line->setText(longer);
                EXPECT_EQ(line->text(), longer);
                // Typing: stopped at the limit (once the box is emptied).
                line->setEnabled(true);
                line->setFocus(Qt::TabFocusReason);
                QTest::keyClick(line, Qt::Key_End);
                QTest::keyClick(line, Qt::Key_1);
                EXPECT_EQ(line->text(), longer) << "not lengthened";
                QTest::keyClick(line, Qt::Key_Backspace);
                EXPECT_EQ(line->text(), longer.chopped(1)) << "shortened";
                line->selectAll();
                QTest::keyClick(line, Qt::Key_Delete);
                QTest::keyClicks(line, QStringLiteral("1234567890"));
                EXPECT_EQ(line->text(), QStringLiteral("1234567890").left(limit));
                // A paste longer than the limit is refused whole; one that fits goes in.
                line->clear();
                line->insert(QStringLiteral("9876543210"));
                EXPECT_EQ(line->text(), QString());
                line->insert(QStringLiteral("9876543210").left(limit));
                EXPECT_EQ(line->text(), QStringLiteral("9876543210").left(limit));
            }
            for (const char* name : {"Text24", "Text44"}) {
                if (auto* line = form->findChild<QLineEdit*>(QString::fromLatin1(name));
                    line != nullptr && line->isVisible() && !line->isReadOnly()) {
                    EXPECT_EQ(typingLimit(line), 0) << name;
                }
            }
        }
    }

    // The two examples, typed as the user does: the box stops, and what is left passes.
    state.preferences.heightUnitFactor = heightUnitFactor(HeightUnit::Metres);
    const auto form = openShown(PortFormMode::Edit, "Le Conquet");
    typeAndLeave(*form, "Text22", "+012", "Text23");
    EXPECT_EQ(box(*form, 22)->text(), "+01");
    typeAndLeave(*form, "Text26", "+0.123456", "Text22");
    EXPECT_EQ(box(*form, 26)->text(), "+0.12");
    EXPECT_TRUE(scripted.messages.requests().empty());
    EXPECT_FLOAT_EQ(form->workRecord().port.foreign.hwTimeMinutes,
                    60.0f + box(*form, 23)->text().toFloat());
    EXPECT_FLOAT_EQ(form->workRecord().port.foreign.hwHeightOffset, 0.12f);
}

// Typing chooses, as users expect of a list: digits in the position lists, a whole name in the
// reference list (case ignored), which then shows the reference's constants.
TEST_F(PortFormChecksTest, TypingChoosesInThePositionAndReferenceLists) {
    const auto form = openShown(PortFormMode::Create);
    chooseKind(*form, 3);
    QComboBox* degrees = combo(*form, 2);
    degrees->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(degrees, "48");
    EXPECT_EQ(degrees->currentIndex(), 48);
    QComboBox* minutes = combo(*form, 7);
    minutes->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(minutes, "23");
    EXPECT_EQ(minutes->currentIndex(), 23);
    QComboBox* longitude = combo(*form, 8);
    longitude->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(longitude, "4");
    combo(*form, 3)->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(combo(*form, 3), "N");
    EXPECT_EQ(longitude->currentIndex(), 4);
    EXPECT_FLOAT_EQ(form->workRecord().port.latitude, 48.0f + 23.0f / 60.0f);

    // The user clicks into the list, which shows its unset mark, and types the name over it.
    scripted.messages.clear();
    QComboBox* reference = combo(*form, 1);
    QLineEdit* typed = reference->lineEdit();
    ASSERT_TRUE(typed->text().contains("--"));
    QTest::mouseClick(typed, Qt::LeftButton, {}, typed->rect().center());
    QApplication::processEvents();
    QTest::keyClicks(typed, "brest");
    box(*form, 22)->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(scripted.messages.requests().empty());
    ASSERT_GE(reference->currentIndex(), 0);
    EXPECT_EQ(reference->currentText(), "Brest");
    EXPECT_EQ(form->chosenReferenceName(), "Brest");
    EXPECT_EQ(box(*form, 1)->text(), "350"); // Brest's Z0, shown greyed
}

} // namespace
} // namespace zephrune
