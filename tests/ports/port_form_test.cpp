// The port form on a small database of every kind of port in every database (support/
// port_form_fixture.h): what each opening shows in each unit and language, the kinds and their
// stages, the user's typing into the form's own copy, and the commands that open it.
// Focus, Cancel and Escape, the constituent list, a position picked on the chart, the colours and
// the field rules: port_form_controls_test.cpp.
#include "ports/port_form_window_fixture.h"

namespace zephrune {
namespace {

// Runs each of the six language and unit pairs on a fresh Create form, so a value left by one pass
// cannot hide a fault in the next.
TEST_F(PortFormTest, ANewPortStartsEmptyInEveryUnitAndLanguage) {
    for (Language language : {Language::French, Language::English}) {
        for (HeightUnit unit : {HeightUnit::Metres, HeightUnit::Feet, HeightUnit::Fathoms}) {
            // Folds the pair into one number, language times ten plus unit, so a failure names the
            // pass that produced it.
            SCOPED_TRACE(static_cast<int>(language) * 10 + static_cast<int>(unit));
            state.language = language;
            setUnit(unit);
            // The form is built after language and unit are set, so it must show them from its
            // first paint.
            const auto form = open(PortFormMode::Create);
            const bool fr = language == Language::French;
            EXPECT_EQ(form->windowTitle(),
                      programWindowTitle(fr ? QStringLiteral("Saisie d'un nouveau port")
                                            : QStringLiteral("Creation of a New Station")));
            EXPECT_EQ(text(*form, 24), fr ? "Nouveau port" : "New Station");
            EXPECT_TRUE(option(*form, 1)->isChecked());
            // Text1 to Text41 all hold the "--" placeholder except Text24, which carries the name
            // checked just above; Text43 lies outside the loop's range and is checked on its own.
            for (int n = 1; n <= 41; ++n) {
                if (n != 24) {
                    EXPECT_EQ(text(*form, n), "--") << n;
                }
            }
            EXPECT_EQ(text(*form, 43), "--");
            // Table fields open for a main port; the corrections closed.
            EXPECT_TRUE(field(*form, 7)->isEnabled());
            EXPECT_FALSE(field(*form, 22)->isEnabled());
            EXPECT_FALSE(field(*form, 30)->isEnabled());
            EXPECT_FALSE(combo(*form, 1)->isVisible() && combo(*form, 1)->isEnabled());
            // Index -1 means no entry is chosen, so each list shows its placeholder rather than a
            // first item.
            for (int n : {2, 3, 4, 5, 6, 7, 8, 9, 11}) {
                EXPECT_EQ(combo(*form, n)->currentIndex(), -1) << n;
            }
            // The placeholder pads "--" with fourteen spaces on each side.
            EXPECT_EQ(combo(*form, 5)->placeholderText(),
                      QString(14, ' ') + "--" + QString(14, ' '));
            QComboBox* reliability = combo(*form, 11);
            ASSERT_EQ(reliability->count(), 6);
            EXPECT_EQ(reliability->itemText(0), fr ? "      N.C." : "      N.A.");
            EXPECT_EQ(reliability->itemText(5), "FES 2004");
            EXPECT_EQ(combo(*form, 5)->count(), 105);
            // Entry 52 is zero and entry 53 is a quarter hour on the negative side, so
            // neighbouring entries differ by fifteen minutes.
            EXPECT_EQ(combo(*form, 6)->itemText(52), fr ? "+00 Heures 00 Min" : "+00 Hours 00 Min");
            EXPECT_EQ(combo(*form, 6)->itemText(53),
                      fr ? "- 00 Heures 15 Min" : "- 00 Hours 15 Min");
            EXPECT_EQ(combo(*form, 2)->count(), 91);
            EXPECT_EQ(combo(*form, 8)->itemText(180), QString::fromUtf8(" 180\xC2\xB0"));
            EXPECT_EQ(combo(*form, 9)->itemText(5), "   5'");
            EXPECT_EQ(combo(*form, 4)->itemText(0), "W");
            // Only these unit labels change between passes; Label14 and Label53 each follow the
            // height unit.
            const char* z0Unit = unit == HeightUnit::Metres ? "(cm)"
                                 : unit == HeightUnit::Feet ? "(feet)"
                                                            : "(fath)";
            EXPECT_EQ(form->findChild<QLabel*>("Label14")->text(), z0Unit);
            EXPECT_EQ(form->findChild<QLabel*>("Label53")->text(),
                      unit == HeightUnit::Metres ? "m.cm"
                      : unit == HeightUnit::Feet ? "feet"
                                                 : "fath");
            EXPECT_EQ(form->helpKey()->topic(), PortForm::kCreateHelpTopic);
        }
    }
}

// Edit opens on the active port, Brest, set up by the fixture, and shows its stored values
// converted into each unit.
TEST_F(PortFormTest, EditingShowsTheActivePortInEveryUnit) {
    struct Case {
        HeightUnit unit;
        const char* z0;
        const char* m2; // 2050 mm
        const char* sa; // 30 mm
    };
    // 350 cm = 11.4829 ft = 1.91382 fath; 2050 mm = 6.72572 ft = 1.12095 fath; 30 mm = 0.09843 ft.
    const Case cases[] = {{HeightUnit::Metres, "350", "2050", "30"},
                          {HeightUnit::Feet, "11.483", "06.726", "00.098"},
                          {HeightUnit::Fathoms, "01.914", "01.121", "00.016"}};
    // In feet and fathoms each value is padded to two integer digits with three decimals, as
    // "06.726"; in metres the same values show as whole numbers.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.unit));
        setUnit(c.unit);
        const auto form = open(PortFormMode::Edit);
        EXPECT_EQ(form->windowTitle(), programWindowTitle(QStringLiteral("Edition of Brest")));
        EXPECT_EQ(combo(*form, 10)->currentText().trimmed(), "Brest");
        EXPECT_EQ(text(*form, 44), "Brest");
        EXPECT_TRUE(option(*form, 1)->isChecked());
        EXPECT_EQ(text(*form, 1), c.z0);
        EXPECT_EQ(text(*form, 7), c.m2);
        EXPECT_EQ(text(*form, 2), c.sa);
        EXPECT_EQ(text(*form, 17), "124"); // M2 phase 123.6
        EXPECT_EQ(text(*form, 12), "280");
        // Zero shows as "0" in metres but as "00.000" in the other units, in the same two-digit,
        // three-decimal layout.
        EXPECT_EQ(text(*form, 3), c.unit == HeightUnit::Metres ? "0" : "00.000");
        // A main port's corrections show the neutral values.
        EXPECT_EQ(text(*form, 22), "+00");
        EXPECT_EQ(text(*form, 25), "1.00");
        EXPECT_EQ(text(*form, 26), "+0.00");
        // Entry 52 is the zero zone in both zone lists.
        EXPECT_EQ(combo(*form, 6)->currentIndex(), 52);
        EXPECT_EQ(combo(*form, 5)->currentIndex(), 52);
        EXPECT_EQ(combo(*form, 11)->currentIndex(), 1); // reliability 0, "+++"
        // 48.383 N = 48 deg 23 min; 4.495 W = 4 deg 30 min (29.7 rounded).
        EXPECT_EQ(combo(*form, 2)->currentIndex(), 48);
        EXPECT_EQ(combo(*form, 7)->currentIndex(), 23);
        EXPECT_EQ(combo(*form, 3)->currentText(), "N");
        EXPECT_EQ(combo(*form, 8)->currentIndex(), 4);
        EXPECT_EQ(combo(*form, 9)->currentIndex(), 30);
        EXPECT_EQ(combo(*form, 4)->currentText(), "W");
        EXPECT_EQ(form->workRecord().port.name, "Brest");
        EXPECT_EQ(form->helpKey()->topic(), PortForm::kEditHelpTopic);
    }
}

// With the read-only databases unlocked, one edit form is switched through ports of several kinds
// and databases; afterwards the application's active port and its index must be as before, and no
// message must have been raised.
TEST_F(PortFormTest, EveryPortOfEveryDatabaseOpensWithoutTouchingTheActivePort) {
    state.readOnlyDatabasesUnlocked = true;
    const PortData activeBefore = state.activePort.port;
    const int indexBefore = state.activePortIndex();
    struct Case {
        const char* port;
        int optionChecked;
        std::vector<std::pair<int, const char*>> texts;
        int reliabilityEntry;
    };
    const Case cases[] = {
        {"Wx Main", 1, {{1, ">30m"}, {7, ">10m"}, {17, "10"}}, 2},
        // Its main port "Own Main" lies in the user's database, not in the Wxtide32 one.
        {"Wx Harbour",
         3,
         {{1, "150"},
          {7, "1000"},
          {17, "-20"},
          {22, "-01"},
          {23, "15"},
          {25, "0.85"},
          {26, "-0.50"},
          {27, "+00"},
          {28, "30"},
          {29, "1.20"},
          {43, "+0.10"},
          {30, "+00"},
          {31, "00"},
          {34, "+0.00"}},
         3},
        {"Own Bay",
         2,
         {{1, "350"},
          {30, "+01"},
          {31, "30"},
          {32, "-00"},
          {33, "30"},
          {34, "+0.30"},
          {35, "-0.20"},
          {38, "+00"},
          {39, "15"},
          {36, "-01"},
          {37, "00"},
          {41, "+0.10"},
          {40, "+0.00"},
          {22, "+00"},
          {25, "1.00"}},
         1},
        {"Fourth Main", 1, {{1, "250"}, {7, "305"}, {17, "200"}}, 5},
        {"Le Conquet", 3, {{1, "350"}, {22, "-01"}}, 1},
    };
    // One form serves all cases, so each choice must replace every value shown for the previous
    // port.
    const auto form = open(PortFormMode::Edit);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        choosePort(*form, c.port);
        EXPECT_EQ(form->windowTitle(), programWindowTitle(QStringLiteral("Edition of ") + c.port));
        // Exactly one of options 1 to 3 marks the port's kind; option 4 belongs to a separate
        // group.
        for (int n : {1, 2, 3}) {
            EXPECT_EQ(option(*form, n)->isChecked(), n == c.optionChecked) << "Option" << n;
        }
        EXPECT_TRUE(option(*form, 4)->isChecked()); // the filter keeps its own choice
        for (const auto& [n, expected] : c.texts) {
            EXPECT_EQ(text(*form, n), expected) << "Text" << n;
        }
        EXPECT_EQ(combo(*form, 11)->currentIndex(), c.reliabilityEntry);
        // Every case that is not a main port is checked against one and the same position.
        if (c.optionChecked != 1) {
            // The reference list names the main port; the table is the main port's, closed.
            EXPECT_FALSE(combo(*form, 1)->isHidden());
            EXPECT_FALSE(field(*form, 1)->isEnabled());
            // -12.5 S, -3.25 E.
            EXPECT_EQ(combo(*form, 2)->currentIndex(), 12);
            EXPECT_EQ(combo(*form, 7)->currentIndex(), 30);
            EXPECT_EQ(combo(*form, 3)->currentText(), "S");
            EXPECT_EQ(combo(*form, 4)->currentText(), "E");
        }
    }
    // Compares the whole port record, not only the name, so any write through the form into the
    // shared state would show here.
    EXPECT_EQ(state.activePort.port, activeBefore);
    EXPECT_EQ(state.activePortIndex(), indexBefore);
    // An empty request list shows that no message box was asked for while the ports were switched.
    EXPECT_TRUE(scripted.messages.requests().empty());
}

