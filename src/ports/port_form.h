#pragma once

// The port form: one window, `CreationPort` (a new port of the user's own database) or
// `EditionPort` (any listed port, chosen in its port list), opened modally.
//
// How the rest of the program works with it (its seam):
// - The form keeps its own copy of the port, `workRecord()` (`PortEditBuffer`): a port loaded for
//   editing is read from the files into it, never taken from the active port, and the user's
//   typing goes into it. `displayed()` is what the fields show (`DisplayedPort`): the work record,
//   or for a subordinate port the constants of the chosen reference port.
// - `collectEntries()` reads every field into a copy of the work record in storage units
//   (`CollectPortEntry`) and says which field holds no number; `entryTexts()`, `typedName()`,
//   `chosenKind()`, `chosenReferenceName()` and the list getters give the fields one by one.
// - The save flows see the form through `PortFormView` (ports/port_form_view.h): its fields by
//   what they hold (`PortField`), the focus given back by field, and `portAsRead()`, the port as
//   the edit form read it from the files when it was chosen (a save keeps from it what the form
//   does not show, never reading the files again).
// - Which fields are open follows one widget-free rule, `portFieldStates`
// (data/port_form_fields.h),
//   from the kind, the method, whether a port is loaded and whether the constants were imported;
//   `applyFieldStates()` applies it to the controls.
// - Constants that come from elsewhere enter through `presetImportedPort()`: for the FES 2004
//   import a main port whose constants, zone, reliability and position are locked, with a
//   proposed name; for a harmonic analysis (`presetAnalysedPort()`) a main port whose constants
//   stay open and are shown by the method in use. The chart-datum window then sets Z0.
// - `mode()` is the opening mode (create, edit, create from a position picked on the chart).
// - Every button that changes the database calls out through `PortFormActions`
//   (ports/port_form_actions.h), set by the install function: the save (`Command1`), the save as a
//   copy (`Command4`) and the deletion (`Command3` of the edit form). An action that has done its
//   work closes the form with `finish(...)`, whose outcome the opener reads from `outcome()` to
//   reload the port list. A button whose action is not set stays disabled.
// - The constituent list (`RichTextBox1` in `Frame7`) shows the whole constituent set while the
//   extended method is in use; `constituentList()` is the box.
//
// Its code, by concern: port_form.cpp (opening, the kinds, closing), port_form_build.cpp (the
// controls, their signals, captions and colours), port_form_field_controls.cpp (field states, what
// the fields show, the typing into the work record, PortFormView), port_form_lists.cpp (the lists
// and the constituent list), port_form_checks.cpp (the focus and the checks on leaving a
// control), port_form_typing.cpp and port_form_import.cpp (the FES 2004 import, a harmonic
// analysis and the chart datum).

#include "data/port_work_record.h"
#include "engine/height_unit.h"
#include "engine/port_entry_text.h"
#include "engine/tide_day.h"
#include "platform/help_topics.h"
#include "ports/constituent_list_editor.h"
#include "ports/port_form_actions.h"
#include "ports/port_form_view.h"
#include "ui/shown_inputs.h"
#include "ui/window_services.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <optional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QRect;

