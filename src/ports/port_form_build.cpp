// The port form's view: its frames and controls laid out in twips, their signals, captions,
// tooltips and colours.
#include "data/app_state.h"
#include "platform/help_key.h"
#include "platform/message_service.h"
#include "ports/port_form.h"
#include "ports/port_form_parts.h"
#include "ports/port_form_texts.h"
#include "ui/controls.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/typing_limit.h"
#include "ui/window_look.h"
#include "ui/zone_list.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <cassert>
#include <vector>

namespace zephrune {

using namespace port_form_parts;

namespace {

// Twips tops of the frames, create and edit form. The edit form (its identity frame the taller,
// for the new name) keeps the French and foreign frames no taller than their controls need, so
// that with its title bar it fits a screen of 600 pixels.
struct FrameTops {
    // Height of the identity frame. The other frames are stacked from the given tops, and each one
    // slightly overlaps the frame above it.
    int identityHeight;
    int constantsTop;
    int frenchTop;
    int foreignTop;
    int buttonsTop;
    int windowHeight;
};
// On the create form the constants frame starts at 1320, 135 twips above the identity frame's
// bottom at 1455, and the window's 7935 is the button frame's bottom (7320 + 615).
constexpr FrameTops kCreateTops{1455, 1320, 2640, 5520, 7320, 7935};
// On the edit form the button frame ends at 7860 + 615 = 8475, which leaves 30 twips below it in
// the 8505-twip window.
constexpr FrameTops kEditTops{1935, 1800, 3360, 6240, 7860, 8505};
constexpr int kFrameWidth = 10335;
constexpr int kWindowWidth = 10320;

// Captions are named "Label" plus their number, and are always 255 twips high.
QLabel* addCaption(QWidget* parent, int number, int left, int top, int width) {
    return addLabel(parent, QStringLiteral("Label%1").arg(number),
                    twipsRect(left, top, width, 255));
}

QLineEdit* addBox(QWidget* parent, const QString& name, const QRect& place) {
    return addControl<QLineEdit>(parent, name, place);
}

} // namespace

// The box is named by the field's control name and stored in m_valueFields at the field's enum
// index. applyColours and the other per-field code find it through that slot.
QLineEdit* PortForm::addValueBox(QWidget* parent, PortField field, const QRect& place) {
    const std::string_view name = portFieldInfo(field).control;
    // This is a reference into the array, so the assignment below fills the form's table.
    QLineEdit*& box = m_valueFields[static_cast<std::size_t>(field)];
    box = keepTexted(addBox(
        parent, QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())), place));
    return box;
}

// Records the control against every caption and tooltip row that applies to this form kind and
// names it. retranslate later reads the controls by the same row index.
void PortForm::keepTextRows(QWidget* control) {
    const bool edit = isEditForm();
    const QString name = control->objectName();
    const auto keep = [edit, &name, control](const std::vector<PortFormText>& rows,
                                             std::vector<QWidget*>& controls) {
        // Each table gets one slot per row. A row whose control is never built stays null, and
        // retranslate's casts then fail and skip it.
        controls.resize(rows.size(), nullptr);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Names are matched only on rows for this form kind, because the two forms reuse names
            // for different controls. For example, Text24 is the name box on the create form but
            // the progress title on the edit form.
            if ((edit ? rows[i].edit : rows[i].create) && name == QLatin1String(rows[i].control)) {
                // A second control under one applying row's name would trip this in debug builds.
                assert(controls[i] == nullptr); // one control per row
                controls[i] = control;
            }
        }
    };
    keep(portFormCaptions(), m_captionControls);
    keep(portFormToolTips(), m_toolTipControls);
}