TEST_F(PortFormTest, KindsAndTheirStages) {
    const auto form = open(PortFormMode::Create);
    // The user picks the foreign kind: its fields open, the table closes, the reference list
    // shows, and no reference is chosen yet.
    option(*form, 3)->click();
    EXPECT_TRUE(field(*form, 22)->isEnabled());
    EXPECT_FALSE(field(*form, 30)->isEnabled());
    EXPECT_FALSE(field(*form, 7)->isEnabled());
    EXPECT_TRUE(combo(*form, 1)->isEnabled());
    // With no reference chosen, the list shows "--" padded by sixty spaces on each side.
    EXPECT_EQ(combo(*form, 1)->currentText(), QString(60, ' ') + "--" + QString(60, ' '));
    EXPECT_EQ(text(*form, 1), "--");
    EXPECT_EQ(text(*form, 30), "+00"); // the French set, neutral
    // Choosing "Wx Harbour" shows its main port's constants, read from the user's database.
    QComboBox* reference = combo(*form, 1);
    const int entry = reference->findText("Wx Harbour", Qt::MatchStartsWith);
    reference->setCurrentIndex(entry);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test emits it itself to run the form's handler.
    emit reference->activated(entry);
    EXPECT_EQ(text(*form, 1), "150");
    // The reliability and zone lists follow the chosen reference; zone entry 48 lies four
    // quarter-hour steps from the zero entry 52, which is one hour.
    EXPECT_EQ(combo(*form, 11)->currentIndex(), 3);
    EXPECT_EQ(combo(*form, 6)->currentIndex(), 48); // zone +1 h
    // Back to the main kind: the corrections show their neutral values, closed.
    option(*form, 1)->click();
    // Each correction field, of both the foreign and the French sets, must be neutral and
    // disabled.
    for (const auto& [n, expected] : std::vector<std::pair<int, const char*>>{{22, "+00"},
                                                                              {23, "00"},
                                                                              {25, "1.00"},
                                                                              {26, "+0.00"},
                                                                              {29, "1.00"},
                                                                              {43, "+0.00"},
                                                                              {30, "+00"},
                                                                              {31, "00"},
                                                                              {34, "+0.00"},
                                                                              {41, "+0.00"}}) {
        EXPECT_EQ(text(*form, n), expected) << n;
        EXPECT_FALSE(field(*form, n)->isEnabled()) << n;
    }
    EXPECT_TRUE(field(*form, 7)->isEnabled());
    EXPECT_TRUE(combo(*form, 1)->isHidden());
    // A kind chosen by code changes the field states only.
    form->chooseKind(PortRecordKind::FrenchSubordinate, false);
    EXPECT_TRUE(field(*form, 30)->isEnabled());
    EXPECT_EQ(text(*form, 30), "+00");
}

