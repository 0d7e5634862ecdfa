// The port form's controls (support/port_form_fixture.h): which control the focus goes to decides
// whether Cancel and Escape check the form, a change of the constants' zone asks first, the
// constituent list is written and copied, a position picked on the chart fills a new port's lists,
// the fields take the day and night colours and follow their rules, and a box left out of range
// tells its range.
#include "ports/port_form_window_fixture.h"

namespace zephrune {
namespace {

// The form shown and active, so that the focus moves as the user moves it.
void showActive(PortForm& form) {
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

QWidget* control(const PortForm& form, const char* name) {
    return form.findChild<QWidget*>(QString::fromLatin1(name));
}

TEST_F(PortFormTest, TheCancelRuleIsDecidedFromTheControlReceivingTheFocus) {
    struct Move {
        PortFormMode mode;
        const char* from;
        const char* to;
        bool checkDue;
    };
    const Move moves[] = {
        {PortFormMode::Create, "Text2", "Text3", true},
        {PortFormMode::Create, "Text2", "Command2", false}, // Cancel
        {PortFormMode::Create, "Text22", "Command1", true},
        {PortFormMode::Create, "Combo1", "Option1", false}, // a main port needs no reference
        {PortFormMode::Create, "Combo1", "Text1", true},
        {PortFormMode::Edit, "Text7", "Command3", false}, // Delete
        {PortFormMode::Edit, "Text7", "Command2", false},
        {PortFormMode::Edit, "Text44", "Option4", false}, // the lists are refilled
        {PortFormMode::Edit, "Combo10", "Option5", false},
        {PortFormMode::Edit, "Text7", "Option4", true},
        {PortFormMode::Edit, "Text44", "Text1", true},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(std::string(move.from) + " -> " + move.to);
        const auto form = open(move.mode);
        if (move.mode == PortFormMode::Edit) {
            // Brest has constituents outside the ten: the simplified method's warning is
            // answered OK.
            scripted.messages.queue(MessageAnswer::Ok);
        }
        showActive(*form);
        // Every control takes the focus here, whatever its kind was given.
        for (QWidget* w : {control(*form, move.from), control(*form, move.to)}) {
            w->setEnabled(true);
            w->setVisible(true);
        }
        control(*form, move.from)->setFocus(Qt::TabFocusReason);
        QSignalSpy due(form.get(), &PortForm::fieldCheckDue);
        control(*form, move.to)->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget() != nullptr &&
                      form->isAncestorOf(QApplication::focusWidget()),
                  true);
        EXPECT_EQ(due.count(), move.checkDue ? 1 : 0);
        if (move.checkDue && due.count() == 1) {
            EXPECT_EQ(due.at(0).at(0).value<QWidget*>(), control(*form, move.from));
        }
    }
}

TEST_F(PortFormTest, APressOnCancelClosesWithoutACheckAndFocusElsewhereStartsNone) {
    const auto form = open(PortFormMode::Create);
    showActive(*form);
    QSignalSpy due(form.get(), &PortForm::fieldCheckDue);
    field(*form, 2)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(form->focusedControlName(), "Text2");
    // The name box records nothing; the list of kinds does.
    field(*form, 24)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(form->focusedControlName(), "Text2");
    field(*form, 2)->setFocus(Qt::TabFocusReason);
    due.clear();
    // A window of its own (a check's message box) takes the focus: no check starts.
    QWidget box;
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    EXPECT_EQ(due.count(), 0);
    showActive(*form);
    field(*form, 2)->setFocus(Qt::TabFocusReason);
    due.clear();
    QTest::mouseClick(form->findChild<QPushButton*>("Command2"), Qt::LeftButton);
    EXPECT_EQ(due.count(), 0);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->outcome(), PortFormOutcome::Cancelled);
    EXPECT_FALSE(form->fieldChecksActive());
}

TEST_F(PortFormTest, EscapeCancelsFromTheFieldsButNotFromTheNewPortsReferenceList) {
    struct Case {
        PortFormMode mode;
        const char* control;
        bool cancels;
    };
    const Case cases[] = {
        {PortFormMode::Create, "Text7", true},   {PortFormMode::Create, "Combo5", true},
        {PortFormMode::Create, "Option1", true}, {PortFormMode::Create, "Combo1", false},
        {PortFormMode::Edit, "Combo1", true},    {PortFormMode::Edit, "Text44", true},
        {PortFormMode::Edit, "Command2", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        const auto form = open(c.mode);
        if (c.mode == PortFormMode::Edit) {
            scripted.messages.queue(MessageAnswer::Ok); // the warning of Brest's extra waves
        }
        showActive(*form);
        QWidget* target = control(*form, c.control);
        target->setEnabled(true);
        target->setVisible(true);
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape, Qt::ShiftModifier);
        EXPECT_EQ(form->isVisible(), !c.cancels);
        EXPECT_EQ(form->outcome(), PortFormOutcome::Cancelled);
    }
}

TEST_F(PortFormTest, ChangingTheConstantsZoneWithPhasesGivenAsksFirst) {
    const auto form = open(PortFormMode::Edit); // Brest: phases given, zone 0 (entry 52)
    QComboBox* zone = combo(*form, 6);
    const auto choose = [zone](int entry) {
        zone->setCurrentIndex(entry);
        emit zone->activated(entry);
    };
    scripted.messages.queue(MessageAnswer::Cancel);
    choose(48);
    ASSERT_EQ(scripted.messages.requests().size(), 1u);
    EXPECT_EQ(scripted.messages.requests()[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(scripted.messages.requests()[0].helpTopic, PortForm::kEditHelpTopic);
    EXPECT_TRUE(scripted.messages.requests()[0].text.startsWith("The phases of the harmonic"));
    EXPECT_EQ(zone->currentIndex(), 52);
    EXPECT_EQ(form->workRecord().port.constituentZone, 0.0f);
    scripted.messages.queue(MessageAnswer::Ok);
    choose(48);
    EXPECT_EQ(scripted.messages.requests().size(), 2u);
    EXPECT_EQ(form->workRecord().port.constituentZone, 1.0f);
    EXPECT_EQ(combo(*form, 5)->currentIndex(), 48); // the standard time follows a main port's
    // A new port has no phase yet: nothing is asked.
    const auto created = open(PortFormMode::Create);
    combo(*created, 6)->setCurrentIndex(40);
    emit combo(*created, 6)->activated(40);
    EXPECT_EQ(scripted.messages.requests().size(), 2u);
    EXPECT_EQ(created->workRecord().port.constituentZone, 3.0f);
}

} // namespace
} // namespace zephrune

namespace zephrune {
namespace {

TEST_F(PortFormTest, TheConstituentListIsWrittenWithBoldLabelsAndCopiedToTheClipboard) {
    state.predictionMethod = PredictionMethod::Extended;
    for (bool rich : {true, false}) {
        SCOPED_TRACE(rich);
        state.preferences.exportAsRichText = rich;
        scripted.clipboard.clear();
        const auto form = open(PortFormMode::Edit);
        QPlainTextEdit* list = form->constituentList();
        EXPECT_EQ(list->textCursor().position(), 12);
        EXPECT_FALSE(form->constituentListFilling());
        EXPECT_TRUE(form->constituentListUnchanged());
        QTextCursor label(list->document()->findBlockByNumber(3));
        label.setPosition(label.position() + 2);
        EXPECT_EQ(label.charFormat().fontWeight(), QFont::Bold);
        QTextCursor value(list->document()->findBlockByNumber(3));
        value.setPosition(value.position() + 13);
        EXPECT_NE(value.charFormat().fontWeight(), QFont::Bold);
        const ClipboardTexts* copied = scripted.clipboard.lastTexts();
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(copied->plain, list->toPlainText());
        EXPECT_EQ(copied->rtf.isEmpty(), !rich);
        if (rich) {
            EXPECT_TRUE(copied->rtf.contains("\\b"));
        }
    }
}

TEST_F(PortFormTest, APositionPickedOnTheChartFillsTheListsOfANewPort) {
    struct Case {
        float latitude;
        float longitudeWest;
        PositionIndexes latitudeLists;
        PositionIndexes longitudeLists;
    };
    const Case cases[] = {
        {61.002f / 60.0f, 200.0f, {1, 1, 0}, {160, 0, 1}},  // 200 W is 160 E
        {-17.0f / 60.0f, -200.0f, {0, 17, 1}, {160, 0, 0}}, // -200 W is 160 W
        {45.5f, 180.0f, {45, 30, 0}, {180, 0, 0}},
        {45.5f, -180.0f, {45, 30, 0}, {180, 0, 0}},
        {10.0f, 350.0f, {10, 0, 0}, {10, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.longitudeWest);
        const auto form = open(PortFormMode::Map);
        form->setPickedPosition(c.latitude, c.longitudeWest);
        EXPECT_EQ(form->windowTitle(),
                  programWindowTitle(QStringLiteral("Importing an FES 2004 Solution")));
        EXPECT_EQ(form->helpKey()->topic(), PortForm::kMapHelpTopic);
        EXPECT_EQ((PositionIndexes{combo(*form, 2)->currentIndex(), combo(*form, 7)->currentIndex(),
                                   combo(*form, 3)->currentIndex()}),
                  c.latitudeLists);
        EXPECT_EQ((PositionIndexes{combo(*form, 8)->currentIndex(), combo(*form, 9)->currentIndex(),
                                   combo(*form, 4)->currentIndex()}),
                  c.longitudeLists);
    }
}

TEST_F(PortFormTest, OpenAndClosedFieldsTakeTheDayAndNightColours) {
    for (float scheme : {0.0f, 1.0f}) {
        SCOPED_TRACE(scheme);
        ApplyColourScheme(state.colours, scheme);
        const auto form = open(PortFormMode::Create);
        EXPECT_EQ(form->palette().color(QPalette::Window),
                  toQColor(state.colours[ColourEntry::WindowBackground]));
        EXPECT_EQ(field(*form, 7)->palette().color(QPalette::Base),
                  toQColor(state.colours[ColourEntry::FieldBackground]));
        EXPECT_EQ(field(*form, 22)->palette().color(QPalette::Base),
                  toQColor(state.colours[ColourEntry::WindowBackground]));
        EXPECT_EQ(field(*form, 22)->palette().color(QPalette::Text),
                  toQColor(state.colours[ColourEntry::Text]));
    }
    EXPECT_EQ(toQColor(state.colours[ColourEntry::WindowBackground]),
              QColor(200, 0, 0)); // the night window colour
}

// The form's controls follow the widget-free field rules in every kind, both forms and both
// methods, and the typed view reaches each field's own control.
TEST_F(PortFormTest, TheControlsFollowTheFieldRulesAndTheViewReachesThem) {
    for (const PredictionMethod method :
         {PredictionMethod::Simplified, PredictionMethod::Extended}) {
        state.predictionMethod = method;
        for (const PortFormMode mode : {PortFormMode::Create, PortFormMode::Edit}) {
            for (const char* port : {"Brest", "Own Bay", "Wx Harbour"}) {
                SCOPED_TRACE(::testing::Message() << static_cast<int>(method) << " "
                                                  << static_cast<int>(mode) << " " << port);
                state.readOnlyDatabasesUnlocked = true;
                const auto form = open(mode);
                if (mode == PortFormMode::Edit) {
                    choosePort(*form, QString::fromLatin1(port));
                } else if (std::string_view(port) != "Brest") {
                    option(*form, std::string_view(port) == "Own Bay" ? 2 : 3)->click();
                }
                const PortFieldStates states = form->fieldStates();
                for (const PortFieldInfo& info : portFields()) {
                    QWidget* control = form->fieldControl(info.field);
                    if (control == nullptr || info.field == PortField::ConstituentList) {
                        continue;
                    }
                    EXPECT_EQ(control->objectName().toStdString(), info.control);
                    EXPECT_EQ(control->isEnabled(), states.isOpen(info.field)) << info.control;
                }
                EXPECT_EQ(!form->findChild<QWidget*>("Frame7")->isHidden(),
                          states.constituentListShown);
                EXPECT_EQ(!combo(*form, 1)->isHidden(), states.referenceShown);
                // The view: texts as shown, the focus by field.
                EXPECT_EQ(form->fieldText(PortField::Z0), text(*form, 1));
                EXPECT_EQ(form->listChosen(PortField::LatitudeDegrees),
                          combo(*form, 2)->currentIndex() >= 0);
                EXPECT_EQ(form->fieldControl(mode == PortFormMode::Edit
                                                 ? PortField::NewPortName
                                                 : PortField::EditedPortName),
                          nullptr);
            }
        }
    }
}

// The edit form keeps the port as it read it when it was chosen; the create form has none.
TEST_F(PortFormTest, TheEditFormKeepsThePortAsReadWhenChosen) {
    const auto created = open(PortFormMode::Create);
    EXPECT_FALSE(created->portAsRead());
    const auto form = open(PortFormMode::Edit);
    choosePort(*form, QStringLiteral("Own Main"));
    const auto read = LoadEditedPort(state.paths.portsFolder,
                                     state.portList.at(findPortNamed(state.portList, "Own Main")));
    ASSERT_TRUE(read.ok());
    ASSERT_TRUE(form->portAsRead());
    EXPECT_EQ(*form->portAsRead(), *read);
    // Typing changes the work record, never the port as read.
    QLineEdit* m2 = field(*form, 7);
    m2->setText(QStringLiteral("1234"));
    emit m2->textEdited(m2->text());
    EXPECT_NE(form->workRecord(), *form->portAsRead());
    EXPECT_EQ(*form->portAsRead(), *read);
    choosePort(*form, QStringLiteral("Brest"));
    EXPECT_EQ(form->portAsRead()->port.name, "Brest");
}

// Leaving a Z0 or amplitude box whose value is past its range (the overflow marks ">30m" and
// ">10m" among them) tells the range in the unit shown, in both languages, as the save does, and
// gives the focus back to the box.
TEST_F(PortFormTest, LeavingABoxOutOfRangeTellsTheRange) {
    ASSERT_TRUE(DeletePort(state.paths.portsFolder,
                           state.portList.at(findPortNamed(state.portList, "Own Main")))
                    .ok());
    ASSERT_TRUE(WritePortRecords(state.paths.portsFolder, PortRecordKind::Main,
                                 testing::fixtureMainPort("Own Main", PortDatabaseId::Own, 4000,
                                                          10000, 123.6f, 2, 1))
                    .ok());
    ASSERT_TRUE(reloadPortList(state).ok());
    struct Case {
        Language language;
        const char* from;
        const char* to;
        const char* shown;
        const char* told;
    };
    const Case cases[] = {
        {Language::English, "Text1", "Text2", ">30m",
         "\"Z0\": The entry in this field must lie between 0 and 2999 cm !"},
        {Language::French, "Text1", "Text2", ">30m",
         "« Z0 » : La saisie dans ce champ doit être comprise entre 0 et 2999 cm !"},
        {Language::English, "Text7", "Text8", ">10m",
         "\"M2 amplitude\": The entry in this field must lie between 0 and 9999 mm !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        state.language = c.language;
        // Brest, the active port, has constituents outside the ten: the simplified method's
        // warning is answered OK.
        scripted.messages.queue(MessageAnswer::Ok);
        const auto form = open(PortFormMode::Edit);
        choosePort(*form, QStringLiteral("Own Main"));
        showActive(*form);
        scripted.messages.clear();
        ASSERT_EQ(field(*form, QString::fromLatin1(c.from).mid(4).toInt())->text(),
                  QString::fromUtf8(c.shown));
        control(*form, c.from)->setFocus(Qt::TabFocusReason);
        control(*form, c.to)->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !scripted.messages.requests().empty(); }));
        EXPECT_EQ(scripted.messages.requests().back().text, QString::fromUtf8(c.told));
        EXPECT_TRUE(QTest::qWaitFor(
            [&form, &c] { return QApplication::focusWidget() == control(*form, c.from); }));
    }
}

} // namespace
} // namespace zephrune