namespace zephrune {

struct AppState;
class HelpKey;
class RunAfterEvent;

// How the form was opened.
enum class PortFormMode {
    Create, // the main window's new-port command
    Edit,   // the main window's port-editing command
    Map,    // create mode, from a position picked on the chart (the FES 2004 import)
};

// What the form did when it closed.
enum class PortFormOutcome {
    Cancelled,
    Saved,   // a port was written: it ends the port list
    Deleted, // the edited port was deleted
};

// Constants brought into a new port from outside the form (an import): the position (degrees,
// North and West positive), the zones, the constituent set and its reliability, a proposed name
// and the help topic the form takes.
struct ImportedPort {
    float latitude = 0.0f;
    float longitude = 0.0f;
    float standardZone = 0.0f;
    float constituentZone = 0.0f;
    ConstituentSet constituents;
    std::int16_t reliability = 0;
    QString proposedName;           // the new port's name, or the start of it (nameAfterPosition)
    bool nameAfterPosition = false; // the position as the lists show it ends the name
    int helpTopic = 0;
    // The constants of a harmonic analysis (presetAnalysedPort), not of an import.
    bool analysed = false;
};

class PortForm : public QDialog, public PortFormView {
    Q_OBJECT
public:
    // Help topics of the form: create, from the map, edit.
    static constexpr int kCreateHelpTopic = kHelpTopicPortCreate;
    static constexpr int kMapHelpTopic = kHelpTopicPortFromChart;
    static constexpr int kEditHelpTopic = kHelpTopicPortEdit;
    // The form showing a harmonic analysis (presetAnalysedPort) and its save question.
    static constexpr int kAnalysisHelpTopic = kHelpTopicAnalysisFailed;

    PortForm(AppState& state, WindowServices services, PortFormMode mode,
             PortFormActions actions = {}, QWidget* parent = nullptr);
    ~PortForm() override;

    PortFormMode mode() const { return m_mode; }
    bool isEditForm() const { return m_mode == PortFormMode::Edit; }
    PortFormOutcome outcome() const { return m_outcome; }
    // Closes the form with `outcome` (Accepted for a save or a deletion).
    void finish(PortFormOutcome outcome);

    // ---- The port ----------------------------------------------------------------------------
    const PortWorkRecord& workRecord() const { return m_work; }
    PortWorkRecord& workRecord() { return m_work; }
    const PortData& displayed() const { return m_displayed; }
    // The 1-based list index of the port being edited (0: none).
    int editedPortIndex() const { return m_editedIndex; }
    // The port chosen in the port list, read or not: a port whose record cannot be read shows
    // nothing and cannot be saved, but can be deleted (0: none).
    int chosenPortIndex() const { return m_editedIndex != 0 ? m_editedIndex : m_damagedIndex; }
    // The kind chosen by the options, nothing while none is.
    std::optional<PortRecordKind> chosenKind() const override;
    // The unit the form shows and reads its heights in: the program's when the form opened (metres
    // for a factor of no unit); a unit chosen later changes nothing in the open form.
    HeightUnit heightUnit() const {
        return heightUnitOf(m_shown.unit()).value_or(HeightUnit::Metres);
    }
    const std::optional<PortWorkRecord>& portAsRead() const override { return m_asRead; }

    // ---- The fields (PortFormView) -----------------------------------------------------------
    QWidget* dialogParent() override { return this; }
    PortEntryTexts entryTexts() const override;
    QString fieldText(PortField field) const override;
    bool listChosen(PortField list) const override;
    void setFieldText(PortField field, const QString& text) override;
    void selectFieldText(PortField field) override;
    void focusField(PortField field) override;
    // The control that shows `field` in this form (nullptr: none, such as the other form's name
    // box).
    QWidget* fieldControl(PortField field) const;
    // The states the field rules give the form as it stands.
    PortFieldStates fieldStates() const;
    // The name box (create `Text24`, edit `Text44`), trimmed.
    QString typedName() const;
    // The reference list's text, trimmed.
    QString chosenReferenceName() const;
    // Latitude and longitude of the position lists (kUnsetEntry while a list has no selection),
    // the standard time and the constants zone (kUnsetEntry without a selection), the reliability
    // code (kReliabilityUnset without a selection).
    float chosenLatitude() const;
    float chosenLongitude() const;
    float chosenStandardZone() const;
    float chosenConstituentZone() const;
    int chosenReliability() const;
    // `CollectPortEntry`: the work record with every field read into it; BadValue with the
    // field's name when a field holds no number. A subordinate port's reference is resolved to
    // its main port and that port's database.
    Outcome<PortWorkRecord> collectEntries() const;