// In feet, typed heights are converted back to the stored units: 1 ft is 304.8 mm for an amplitude
// and 30.48 cm for the mean level.
TEST_F(PortFormTest, TypingGoesIntoTheFormsOwnCopyInStorageUnits) {
    setUnit(HeightUnit::Feet);
    const PortData activeBefore = state.activePort.port;
    const auto form = open(PortFormMode::Create);
    QLineEdit* sa = field(*form, 2);
    // Select-all followed by typing replaces the whole text through key events, which emit
    // textEdited just as a user's edit would.
    sa->selectAll();
    QTest::keyClicks(sa, "01.000");
    EXPECT_NEAR(form->workRecord().port.tenTable.amplitudes[0], 304.8, 1e-3);
    // The same amplitude is written both to the table and to the first constituent pair.
    EXPECT_NEAR(form->workRecord().port.constituents.pairs[0].amplitude, 304.8, 1e-3);
    QLineEdit* z0 = field(*form, 1);
    z0->selectAll();
    QTest::keyClicks(z0, "01.000");
    EXPECT_NEAR(form->workRecord().port.tenTable.meanLevel, 30.48, 1e-4);
    // Text written by the form is not the user's: the copy keeps its value.
    field(*form, 3)->setText("05.000");
    EXPECT_TRUE(isUnsetEntry(form->workRecord().port.tenTable.amplitudes[3]));
    // Time signs: "-00" and "30" is half an hour early.
    option(*form, 3)->click();
    for (const auto& [n, typed] :
         std::vector<std::pair<int, const char*>>{{22, "-00"}, {23, "30"}, {25, "0.85"}}) {
        field(*form, n)->selectAll();
        QTest::keyClicks(field(*form, n), typed);
    }
    // The hour's sign applies to the minutes as well: "-00" with "30" gives -30, just as "-01"
    // with "15" gives -75 in the collection test.
    EXPECT_EQ(form->workRecord().port.foreign.hwTimeMinutes, -30);
    EXPECT_FLOAT_EQ(form->workRecord().port.foreign.hwHeightRatio, 0.85f);
    EXPECT_EQ(state.activePort.port, activeBefore);
}