// Frames are added before their contents, and all boxes exist before limitBoxTyping looks them up
// through fieldControl.
void PortForm::buildUi() {
    const FrameTops& tops = isEditForm() ? kEditTops : kCreateTops;
    // The window size is fixed. Only its height differs between the two forms: 7935 twips on
    // create and 8505 on edit.
    setFixedSize(twipsRect(0, 0, kWindowWidth, tops.windowHeight).size());
    setFont(windowFont());
    m_identityFrame =
        addFrame(this, QStringLiteral("Frame1"), twipsRect(0, 0, kFrameWidth, tops.identityHeight));
    m_constantsFrame = addFrame(this, QStringLiteral("Frame3"),
                                twipsRect(0, tops.constantsTop, kFrameWidth, 1695));
    m_frenchFrame =
        addFrame(this, QStringLiteral("Frame4"), twipsRect(0, tops.frenchTop, kFrameWidth, 3135));
    m_foreignFrame =
        addFrame(this, QStringLiteral("Frame2"), twipsRect(0, tops.foreignTop, kFrameWidth, 1935));
    m_buttonFrame =
        addFrame(this, QStringLiteral("Frame5"), twipsRect(0, tops.buttonsTop, kFrameWidth, 615));
    // The list frame is made 15 twips square at the origin and hidden. Nothing here gives it a
    // working size.
    m_constituentListFrame = addFrame(this, QStringLiteral("Frame7"), twipsRect(0, 0, 15, 15));
    // Frames are borderless, so their overlaps do not show.
    for (QFrame* frame : {m_identityFrame, m_constantsFrame, m_frenchFrame, m_foreignFrame,
                          m_buttonFrame, m_constituentListFrame}) {
        frame->setFrameShape(QFrame::NoFrame);
    }
    buildIdentityFrame();
    buildConstantsFrame();
    buildFrenchFrame();
    buildForeignFrame();
    buildButtons();
    limitBoxTyping();
    m_constituentListTitleLabel =
        keepTexted(addLabel(m_constituentListFrame, QStringLiteral("Label65"),
                            twipsRect(120, 0, 10000, 255), windowFont(8.25, true)));
    m_constituentListField = addControl<ConstituentListEditor>(
        m_constituentListFrame, QStringLiteral("RichTextBox1"), twipsRect(120, 270, 10080, 1000));
    m_constituentListFrame->hide();
    // Map mode gets its own help topic even though its layout follows isEditForm.
    m_helpKey = new HelpKey(this, m_services.help,
                            m_mode == PortFormMode::Edit  ? kEditHelpTopic
                            : m_mode == PortFormMode::Map ? kMapHelpTopic
                                                          : kCreateHelpTopic);
    // This runs after every button exists, so that none of them is left as the default button.
    clearDefaultButtons(this);
}

void PortForm::limitBoxTyping() {
    // The units are those of the opening; the form is made again for another unit.
    const bool metric = heightUnit() == HeightUnit::Metres;
    for (const PortFieldInfo& info : portFields()) {
        // A limit of zero or less means no limit. Controls that are not line edits are skipped
        // because qobject_cast returns null for them.
        const int limit = typedLengthLimit(info.field, metric);
        if (auto* box = qobject_cast<QLineEdit*>(fieldControl(info.field)); box && limit > 0) {
            limitTyping(box, limit);
        }
    }
}