    ConstituentListEditor* constituentList() const { return m_constituentListField; }
    // The prediction method of the form: the program's, until the FES 2004 import switches the
    // form to the simplified method (for this form only).
    PredictionMethod method() const { return m_method; }
    // The program's prediction method when the form opened.
    PredictionMethod openedMethod() const { return m_shown.method(); }

    // ---- FES 2004 ------------------------------------------------------------------------------
    // `CheckFesAvailability`: the import button (`Command3` of the create form) is enabled, and
    // bold, while the position is complete and all seven grids hold data at its node.
    void checkFesAvailability();
    // `Command3`: the constants of the grid node nearest to the position become the new port's
    // (a main port of the simplified method, phases in zone 0, reliability "FES 2004"); the node,
    // a proposed name and the standard time of its longitude are filled in; the constants, their
    // zone, the reliability and the position are locked; then the chart-datum window sets Z0. A
    // failure to read the grids is told and changes nothing.
    void importFesSolution();
    // A new port from imported constants (create form): a main port of the simplified method
    // whose constants, zone, reliability and position are shown and locked; the other kinds are
    // hidden; the name is proposed; then the chart-datum window sets Z0.
    void presetImportedPort(const ImportedPort& imported);
    // A new port from a harmonic analysis (create form): a main port of the station's name,
    // position and zone (the zone of its constants and its standard time), its constants and
    // reliability as fitted and open for typing, shown by the method in use: the ten boxes, or
    // for the extended method the whole list with every constituent. The subordinate kinds and
    // the FES 2004 button are hidden. Then the chart-datum window sets Z0. presetImportedPort
    // hands an analysed port (`analysed`) here.
    void presetAnalysedPort(const ImportedPort& analysed);
    // What both presets share: the constants, zones, reliability and position of `imported`
    // become the port's and the shown ones, the form holding a main port.
    void takeImportedConstants(const ImportedPort& imported);
    // The form shows the constants of a harmonic analysis.
    bool constantsAnalysed() const { return m_constantsAnalysed; }
    // Constants to preset when the form is first shown (the harmonic analysis): the preset, with
    // its chart-datum window, then runs over the form on the screen.
    void presetWhenShown(const ImportedPort& imported) { m_pendingImport = imported; }
    // The first activation of the form opened from the chart: the grids are checked (a missing or
    // damaged file is told) and, when the node holds data, imported. Run once, after the form is
    // shown; `mapImportDone` follows.
    void runMapImport();
    // `ConstituentListFilling` (the form is writing the list) and `ConstituentListUnchanged`.
    bool constituentListFilling() const { return m_listFilling; }
    bool constituentListUnchanged() const { return m_listUnchanged; }
    void setConstituentListUnchanged(bool unchanged) { m_listUnchanged = unchanged; }
    HelpKey* helpKey() const { return m_helpKey; }

    // ---- Steps, also run by the controls -----------------------------------------------------
    // The click of an option: `Option1` main port, `Option2` French, `Option3` foreign. Field
    // states always follow; the shown values change only when `byUser`.
    void chooseKind(PortRecordKind kind, bool byUser);
    // Edit form: the port of the port list's entry `entry` is loaded and shown (-1: none).
    void choosePortEntry(int entry);
    // The reference list's entry `entry` is chosen: its main port's constants are shown.
    void chooseReferenceEntry(int entry);
    // Edit form, the list filter: all ports (false) or only those the main window lists (true).
    void chooseListFilter(bool mapOnly);
    // Map mode: the position picked on the chart (degrees, North and West positive).
    void setPickedPosition(float latitude, float longitude);
    // Every caption and tooltip in the current language and unit.
    void retranslate();
    void applyColours();