// A zone typed as a mariner writes it ("-03", "-3") in the form's zone lists chooses that zone,
// in either language.
TEST_F(PortFormTest, AZoneTypedAsWrittenChoosesItInTheZoneLists) {
    for (const Language language : {Language::French, Language::English}) {
        SCOPED_TRACE(static_cast<int>(language));
        state.language = language;
        const auto form = open(PortFormMode::Create);
        // The window must be shown and exposed so the lists can take keyboard focus before keys
        // are sent to them.
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        combo(*form, 5)->setFocus();
        // Keys typed into the zone list are matched against its entries, so "-03" lands on the
        // minus three hours entry.
        QTest::keyClicks(combo(*form, 5), "-03");
        EXPECT_EQ(combo(*form, 5)->currentText(),
                  language == Language::French ? "- 03 Heures 00 Min" : "- 03 Hours 00 Min");
        // The choice reaches the work record at once: standardZone becomes -3.
        EXPECT_FLOAT_EQ(form->workRecord().port.standardZone, -3.0f);
        combo(*form, 6)->setFocus();
        QTest::keyClicks(combo(*form, 6), "-5");
        // The second zone list writes to the form's chosen constituent zone, not to standardZone.
        EXPECT_FLOAT_EQ(form->chosenConstituentZone(), -5.0f);
        // Closing the shown window before the next pass leaves only one form on screen.
        form->close();
    }
}