void PortForm::buildIdentityFrame() {
    QWidget* f = m_identityFrame;
    // A caption whose font is narrowed until its text fits.
    const auto fitted = [this, f](int n, int left, int top, int width) {
        m_fittedLabels.push_back(keepTexted(addCaption(f, n, left, top, width)));
    };
    const auto combo = [this](QWidget* parent, int n, int left, int top, int width) {
        return keepTexted(addControl<QComboBox>(parent, QStringLiteral("Combo%1").arg(n),
                                                twipsRect(left, top, width, 315)));
    };
    const auto option = [this](QWidget* parent, int n, int left, int top, int width) {
        return keepTexted(addControl<QRadioButton>(parent, QStringLiteral("Option%1").arg(n),
                                                   twipsRect(left, top, width, 255)));
    };
    // The edit form puts the port list at 120 and the name box at 540, pushing the kind options
    // from 540 down to 960.
    int kindsTop = 540;
    if (isEditForm()) {
        fitted(16, 120, 150, 1500);
        m_editedPortBox = combo(f, 10, 1680, 120, 5160);
        m_editedPortBox->setEditable(true);
        m_editedPortBox->setInsertPolicy(QComboBox::NoInsert);
        // The caption and the options stand inside the frame's border lines.
        m_listFilterFrame = addFrame(f, QStringLiteral("Frame6"), twipsRect(6960, 30, 3240, 810));
        m_fittedLabels.push_back(keepTexted(
            addLabel(m_listFilterFrame, QStringLiteral("Label63"), twipsRect(60, 30, 3100, 255))));
        m_allPortsOption = option(m_listFilterFrame, 4, 60, 285, 3100);
        m_chartPortsOption = option(m_listFilterFrame, 5, 60, 540, 3100);
        fitted(66, 120, 570, 1500);
        m_nameField =
            keepTexted(addBox(f, QStringLiteral("Text44"), twipsRect(1680, 540, 5160, 285)));
        kindsTop = 960;
    } else {
        fitted(16, 120, 150, 1500);
        m_nameField =
            keepTexted(addBox(f, QStringLiteral("Text24"), twipsRect(1680, 120, 5160, 285)));
        m_fesImportButton =
            keepTexted(addCommand(f, QStringLiteral("Command3"), twipsRect(6960, 75, 3240, 375)));
        // The FES import starts disabled, and nothing in this method enables it.
        m_fesImportButton->setEnabled(false);
    }
    m_mainPortOption = option(f, 1, 120, kindsTop, 2200);
    m_frenchOption = option(f, 2, 2400, kindsTop, 2500);
    m_foreignOption = option(f, 3, 4950, kindsTop, 2450);
    // The kinds and the list filter are two groups of their own: buttons of one parent are
    // otherwise one group with those of its child frames.
    m_kinds = new QButtonGroup(this);
    for (QRadioButton* kind : {m_mainPortOption, m_frenchOption, m_foreignOption}) {
        m_kinds->addButton(kind);
    }
    if (isEditForm()) {
        // This group is owned by the form through its parent and is not stored.
        auto* filter = new QButtonGroup(this);
        filter->addButton(m_allPortsOption);
        filter->addButton(m_chartPortsOption);
    }
    fitted(51, 7440, kindsTop, 2760);
    // The position row sits 390 twips below the kinds: 930 on create and 1350 on edit. Its
    // captions are set 30 lower so their text lines up with the 315-high lists.
    const int row = kindsTop + 390;
    fitted(17, 120, row + 30, 900);
    m_latitudeDegreeBox = combo(f, 2, 1020, row, 900);
    m_latitudeMinuteBox = combo(f, 7, 1950, row, 750);
    m_latitudeHemisphereBox = combo(f, 3, 2730, row, 600);
    fitted(18, 3480, row + 30, 900);
    m_longitudeDegreeBox = combo(f, 8, 4380, row, 900);
    m_longitudeMinuteBox = combo(f, 9, 5310, row, 750);
    m_longitudeHemisphereBox = combo(f, 4, 6090, row, 600);
    keepTexted(addCaption(f, 52, 6840, row + 30, 600));
    m_standardZoneBox = combo(f, 5, 7440, row, 2760);
}

void PortForm::buildConstantsFrame() {
    QWidget* f = m_constantsFrame;
    const auto fitted = [this, f](int n, int left, int top, int width) {
        QLabel* label = keepTexted(addCaption(f, n, left, top, width));
        m_fittedLabels.push_back(label);
        return label;
    };
    // The reference caption is kept for later use as well as being fitted.
    m_referenceLabel = fitted(15, 60, 180, 1500);
    m_referenceBox = keepTexted(
        addControl<QComboBox>(f, QStringLiteral("Combo1"), twipsRect(1560, 150, 2700, 315)));
    m_referenceBox->setEditable(true);
    m_referenceBox->setInsertPolicy(QComboBox::NoInsert);
    fitted(19, 4320, 180, 2100);
    keepTexted(addCaption(f, 23, 6420, 180, 540));
    m_constituentZoneBox = keepTexted(
        addControl<QComboBox>(f, QStringLiteral("Combo6"), twipsRect(6960, 150, 2700, 315)));
    fitted(20, 8420, 525, 720);
    m_reliabilityBox = keepTexted(
        addControl<QComboBox>(f, QStringLiteral("Combo11"), twipsRect(9140, 495, 1170, 315)));
    // Column heads (the constituents' names), Z0 and its unit.
    keepTexted(addCaption(f, 13, 120, 540, 300));
    m_z0UnitLabel = keepTexted(addCaption(f, 14, 420, 540, 500));
    // Column heads are captions 3 to 12. Column 9 starts at 960 + 750 × 9 = 7710 and ends at 8400,
    // just before the unit captions at 8500.
    for (int column = 0; column < 10; ++column) {
        keepTexted(addCaption(f, 3 + column, 960 + 750 * column, 540, 690))
            ->setAlignment(Qt::AlignCenter);
    }
    addValueBox(f, PortField::Z0, twipsRect(120, 825, 690, 285));
    for (int column = 0; column < 10; ++column) {
        // Each constituent column has an amplitude box at 825 and a phase box at 1170, under the
        // same head.
        addValueBox(f, amplitudeField(column), twipsRect(960 + 750 * column, 825, 690, 285));
        addValueBox(f, phaseField(column), twipsRect(960 + 750 * column, 1170, 690, 285));
    }
    m_amplitudeUnitLabel = fitted(1, 8500, 840, 1800);
    fitted(2, 8500, 1185, 1800);
}