    // ---- Focus and keys ----------------------------------------------------------------------
    // The control the user last entered (`FocusedControlName`): "Text12", "Combo5", "Option1",
    // "Command1"... The create form's name box and reference list, its Cancel button and the
    // edit form's copy button record nothing; the name stays when the focus leaves the form.
    QString focusedControlName() const { return m_focusedName; }
    // `FieldChecksActive`: on while the form is open, off once it is being cancelled.
    bool fieldChecksActive() const { return m_fieldChecksActive; }
    // Whether leaving `leaving` for `receiving` calls for `leaving`'s format check. The rule is
    // decided from the control that receives the focus, since Qt moves the focus before a click
    // reaches a button: never toward Cancel or Delete, nor toward the main-port option for the
    // reference list (create form), nor toward the list filter for the port list, the reference
    // list and the new name (edit form); never while the form fills its fields or is cancelled.
    bool checkDueOnLeaving(const QWidget* leaving, const QWidget* receiving) const;
    // The cancel command (`Command2`, Escape): nothing is saved.
    void reject() override;

    // ---- Checks on leaving a control (port_form_checks.cpp) ----------------------------------
    // The check of `control` as the user leaves it for `receiving` (data/port_field_checks.h),
    // in both modes: it passes, or it beeps, says why in the current language (help topic of the
    // mode), carries out the control's follow-up, releases a button pressed on the way and gives
    // the focus back to `control`. False when it refused. Runs only while the field checks are on.
    bool checkLeftControlNow(QWidget* control, QWidget* receiving);
    // A check found due by the focus change runs once the change is over (a message box opened
    // from inside it would lose the click that moved the focus); so does the reading of the
    // constituent list left, in turn with them. The commands run the pending checks first and do
    // nothing when one refuses; true when none was pending or they passed.
    bool runPendingFieldCheck();
    bool fieldCheckPending() const { return !m_pendingChecks.empty(); }
    // Whether the first showing's step waits for the event loop.
    bool shownStepsPending() const;

signals:
    // `leaving` lost the focus to `receiving`, another control of this form, and its format check
    // is due (checkDueOnLeaving). Not emitted when the focus goes to another window, such as the
    // message box of a check: a check that takes the focus back does not start another.
    void fieldCheckDue(QWidget* leaving, QWidget* receiving);
    // The map opening's import step has run (runMapImport).
    void mapImportDone();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Escape cancels, with Shift, Ctrl or Alt held too.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildUi();
    void buildIdentityFrame();
    void buildConstantsFrame();
    void buildFrenchFrame();
    void buildForeignFrame();
    void buildButtons();
    // The box of `field`, named as the field table says, kept in m_valueFields.
    QLineEdit* addValueBox(QWidget* parent, PortField field, const QRect& place);
    // A control just made, kept for the rows of the caption and tooltip tables
    // (port_form_texts.h) that speak of it in this form: retranslate() sets each row's text on
    // the control kept for it.
    template <typename Widget> Widget* keepTexted(Widget* control) {
        keepTextRows(control);
        return control;
    }
    void keepTextRows(QWidget* control);
    void limitBoxTyping(); // each box its typed-length limit (typedLengthLimit)
    void connectSignals();
    void loadFromState();