TEST_F(PortFormTest, CollectingReadsEveryFieldAndResolvesTheReference) {
    const auto form = open(PortFormMode::Create);
    option(*form, 3)->click();
    QComboBox* reference = combo(*form, 1);
    // "Wx Harbour" is a subordinate port, so the reference stored is its main port "Own Main",
    // found in the user's database, as the checks below require.
    const int entry = reference->findText("Wx Harbour", Qt::MatchStartsWith);
    reference->setCurrentIndex(entry);
    emit reference->activated(entry);
    for (const auto& [n, typed] : std::vector<std::pair<int, const char*>>{{22, "-01"},
                                                                           {23, "15"},
                                                                           {25, "1.10"},
                                                                           {26, "+0.25"},
                                                                           {27, "+00"},
                                                                           {28, "45"},
                                                                           {29, "0.90"},
                                                                           {43, "-0.05"}}) {
        field(*form, n)->selectAll();
        QTest::keyClicks(field(*form, n), typed);
    }
    // The spaces around the name are dropped on collection.
    form->findChild<QLineEdit*>("Text24")->setText("  Anse Neuve ");
    // Latitude 47 deg 30 min comes from combos 2 and 7, with combo 3 at entry 0 keeping it
    // positive; longitude 2 deg 15 min comes from combos 8 and 9, with combo 4 at entry 1 making
    // it -2.25; zone entry 48 gives +1 h.
    for (const auto& [n, index] : std::vector<std::pair<int, int>>{
             {2, 47}, {7, 30}, {3, 0}, {8, 2}, {9, 15}, {4, 1}, {5, 48}}) {
        combo(*form, n)->setCurrentIndex(index);
    }
    // collectEntries returns a result that, when ok, holds the kind, the port, the port's database
    // and its reference's database.
    const auto collected = form->collectEntries();
    ASSERT_TRUE(collected.ok()) << collected.detail();
    const PortData& port = collected->port;
    EXPECT_EQ(collected->kind, PortRecordKind::ForeignSubordinate);
    EXPECT_EQ(port.name, "Anse Neuve");
    EXPECT_EQ(port.referenceName, "Own Main");
    EXPECT_EQ(collected->referenceDatabase, PortDatabaseId::Own);
    EXPECT_EQ(collected->database, PortDatabaseId::Own);
    EXPECT_FLOAT_EQ(port.latitude, 47.5f);
    EXPECT_FLOAT_EQ(port.longitude, -2.25f);
    EXPECT_EQ(port.standardZone, 1.0f);
    // Time corrections are in minutes: "-01" with "15" gives -75, and "+00" with "45" gives 45;
    // heights and ratios are taken as typed.
    EXPECT_EQ(port.foreign, (ForeignCorrectionSet{-75, 0.25f, 1.1f, 45, -0.05f, 0.9f}));
    // The French set keeps its default values because the port is of the foreign kind.
    EXPECT_EQ(port.french, FrenchCorrectionSet{});
}