void PortForm::buildFrenchFrame() {
    QWidget* f = m_frenchFrame;
    const auto centred = [this, f](int n, int left, int top, int width) {
        QLabel* label = keepTexted(addCaption(f, n, left, top, width));
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    keepTexted(addLabel(f, QStringLiteral("Label24"), twipsRect(120, 420, 8000, 255),
                        windowFont(8.25, true)));
    // The heads: times and heights, spring and neap tides of each.
    centred(37, 120, 720, 4290);
    centred(38, 4800, 720, 4500);
    centred(33, 120, 980, 2130);
    centred(34, 2280, 980, 2130);
    centred(35, 4800, 980, 2100);
    centred(36, 7200, 980, 2100);
    // Times: HW spring, HW neap, LW neap, LW spring; hours box, minutes box.
    struct TimeColumn {
        int period;  // spring or neap label
        int hours;   // "h" label
        int minutes; // "min" label
        PortField hoursBox;
        PortField minutesBox;
    };
    // The order runs HW spring, HW neap, LW neap, LW spring, which is why the label numbers are
    // not sequential.
    const TimeColumn times[] = {
        {25, 39, 40, PortField::FrenchHwSpringHours, PortField::FrenchHwSpringMinutes},
        {26, 41, 42, PortField::FrenchHwNeapHours, PortField::FrenchHwNeapMinutes},
        {27, 47, 48, PortField::FrenchLwNeapHours, PortField::FrenchLwNeapMinutes},
        {28, 45, 46, PortField::FrenchLwSpringHours, PortField::FrenchLwSpringMinutes}};
    for (int c = 0; c < 4; ++c) {
        // With c = 3 the hours box is at 3360 and the minutes box ends at 3840 + 450 = 4290,
        // inside the times head that runs from 120 to 4410.
        const int left = 120 + 1080 * c;
        centred(times[c].period, left, 1240, 930);
        centred(times[c].hours, left, 1500, 450);
        centred(times[c].minutes, left + 480, 1500, 450);
        addValueBox(f, times[c].hoursBox, twipsRect(left, 1770, 450, 285));
        addValueBox(f, times[c].minutesBox, twipsRect(left + 480, 1770, 450, 285));
    }
    // Heights: HW spring, HW neap, LW neap, LW spring.
    struct HeightColumn {
        int period;
        int unit;
        PortField box;
    };
    const HeightColumn heights[] = {{29, 43, PortField::FrenchHwSpringHeight},
                                    {30, 44, PortField::FrenchHwNeapHeight},
                                    {31, 49, PortField::FrenchLwNeapHeight},
                                    {32, 50, PortField::FrenchLwSpringHeight}};
    for (int c = 0; c < 4; ++c) {
        // With c = 3 the box is at 8400 and ends at 9300, the same edge as the neap head (7200 +
        // 2100).
        const int left = 4800 + 1200 * c;
        centred(heights[c].period, left, 1240, 900);
        // Slots 0 to 3 of m_heightUnitLabels take the French height units in column order.
        m_heightUnitLabels[static_cast<std::size_t>(c)] = centred(heights[c].unit, left, 1500, 900);
        addValueBox(f, heights[c].box, twipsRect(left, 1770, 900, 285));
    }
    // The progress panel of the saves: a black picture with a title and a message box, hidden.
    m_progressPicture =
        addControl<QWidget>(f, QStringLiteral("Picture1"), twipsRect(120, 2160, 9960, 660));
    m_progressPicture->setAutoFillBackground(true);
    // The two forms swap names between the name box and the progress boxes. The edit form's title
    // is Text24 and its message Text42, while the create form uses Text42 and Text44.
    m_progressTitleField = keepTexted(addBox(
        m_progressPicture, isEditForm() ? QStringLiteral("Text24") : QStringLiteral("Text42"),
        twipsRect(30, 30, 9900, 285)));
    m_progressMessageField = keepTexted(addBox(
        m_progressPicture, isEditForm() ? QStringLiteral("Text42") : QStringLiteral("Text44"),
        twipsRect(30, 345, 9900, 285)));
    // The progress boxes only display text: they take no typing and no focus.
    for (QLineEdit* box : {m_progressTitleField, m_progressMessageField}) {
        box->setFrame(false);
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
    }
    // The panel is built hidden, and nothing in this method shows it.
    m_progressPicture->hide();
}

void PortForm::buildForeignFrame() {
    QWidget* f = m_foreignFrame;
    const auto centred = [this, f](int n, int left, int top, int width) {
        QLabel* label = keepTexted(addCaption(f, n, left, top, width));
        label->setAlignment(Qt::AlignCenter);
        return label;
    };
    keepTexted(addLabel(f, QStringLiteral("Label55"), twipsRect(120, 300, 8000, 255),
                        windowFont(8.25, true)));
    // Every foreign box sits on the row at 1140.
    const auto box = [this, f](PortField field, int left, int width) {
        addValueBox(f, field, twipsRect(left, 1140, width, 285));
    };
    // High water, then low water: time (hours, minutes), multiplier, offset.
    struct Group {
        int left;
        int timeLabel, hoursLabel, minutesLabel, ratioLabel, offsetLabel, unitLabel;
        PortField hoursBox, minutesBox, ratioBox, offsetBox;
    };
    const Group groups[] = {
        {120, 56, 21, 22, 58, 54, 53, PortField::ForeignHwHours, PortField::ForeignHwMinutes,
         PortField::ForeignHwRatio, PortField::ForeignHwOffset},
        {5160, 57, 61, 62, 59, 60, 64, PortField::ForeignLwHours, PortField::ForeignLwMinutes,
         PortField::ForeignLwRatio, PortField::ForeignLwOffset}};
    // The foreign units follow the four French ones in m_heightUnitLabels.
    std::size_t unitIndex = 4;
    // Low water's group repeats high water's layout 5040 twips to the right. Its offset box spans
    // 8110 to 9010.
    for (const Group& g : groups) {
        m_fittedLabels.push_back(centred(g.timeLabel, g.left, 620, 1500));
        centred(g.hoursLabel, g.left, 880, 450);
        centred(g.minutesLabel, g.left + 480, 880, 450);
        m_fittedLabels.push_back(centred(g.ratioLabel, g.left + 1560, 620, 1300));
        centred(g.offsetLabel, g.left + 2900, 620, 1000);
        // The high-water unit goes into slot 4 and the low-water unit into slot 5, after the four
        // French slots.
        m_heightUnitLabels[unitIndex++] = centred(g.unitLabel, g.left + 2900, 880, 1000);
        box(g.hoursBox, g.left, 450);
        box(g.minutesBox, g.left + 480, 450);
        box(g.ratioBox, g.left + 1760, 900);
        box(g.offsetBox, g.left + 2950, 900);
    }
}

void PortForm::buildButtons() {
    QWidget* f = m_buttonFrame;
    m_saveButton =
        keepTexted(addCommand(f, QStringLiteral("Command1"), twipsRect(7080, 150, 1500, 375)));
    m_cancelButton =
        keepTexted(addCommand(f, QStringLiteral("Command2"), twipsRect(8700, 150, 1500, 375)));
    // The reason label fills the frame left of Save, from 120 to 6960. On the edit form that space
    // holds Save copy (3000 to 5340) and Delete (5460 to 6960).
    if (!isEditForm()) {
        // Why the FES 2004 import is greyed, in the window itself (empty while it is offered).
        m_fesReasonLabel = addLabel(f, QStringLiteral("LabelFesImport"),
                                    twipsRect(120, 45, 6840, 540), windowFont(8.25));
        m_fesReasonLabel->setWordWrap(true);
        m_fesReasonLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (isEditForm()) {
        m_deleteButton =
            keepTexted(addCommand(f, QStringLiteral("Command3"), twipsRect(5460, 150, 1500, 375)));
        m_saveCopyButton =
            keepTexted(addCommand(f, QStringLiteral("Command4"), twipsRect(3000, 150, 2340, 375)));
        // Delete, Save copy and Save all start disabled, and nothing in this method enables them.
        m_deleteButton->setEnabled(false);
        m_saveCopyButton->setEnabled(false);
    }
    m_saveButton->setEnabled(false);
}

void PortForm::connectSignals() {
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Each button runs its action through runAction, so the form never saves or deletes by itself.
    connect(m_saveButton, &QPushButton::clicked, this, [this] { runAction(m_actions.save); });
    if (isEditForm()) {
        connect(m_deleteButton, &QPushButton::clicked, this,
                [this] { runAction(m_actions.remove); });
        connect(m_saveCopyButton, &QPushButton::clicked, this,
                [this] { runAction(m_actions.saveCopy); });
        connect(m_editedPortBox, &QComboBox::activated, this, &PortForm::choosePortEntry);
        // Only the user's typing (textEdited) counts, and only once a port is loaded. An index of
        // 0 means no port, so loading a port's name does not mark the form as entered.
        connect(m_nameField, &QLineEdit::textEdited, this, [this] {
            if (m_editedIndex != 0) {
                m_entered = true;
                updateButtons();
            }
        });
        connect(m_allPortsOption, &QRadioButton::clicked, this,
                [this] { chooseListFilter(false); });
        connect(m_chartPortsOption, &QRadioButton::clicked, this,
                [this] { chooseListFilter(true); });
    } else {
        // On the create form any change counts, including text set by code. retranslate blocks
        // signals while it writes the default name, so that default does not mark the form as
        // entered.
        connect(m_nameField, &QLineEdit::textChanged, this, [this] {
            m_entered = true;
            if (m_state.preferences.toolTipsOn) {
                m_saveButton->setToolTip(createSaveToolTip(typedName(), m_state.language));
            }
            updateButtons();
        });
    }
    const std::pair<QRadioButton*, PortRecordKind> kinds[] = {
        {m_mainPortOption, PortRecordKind::Main},
        {m_frenchOption, PortRecordKind::FrenchSubordinate},
        {m_foreignOption, PortRecordKind::ForeignSubordinate}};
    for (const auto& [option, kind] : kinds) {
        // The init-capture copies the kind, because a structured binding cannot be captured
        // directly before C++20.
        connect(option, &QRadioButton::clicked, this,
                [this, kind = kind] { chooseKind(kind, true); });
    }
    connect(m_referenceBox, &QComboBox::activated, this, &PortForm::chooseReferenceEntry);
    // The user's typing reaches the work record; text written by the form does not (textEdited).
    for (const PortFieldInfo& info : portFields()) {
        // Fields whose control is not a line edit get no edit hook.
        if (QLineEdit* box = fieldBox(info.field)) {
            connect(box, &QLineEdit::textEdited, this,
                    [this, field = info.field] { onFieldEdited(field); });
        }
    }
    // The position lists: a user's choice stores the coordinate; degrees 90 (180) force the
    // minutes to 0 and close their list.
    const auto positionChosen = [this](bool latitude) {
        QComboBox* degrees = latitude ? m_latitudeDegreeBox : m_longitudeDegreeBox;
        QComboBox* minutes = latitude ? m_latitudeMinuteBox : m_longitudeMinuteBox;
        const int limit = latitude ? 90 : 180;
        // The minutes are reset before applyFieldStates and before the coordinate is read. For
        // example, choosing 90° with 30 minutes showing stores 90°00′.
        if (degrees->currentIndex() == limit) {
            minutes->setCurrentIndex(0);
        }
        applyFieldStates();
        (latitude ? m_work.port.latitude : m_work.port.longitude) =
            latitude ? chosenLatitude() : chosenLongitude();
        // The FES check runs only after the new coordinate is in m_work.
        checkFesAvailability();
        m_entered = true;
        updateButtons();
    };
    for (QComboBox* list : {m_latitudeDegreeBox, m_latitudeMinuteBox, m_latitudeHemisphereBox}) {
        // Each connection holds its own copy of positionChosen, which holds only this.
        connect(list, &QComboBox::activated, this, [positionChosen] { positionChosen(true); });
    }
    for (QComboBox* list : {m_longitudeDegreeBox, m_longitudeMinuteBox, m_longitudeHemisphereBox}) {
        connect(list, &QComboBox::activated, this, [positionChosen] { positionChosen(false); });
    }
    connect(m_standardZoneBox, &QComboBox::activated, this, [this] {
        m_work.port.standardZone = chosenStandardZone();
        m_entered = true;
        updateButtons();
    });
    connect(m_constituentZoneBox, &QComboBox::activated, this, &PortForm::onConstituentZoneChosen);
    connect(m_reliabilityBox, &QComboBox::activated, this, [this] {
        m_work.port.reliability = static_cast<std::int16_t>(chosenReliability());
        m_entered = true;
        updateButtons();
    });
    // The connection has the form as its context, so Qt removes it when the form is destroyed.
    connect(qApp, &QApplication::focusChanged, this, &PortForm::onFocusChanged);
    connect(this, &PortForm::fieldCheckDue, this, &PortForm::queueFieldCheck);
    connectTyping();
    // The constituent list: a change enables saving, leaving reads it back, Escape cancels.
    connect(m_constituentListField, &ConstituentListEditor::listEdited, this, [this] {
        // Changes made while building or while the form fills the list itself are not user edits,
        // so they neither clear m_listUnchanged nor enable saving.
        if (!m_building && !m_listFilling) {
            m_listUnchanged = false;
            m_entered = true;
            updateButtons();
        }
    });
    // Leaving the list reads it back once the focus change is over, in turn with the field
    // checks: a value it refuses is told.
    connect(m_constituentListField, &ConstituentListEditor::listLeft, this,
            [this] { queueFieldCheck(m_constituentListField, nullptr); });
    connect(m_constituentListField, &ConstituentListEditor::cancelRequested, this,
            &PortForm::reject);
    if (!isEditForm()) {
        connect(m_fesImportButton, &QPushButton::clicked, this, &PortForm::importFesSolution);
    }
    // The create form's reference list leaves Escape alone.
    if (!isEditForm()) {
        // The filter goes on both the combo and its line edit, because an editable combo's keys
        // reach the line edit.
        m_referenceBox->installEventFilter(this);
        if (m_referenceBox->lineEdit() != nullptr) {
            m_referenceBox->lineEdit()->installEventFilter(this);
        }
    }
    if (isEditForm()) {
        // Typing in the port list's box enables saving once a port is loaded.
        connect(m_editedPortBox, &QComboBox::editTextChanged, this, [this] {
            // The check requires focus, so edit-text changes made while the box is not focused do
            // not count as typing.
            if (!m_building && m_editedIndex != 0 && m_editedPortBox->hasFocus()) {
                m_entered = true;
                updateButtons();
            }
        });
    }
}

// Sets every caption, unit text, list text and tooltip in the current language. It must run after
// buildUi, since it reads the control tables and the unit labels that buildUi fills.
void PortForm::retranslate() {
    const Language language = m_state.language;
    const bool edit = isEditForm();
    setWindowTitle(portFormTitle(m_mode, language));
    const auto applies = [edit](const PortFormText& row) { return edit ? row.edit : row.create; };
    const std::vector<PortFormText>& captions = portFormCaptions();
    for (std::size_t i = 0; i < captions.size(); ++i) {
        const PortFormText& row = captions[i];
        if (!applies(row)) {
            continue;
        }
        // The control is null when no control matched this row, and every cast below then fails.
        QWidget* control = m_captionControls[i];
        if (auto* label = qobject_cast<QLabel*>(control)) {
            label->setText(row.text.in(language));
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            button->setText(row.text.in(language));
        } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
            box->setText(row.text.in(language));
        }
    }
    // The progress panel's title (create `Text42`, edit `Text24`).
    m_progressTitleField->setText(programBanner());
    m_z0UnitLabel->setText(z0UnitCaption(heightUnit()));
    m_amplitudeUnitLabel->setText(amplitudeUnitCaption(heightUnit(), language));
    for (QLabel* unit : m_heightUnitLabels) {
        unit->setText(heightCorrectionUnitCaption(heightUnit()));
    }
    m_constituentListTitleLabel->setText(constituentListTitle(heightUnit(), language));
    // The fonts at hand are wider than the ones the form was laid out with.
    for (QLabel* caption : m_fittedLabels) {
        setFittedText(caption, caption->text(), 8.25);
    }
    // The lists' texts in the language, their selections kept.
    for (QComboBox* list : {m_standardZoneBox, m_constituentZoneBox, m_reliabilityBox}) {
        const QSignalBlocker block(list);
        const int selected = list->currentIndex();
        const QStringList items =
            list == m_reliabilityBox ? reliabilityItems(language) : timeZoneListTexts(language);
        if (list->count() == items.size()) {
            for (int i = 0; i < items.size(); ++i) {
                list->setItemText(i, items[i]);
            }
        }
        list->setCurrentIndex(selected);
    }
    // Tooltips.
    const bool tips = m_state.preferences.toolTipsOn;
    // Every tooltip is cleared first, so turning tips off removes any that were set before.
    for (QWidget* control : findChildren<QWidget*>()) {
        control->setToolTip(QString());
    }
    if (tips) {
        const std::vector<PortFormText>& toolTipRows = portFormToolTips();
        for (std::size_t i = 0; i < toolTipRows.size(); ++i) {
            if (!applies(toolTipRows[i])) {
                continue;
            }
            if (QWidget* control = m_toolTipControls[i]) {
                control->setToolTip(toolTipRows[i].text.in(language));
            }
        }
        // Z0, amplitude, phase, height and list tooltips carry the height unit, so they are built
        // here rather than taken from the table.
        fieldBox(PortField::Z0)->setToolTip(z0ToolTip(heightUnit(), language));
        for (int column = 0; column < 10; ++column) {
            fieldBox(amplitudeField(column))
                ->setToolTip(amplitudeToolTip(column, heightUnit(), language));
            fieldBox(phaseField(column))->setToolTip(phaseToolTip(column, language));
        }
        for (PortField height : {PortField::FrenchHwSpringHeight, PortField::FrenchHwNeapHeight,
                                 PortField::FrenchLwNeapHeight, PortField::FrenchLwSpringHeight,
                                 PortField::ForeignHwOffset, PortField::ForeignLwOffset}) {
            QLineEdit* box = fieldBox(height);
            box->setToolTip(heightCorrectionToolTip(box->objectName(), heightUnit(), language));
        }
        m_constituentListField->setToolTip(constituentListToolTip(heightUnit(), language));
        if (!edit) {
            m_saveButton->setToolTip(createSaveToolTip(typedName(), language));
        }
    }
    // On the edit form an index of 0 means no port is loaded, and the title then gets an empty
    // name.
    if (edit) {
        setEditTitleAndTips(
            m_editedIndex != 0 ? trimmedText(m_state.portList.at(m_editedIndex).name) : QString());
    } else if (m_nameField->text().isEmpty()) {
        const QSignalBlocker block(m_nameField);
        m_nameField->setText(TextPair{"Nouveau port", "New Station"}.in(language));
    }
    // The FES check is skipped while the form is still being built.
    if (!m_building) {
        checkFesAvailability(); // the greyed import's reason in the language
    }
}

// Lists this form kind did not build are null and left out. On the create form that includes the
// port list.
std::vector<QComboBox*> PortForm::lists() const {
    std::vector<QComboBox*> all;
    for (QComboBox* list :
         {m_editedPortBox, m_latitudeDegreeBox, m_latitudeMinuteBox, m_latitudeHemisphereBox,
          m_longitudeDegreeBox, m_longitudeMinuteBox, m_longitudeHemisphereBox, m_standardZoneBox,
          m_referenceBox, m_constituentZoneBox, m_reliabilityBox}) {
        if (list != nullptr) {
            all.push_back(list);
        }
    }
    return all;
}

void PortForm::applyColours() {
    const ColourTable& colours = m_state.colours;
    paintDialog(this, colours);
    const QColor text = toQColor(colours[ColourEntry::Text]);
    // Enabled controls get the field background and disabled ones the window background. The
    // choice follows the enabled state at the time of this call.
    for (QComboBox* list : lists()) {
        paintControl(list,
                     toQColor(colours[list->isEnabled() ? ColourEntry::FieldBackground
                                                        : ColourEntry::WindowBackground]),
                     text);
    }
    for (QLineEdit* field : m_valueFields) {
        if (field != nullptr) {
            paintControl(field,
                         toQColor(colours[field->isEnabled() ? ColourEntry::FieldBackground
                                                             : ColourEntry::WindowBackground]),
                         text);
        }
    }
    paintControl(m_nameField,
                 toQColor(colours[m_nameField->isEnabled() ? ColourEntry::FieldBackground
                                                           : ColourEntry::WindowBackground]),
                 text);
    // The progress panel is always black, whatever the colour table says.
    paintControl(m_progressPicture, Qt::black);
    paintControl(m_progressTitleField, toQColor(colours[ColourEntry::TitleStrip]),
                 toQColor(colours[ColourEntry::TitleStripText]));
    paintControl(m_progressMessageField, toQColor(colours[ColourEntry::FieldBackground]), text);
    paintControl(m_constituentListField, toQColor(colours[ColourEntry::FieldBackground]), text);
    // Every push button in the form is painted, night vision included, and not only the frame's
    // commands.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        paintCommand(button, toQColor(colours[ColourEntry::WindowBackground]), text,
                     m_state.preferences.nightVision());
    }
}

} // namespace zephrune