    void fillLists();
    void fillPortLists();
    void preselectActivePort();
    // The form's follow step, as the modal form opens: the program's unit and method.
    void followProgram(const FollowStep& step);
    void clearPortEntry();
    void showPortEntry();
    void showCorrections();
    void showPosition();
    void showConstituentList(bool shown);
    // Writes the list of `displayed()` in the box, labels bold, caret on the Z0 value, and a copy
    // on the clipboard (rich text or plain text as the clipboard settings say).
    void writeConstituentList();
    // The field rules applied to every control: open or closed (and painted so), shown or hidden.
    void applyFieldStates();
    void setFieldOpen(QWidget* field, bool open);
    // Every list of the form.
    std::vector<QComboBox*> lists() const;
    void updateButtons();
    void setEditTitleAndTips(const QString& portName);
    // The box of `field` (nullptr for a field no box of the port's values shows).
    QLineEdit* fieldBox(PortField field) const {
        return m_valueFields[static_cast<std::size_t>(field)];
    }
    void onFieldEdited(PortField field);
    void onFocusChanged(QWidget* old, QWidget* now);
    void onConstituentZoneChosen();
    void queueFieldCheck(QWidget* leaving, QWidget* receiving);
    // The reference list left with a whole port name typed (case ignored): that port is chosen
    // as if picked in the list (port_form_typing.cpp).
    void chooseTypedReference();
    // Digits typed in the position lists choose their degrees and minutes (port_form_typing.cpp).
    void connectTyping();
    // The named control that holds `widget` (a list's own edit box belongs to the list), or
    // nullptr when it is none of the form's controls.
    QWidget* controlOf(QWidget* widget) const;
    void runAction(const PortFormAction& action);
    // The list left by the user (`ParseConstituentList`): create form every time, edit form
    // after a change (and then written again).
    void readConstituentList();
    // Edit form, first activation: the warning before a port with constituents outside the ten
    // is shown by the simplified method.
    void warnOfDroppedConstituents();
    void tell(const QString& text, int helpTopic = 0);
    // The chart-datum window over the form on the work record's constants: the Z0 it gives goes
    // into the work record, the shown record and `Text1`.
    void estimateChartDatum();

    AppState& m_state;
    WindowServices m_services;
    PortFormMode m_mode;
    PortFormActions m_actions;
    PortFormOutcome m_outcome = PortFormOutcome::Cancelled;
    // What the form was opened for: the unit and the method (`followProgram`).
    ShownInputs m_shown;
    bool m_building = true; // `FormBuilding`: lists set by code
    bool m_entered = false; // the user changed a value (`Command1` follows it)
    PredictionMethod m_method = PredictionMethod::Simplified;
    bool m_activated = false;                    // the first activation has run
    std::optional<ImportedPort> m_pendingImport; // presetWhenShown
    // The first showing's step that may open a window (the imported port preset, the map import,
    // the warning of dropped constituents), run once the form is on the screen.
    RunAfterEvent* m_shownSteps = nullptr;
    bool m_fieldChecksActive = true;
    struct PendingCheck {
        QPointer<QWidget> control;   // the control whose check is due
        QPointer<QWidget> receiving; // the control the focus went to
    };
    std::vector<PendingCheck> m_pendingChecks;
    bool m_restoringFocus = false; // a check gives the focus back: no check of its own
    QString m_focusedName;
    int m_zoneIndexOnFocus = -1; // `Combo6` when it got the focus
    bool m_listFilling = false;  // `ConstituentListFilling`
    bool m_listUnchanged = true; // `ConstituentListUnchanged`: the list shows `displayed()`

    PortWorkRecord m_work;
    std::optional<PortWorkRecord> m_asRead; // the edit form's port as read when chosen
    bool m_constantsImported = false;
    bool m_constantsAnalysed = false; // presetAnalysedPort
    PortData m_displayed;
    int m_editedIndex = 0;
    int m_damagedIndex = 0; // the chosen port, when its record cannot be read
    // Port-list indexes of the entries of `Combo10` and `Combo1`.
    std::vector<int> m_editListPorts;
    std::vector<int> m_referencePorts;