TEST_F(PortFormTest, TheExtendedMethodShowsTheWholeList) {
    // Under the extended method, Frame7 shows the whole constituent list as editable text, and the
    // M2 table field is disabled.
    state.predictionMethod = PredictionMethod::Extended;
    const auto form = open(PortFormMode::Edit);
    QPlainTextEdit* list = form->constituentList();
    QWidget* frame7 = form->findChild<QWidget*>("Frame7");
    EXPECT_FALSE(frame7->isHidden());
    EXPECT_FALSE(list->isReadOnly()); // its values are edited (ConstituentListEditor)
    EXPECT_FALSE(field(*form, 7)->isEnabled());
    // The list holds 233 lines, and its first line gives Zo with the same 350 that Text1 shows in
    // metres.
    const QStringList lines = list->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 233);
    EXPECT_EQ(lines[0], " Zo       : 350");
    EXPECT_EQ(lines[1 + 2 * 100], " AMSK6    : 5");
    // A subordinate port has no list of its own.
    choosePort(*form, "Own Bay");
    EXPECT_TRUE(frame7->isHidden());
}

// Each opening of the form, title bar and borders included (up to 30 pixels, as window managers
// draw them), fits a small screen of 1024 x 600 pixels; the constituent list still reaches down to
// the buttons and hides none of them.
TEST_F(PortFormTest, EveryOpeningFitsASmallScreen) {
    // With the extended method the list frame can show, so its size counts in the check.
    state.predictionMethod = PredictionMethod::Extended;
    for (const PortFormMode mode : {PortFormMode::Create, PortFormMode::Edit, PortFormMode::Map}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const auto form = open(mode);
        // Four pixels of border are added to the width on each side.
        EXPECT_LE(form->width() + 2 * 4, 1024);
        EXPECT_LE(form->height() + 30, 600) << form->height();
        QWidget* list = form->findChild<QWidget*>("Frame7");
        QWidget* buttons = form->findChild<QWidget*>("Frame5");
        ASSERT_NE(list, nullptr);
        ASSERT_NE(buttons, nullptr);
        if (!list->isHidden()) {
            // QRect::bottom() is top plus height minus one, so adding one gives the first row
            // below the list, which must be the top of the buttons.
            EXPECT_EQ(list->geometry().bottom() + 1, buttons->geometry().top());
        }
    }
}