    HelpKey* m_helpKey = nullptr;
    // The frames: the port and its kind (`Frame1`), the constants (`Frame3`), the French
    // corrections (`Frame4`), the foreign corrections (`Frame2`), the buttons (`Frame5`), the
    // constituent list over the corrections (`Frame7`) and the edit form's list filter
    // (`Frame6`).
    QFrame* m_identityFrame = nullptr;
    QFrame* m_constantsFrame = nullptr;
    QFrame* m_frenchFrame = nullptr;
    QFrame* m_foreignFrame = nullptr;
    QFrame* m_buttonFrame = nullptr;
    QFrame* m_constituentListFrame = nullptr;
    QFrame* m_listFilterFrame = nullptr;
    // The boxes of the port's values by the field they hold (`Text1`..`Text43` but the progress
    // panel's), indexed by PortField; the lists, the options, the name and the constituent list
    // hold none. fieldBox() reads it, fieldControl() reaches every field.
    std::array<QLineEdit*, kPortFieldCount> m_valueFields{};
    QLineEdit* m_nameField = nullptr;            // create `Text24`, edit `Text44`: the port's name
    QLineEdit* m_progressTitleField = nullptr;   // create `Text42`, edit `Text24`
    QLineEdit* m_progressMessageField = nullptr; // create `Text44`, edit `Text42`
    // The captions changed after building: the amplitudes' unit (`Label1`), Z0's unit
    // (`Label14`), the reference list's caption (`Label15`) and the constituent list's title
    // (`Label65`).
    QLabel* m_amplitudeUnitLabel = nullptr;
    QLabel* m_z0UnitLabel = nullptr;
    QLabel* m_referenceLabel = nullptr;
    QLabel* m_constituentListTitleLabel = nullptr;
    // The units of the height corrections: the French columns HW spring, HW neap, LW neap, LW
    // spring (`Label43`, `Label44`, `Label49`, `Label50`), then the foreign high and low water
    // (`Label53`, `Label64`).
    std::array<QLabel*, 6> m_heightUnitLabels{};
    // The captions whose font is narrowed until their text fits (retranslate()).
    std::vector<QLabel*> m_fittedLabels;
    QComboBox* m_referenceBox = nullptr;           // `Combo1`, the reference port
    QComboBox* m_latitudeDegreeBox = nullptr;      // `Combo2`
    QComboBox* m_latitudeMinuteBox = nullptr;      // `Combo7`
    QComboBox* m_latitudeHemisphereBox = nullptr;  // `Combo3`, N or S
    QComboBox* m_longitudeDegreeBox = nullptr;     // `Combo8`
    QComboBox* m_longitudeMinuteBox = nullptr;     // `Combo9`
    QComboBox* m_longitudeHemisphereBox = nullptr; // `Combo4`, W or E
    QComboBox* m_standardZoneBox = nullptr;        // `Combo5`
    QComboBox* m_constituentZoneBox = nullptr;     // `Combo6`, the zone of the phases
    QComboBox* m_editedPortBox = nullptr;          // `Combo10`, edit form: the port to edit
    QComboBox* m_reliabilityBox = nullptr;         // `Combo11`
    QRadioButton* m_mainPortOption = nullptr;      // `Option1`
    QRadioButton* m_frenchOption = nullptr;        // `Option2`, French-method subordinate
    QRadioButton* m_foreignOption = nullptr;       // `Option3`, foreign-method subordinate
    QRadioButton* m_allPortsOption = nullptr;      // `Option4`, edit form: every port listed
    QRadioButton* m_chartPortsOption = nullptr;    // `Option5`, edit form: the chart's ports
    QButtonGroup* m_kinds = nullptr;
    QPushButton* m_saveButton = nullptr;      // `Command1`
    QPushButton* m_cancelButton = nullptr;    // `Command2`
    QPushButton* m_fesImportButton = nullptr; // `Command3` of the create form
    QLabel* m_fesReasonLabel = nullptr;       // create form: why the import is greyed
    QPushButton* m_deleteButton = nullptr;    // `Command3` of the edit form
    QPushButton* m_saveCopyButton = nullptr;  // `Command4`, edit form
    ConstituentListEditor* m_constituentListField = nullptr;
    QWidget* m_progressPicture = nullptr;
    // The control of each row of portFormCaptions() and portFormToolTips(), in the tables'
    // order; nullptr for a row of the other form.
    std::vector<QWidget*> m_captionControls;
    std::vector<QWidget*> m_toolTipControls;
    // Makes the follow step and runs `followProgram` with it, wherever the window follows.
    Follower<PortForm> m_follower;
};

} // namespace zephrune