TEST_F(PortFormTest, NoActivePortLeavesTheEditFormEmpty) {
    // With index 0 set before opening, the edit form has no port: no name, no kind, and commands
    // 1, 3 and 4 disabled.
    state.preferences.activePortIndex = 0;
    const auto form = open(PortFormMode::Edit);
    EXPECT_EQ(form->windowTitle(), programWindowTitle(QStringLiteral("Edition of a station")));
    EXPECT_EQ(combo(*form, 10)->currentIndex(), -1);
    for (int n : {1, 2, 3}) {
        EXPECT_FALSE(option(*form, n)->isChecked());
        EXPECT_FALSE(option(*form, n)->isEnabled());
    }
    EXPECT_EQ(text(*form, 1), "--");
    EXPECT_FALSE(field(*form, 1)->isEnabled());
    // Command2, which the commands test clicks to cancel, is not among those checked.
    for (int n : {1, 3, 4}) {
        EXPECT_FALSE(
            form->findChild<QPushButton*>(QStringLiteral("Command%1").arg(n))->isEnabled());
    }
}

// Each row of the caption and tooltip tables reaches the control of its name in the form it
// belongs to, in every opening and both languages. The save and FES import commands of a new
// port take tooltips of their own (the typed name, the import's availability).
TEST_F(PortFormTest, EachTextRowReachesTheControlOfItsName) {
    // Tooltips must be switched on, since with them off the form sets none and every tooltip row
    // would fail.
    state.preferences.toolTipsOn = true;
    for (const PortFormMode mode : {PortFormMode::Create, PortFormMode::Edit, PortFormMode::Map}) {
        for (const Language language : {Language::French, Language::English}) {
            SCOPED_TRACE(static_cast<int>(mode) * 10 + static_cast<int>(language));
            state.language = language;
            const auto form = open(mode);
            const bool edit = mode == PortFormMode::Edit;
            // Each table row names its control by object name, looked up in the current form.
            const auto control = [&form](const PortFormText& row) {
                return form->findChild<QWidget*>(QString::fromLatin1(row.control));
            };
            for (const PortFormText& row : portFormCaptions()) {
                // Map uses the create rows, since only Edit selects the edit flag.
                if (!(edit ? row.edit : row.create)) {
                    continue;
                }
                QWidget* captioned = control(row);
                ASSERT_NE(captioned, nullptr) << row.control;
                QString caption;
                // Only labels and buttons carry captions; any other control yields an empty
                // caption, which its row must then match.
                if (auto* label = qobject_cast<QLabel*>(captioned)) {
                    caption = label->text();
                } else if (auto* button = qobject_cast<QAbstractButton*>(captioned)) {
                    caption = button->text();
                }
                EXPECT_EQ(caption, row.text.in(language)) << row.control;
            }
            for (const PortFormText& row : portFormToolTips()) {
                // These two tooltips are built from the form's state, so they cannot equal a fixed
                // row; the next test checks Command3's under Edit.
                if (!(edit ? row.edit : row.create) || qstrcmp(row.control, "Command1") == 0 ||
                    qstrcmp(row.control, "Command3") == 0) {
                    continue;
                }
                QWidget* tipped = control(row);
                ASSERT_NE(tipped, nullptr) << row.control;
                EXPECT_EQ(tipped->toolTip(), row.text.in(language)) << row.control;
            }
        }
    }
}

// In feet, tooltips that name a height unit say "feet", and Command3's names the active port,
// Brest.
TEST_F(PortFormTest, ToolTipsFollowTheOptionAndTheUnit) {
    setUnit(HeightUnit::Feet);
    auto form = open(PortFormMode::Edit);
    EXPECT_EQ(field(*form, 8)->toolTip(), "Amplitude of S2 in feet");
    EXPECT_EQ(field(*form, 3)->toolTip(), "Amplitude of Q1 expressed in feet");
    EXPECT_EQ(field(*form, 26)->toolTip(),
              "Offset for high water height correction expressed in feet");
    EXPECT_EQ(form->findChild<QPushButton*>("Command3")->toolTip(), "Delete Brest");
    state.preferences.toolTipsOn = false;
    // The form reads the preference when it is built, so a new form is needed to see tooltips off;
    // the assignment destroys the old one.
    form = open(PortFormMode::Edit);
    for (QWidget* control : form->findChildren<QWidget*>()) {
        EXPECT_TRUE(control->toolTip().isEmpty()) << control->objectName().toStdString();
    }
}

// The commands: guarded by the password, and a form that saved reloads the port list and makes
// the saved port active.
TEST_F(PortFormTest, TheCommandsOpenTheFormBehindThePasswordAndReloadAfterASave) {
    // The shell shares the fixture's state, and its access check asks the scripted password prompt
    // against the stored digest of "Amer".
    ScriptedShell shell(state);
    state.preferences.databasePassword = MakePasswordDigest(QStringLiteral("Amer"));
    shell.setAccessCheck([&] {
        return RequireProtectedAccess(state, shell.shellState(), scripted.passwordPrompt,
                                      shell.owner());
    });
    int listChanges = 0;
    // The callback counts each reload of the port list that the command makes after a save.
    PortFormCommand* command =
        installPortForms(shell, state, scripted.services(), [&] { ++listChanges; });
    // A saving action of the test's own: it writes the collected port.
    command->setActions(
        {[this](PortForm& form) {
             auto record = form.collectEntries();
             ASSERT_TRUE(record.ok()) << record.detail();
             ASSERT_TRUE(
                 WritePortRecords(state.paths.portsFolder, record->kind, record->port).ok());
             // Finishing as Saved is what makes the command reload the list and make the saved
             // port active.
             form.finish(PortFormOutcome::Saved);
         },
         {},
         {}});
    std::vector<PortFormMode> opened;
    // Stands in for running each dialog modally: a Create form is filled and saved through
    // Command1, an Edit form is cancelled through Command2, and the dialog's result is returned to
    // the command.
    scripted.runDialog = [&](QDialog& dialog) {
        auto& form = dynamic_cast<PortForm&>(dialog);
        opened.push_back(form.mode());
        if (form.mode() == PortFormMode::Create) {
            form.findChild<QLineEdit*>("Text24")->setText("Port Neuf");
            // Index 1 picks a real entry in each list, so none is left unchosen as on a new form.
            for (int n : {2, 7, 3, 8, 9, 4, 5, 6, 11}) {
                combo(form, n)->setCurrentIndex(1);
            }
            for (int n = 1; n <= 21; ++n) {
                field(form, n)->setText("10");
            }
            // Command1 is enabled by hand before the click, so the save does not depend on the
            // form's own rules for enabling it.
            form.findChild<QPushButton*>("Command1")->setEnabled(true);
            form.findChild<QPushButton*>("Command1")->click();
        } else {
            form.findChild<QPushButton*>("Command2")->click();
        }
        return dialog.result();
    };
    scripted.passwordPrompt.queue(QStringLiteral("wrong"));
    // The wrong password refuses the command before any form opens.
    EXPECT_FALSE(shell.runCommand(CommandId::NewPort));
    EXPECT_TRUE(opened.empty());
    scripted.passwordPrompt.queue(QStringLiteral("Amer"));
    ASSERT_TRUE(shell.runCommand(CommandId::EditPort));
    EXPECT_EQ(listChanges, 0); // cancelled: nothing reloaded
    ASSERT_TRUE(shell.runCommand(CommandId::NewPort));
    EXPECT_EQ(opened, (std::vector<PortFormMode>{PortFormMode::Edit, PortFormMode::Create}));
    // Two prompts in all, the wrong password and then the right one before EditPort; NewPort then
    // runs with no prompt, so access once granted lasts for the later command.
    EXPECT_EQ(scripted.passwordPrompt.asked(), 2);
    EXPECT_EQ(listChanges, 1);
    // The saved port joins the list, becomes active and lies in the user's database; field 7,
    // typed as "10" in metres, reaches the table's M2 amplitude unchanged.
    ASSERT_EQ(state.portList.count(), 8);
    EXPECT_EQ(state.activePortIndex(), 8);
    EXPECT_EQ(state.activePort.port.name, "Port Neuf");
    EXPECT_EQ(state.activePort.port.tenTable.amplitudes[4], 10); // M2
    EXPECT_EQ(state.portList.at(8).database, PortDatabaseId::Own);
}

} // namespace
} // namespace zephrune
