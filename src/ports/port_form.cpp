#include "ports/port_form.h"

#include "data/app_state.h"
#include "data/fes_grids.h"
#include "engine/constituent_list_text.h"
#include "engine/numeric.h"
#include "platform/clipboard_service.h"
#include "platform/help_key.h"
#include "platform/message_service.h"
#include "ports/datum_window.h"
#include "ports/fes_availability.h"
#include "ports/port_form_texts.h"
#include "ui/controls.h"
#include "ui/position_lists.h"
#include "ui/settings_save.h"
#include "ui/twips.h"
#include "ui/typing_limit.h"
#include "ui/wait_cursor.h"
#include "ui/window_look.h"
#include "ui/zone_list.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

namespace zephrune {

namespace {

// The ten-constituent table index of each amplitude box `Text2`..`Text11` (and phase box
// `Text12`..`Text21`).
constexpr const std::array<int, 10>& kBoxTableIndex = kTenTableIndexOfBox;

// Twips tops of the frames, create and edit form.
struct FrameTops {
    int frame1Height;
    int frame3;
    int frame4;
    int frame2;
    int frame5;
    int windowHeight;
};
constexpr FrameTops kCreateTops{1455, 1320, 2640, 5520, 7320, 7935};
constexpr FrameTops kEditTops{1935, 1800, 3360, 6360, 8160, 8805};
constexpr int kFrameWidth = 10335;
constexpr int kWindowWidth = 10320;

// The blank-framed placeholders of the lists.
const QString kZonePlaceholder =
    QString(14, QLatin1Char(' ')) + QStringLiteral("--") + QString(14, QLatin1Char(' '));
const QString kReferencePlaceholder =
    QString(60, QLatin1Char(' ')) + QStringLiteral("--") + QString(60, QLatin1Char(' '));

QString trimmedText(const std::string& text) {
    return QString::fromStdString(text).trimmed();
}

float zoneOrUnset(const QComboBox* list) {
    return list->currentIndex() < 0 ? kUnsetEntry : zoneOfZoneListEntry(list->currentIndex());
}

// Selects the entry of a zone list, or none with the placeholder for an unset zone.
void selectZone(QComboBox* list, float zone) {
    const QSignalBlocker block(list);
    if (isUnsetEntry(zone)) {
        list->setCurrentIndex(-1);
        list->setPlaceholderText(kZonePlaceholder);
        return;
    }
    list->setCurrentIndex(zoneListEntryOfZone(zone));
}

} // namespace

PortForm::PortForm(AppState& state, WindowServices services, PortFormMode mode,
                   PortFormActions actions, QWidget* parent)
    : QDialog(parent), m_state(state), m_services(std::move(services)), m_mode(mode),
      m_actions(std::move(actions)),
      m_unit(heightUnitOf(state.preferences.heightUnitFactor).value_or(HeightUnit::Metres)),
      m_method(state.predictionMethod) {
    setObjectName(isEditForm() ? QStringLiteral("EditionPort") : QStringLiteral("CreationPort"));
    setModal(true);
    buildUi();
    connectSignals();
    retranslate();
    applyColours();
    loadFromState();
}

PortForm::~PortForm() {
    // The children go after this body: focus moves then must not reach a form half destroyed.
    disconnect(qApp, nullptr, this, nullptr);
}

// ---- Building ----------------------------------------------------------------------------------

void PortForm::buildUi() {
    const FrameTops& tops = isEditForm() ? kEditTops : kCreateTops;
    setFixedSize(twipsRect(0, 0, kWindowWidth, tops.windowHeight).size());
    setFont(windowFont());
    m_frames[1] =
        addFrame(this, QStringLiteral("Frame1"), twipsRect(0, 0, kFrameWidth, tops.frame1Height));
    m_frames[3] =
        addFrame(this, QStringLiteral("Frame3"), twipsRect(0, tops.frame3, kFrameWidth, 1695));
    m_frames[4] =
        addFrame(this, QStringLiteral("Frame4"), twipsRect(0, tops.frame4, kFrameWidth, 3135));
    m_frames[2] =
        addFrame(this, QStringLiteral("Frame2"), twipsRect(0, tops.frame2, kFrameWidth, 1935));
    m_frames[5] =
        addFrame(this, QStringLiteral("Frame5"), twipsRect(0, tops.frame5, kFrameWidth, 615));
    m_frames[7] = addFrame(this, QStringLiteral("Frame7"), twipsRect(0, 0, 15, 15));
    for (QFrame* frame : m_frames) {
        if (frame != nullptr) {
            frame->setFrameShape(QFrame::NoFrame);
        }
    }
    buildIdentityFrame();
    buildConstantsFrame();
    buildFrenchFrame();
    buildForeignFrame();
    buildButtons();
    limitBoxTyping();
    m_label[65] = addLabel(m_frames[7], QStringLiteral("Label65"), twipsRect(120, 0, 10000, 255),
                           windowFont(8.25, true));
    m_constituentListField = addControl<ConstituentListEditor>(
        m_frames[7], QStringLiteral("RichTextBox1"), twipsRect(120, 270, 10080, 1000));
    m_frames[7]->hide();
    m_helpKey = new HelpKey(this, m_services.help,
                            m_mode == PortFormMode::Edit  ? kEditHelpTopic
                            : m_mode == PortFormMode::Map ? kMapHelpTopic
                                                          : kCreateHelpTopic);
    clearDefaultButtons(this);
}

void PortForm::limitBoxTyping() {
    // The units are those of the opening; the form is made again for another unit.
    const bool metric = m_unit == HeightUnit::Metres;
    for (const PortFieldInfo& info : portFields()) {
        const int limit = typedLengthLimit(info.field, metric);
        if (auto* box = qobject_cast<QLineEdit*>(fieldControl(info.field)); box && limit > 0) {
            limitTyping(box, limit);
        }
    }
}

void PortForm::buildIdentityFrame() {
    QWidget* f = m_frames[1];
    const auto label = [this, f](int n, int left, int top, int width) {
        m_label[n] =
            addLabel(f, QStringLiteral("Label%1").arg(n), twipsRect(left, top, width, 255));
    };
    const auto text = [this](QWidget* parent, int n, int left, int top, int width) {
        m_text[n] = addControl<QLineEdit>(parent, QStringLiteral("Text%1").arg(n),
                                          twipsRect(left, top, width, 285));
    };
    const auto combo = [this](QWidget* parent, int n, int left, int top, int width) {
        m_combo[n] = addControl<QComboBox>(parent, QStringLiteral("Combo%1").arg(n),
                                           twipsRect(left, top, width, 315));
    };
    const auto option = [this](QWidget* parent, int n, int left, int top, int width) {
        m_option[n] = addControl<QRadioButton>(parent, QStringLiteral("Option%1").arg(n),
                                               twipsRect(left, top, width, 255));
    };
    int kindsTop = 540;
    if (isEditForm()) {
        label(16, 120, 150, 1500);
        combo(f, 10, 1680, 120, 5160);
        m_combo[10]->setEditable(true);
        m_combo[10]->setInsertPolicy(QComboBox::NoInsert);
        // The caption and the options stand inside the frame's border lines.
        m_listFilterFrame = addFrame(f, QStringLiteral("Frame6"), twipsRect(6960, 30, 3240, 810));
        m_label[63] =
            addLabel(m_listFilterFrame, QStringLiteral("Label63"), twipsRect(60, 30, 3100, 255));
        option(m_listFilterFrame, 4, 60, 285, 3100);
        option(m_listFilterFrame, 5, 60, 540, 3100);
        label(66, 120, 570, 1500);
        text(f, 44, 1680, 540, 5160);
        kindsTop = 960;
    } else {
        label(16, 120, 150, 1500);
        text(f, 24, 1680, 120, 5160);
        m_command[3] = addCommand(f, QStringLiteral("Command3"), twipsRect(6960, 75, 3240, 375));
        m_command[3]->setEnabled(false);
    }
    option(f, 1, 120, kindsTop, 2200);
    option(f, 2, 2400, kindsTop, 2500);
    option(f, 3, 4950, kindsTop, 2450);
    // The kinds and the list filter are two groups of their own: buttons of one parent are
    // otherwise one group with those of its child frames.
    m_kinds = new QButtonGroup(this);
    for (int n : {1, 2, 3}) {
        m_kinds->addButton(m_option[n]);
    }
    if (isEditForm()) {
        auto* filter = new QButtonGroup(this);
        filter->addButton(m_option[4]);
        filter->addButton(m_option[5]);
    }
    label(51, 7440, kindsTop, 2760);
    const int row = kindsTop + 390;
    label(17, 120, row + 30, 900);
    combo(f, 2, 1020, row, 900);
    combo(f, 7, 1950, row, 750);
    combo(f, 3, 2730, row, 600);
    label(18, 3480, row + 30, 900);
    combo(f, 8, 4380, row, 900);
    combo(f, 9, 5310, row, 750);
    combo(f, 4, 6090, row, 600);
    label(52, 6840, row + 30, 600);
    combo(f, 5, 7440, row, 2760);
}

void PortForm::buildConstantsFrame() {
    QWidget* f = m_frames[3];
    const auto label = [this, f](int n, int left, int top, int width) {
        m_label[n] =
            addLabel(f, QStringLiteral("Label%1").arg(n), twipsRect(left, top, width, 255));
    };
    label(15, 60, 180, 1500);
    m_combo[1] =
        addControl<QComboBox>(f, QStringLiteral("Combo1"), twipsRect(1560, 150, 2700, 315));
    m_combo[1]->setEditable(true);
    m_combo[1]->setInsertPolicy(QComboBox::NoInsert);
    label(19, 4320, 180, 2100);
    label(23, 6420, 180, 540);
    m_combo[6] =
        addControl<QComboBox>(f, QStringLiteral("Combo6"), twipsRect(6960, 150, 2700, 315));
    label(20, 8420, 525, 720);
    m_combo[11] =
        addControl<QComboBox>(f, QStringLiteral("Combo11"), twipsRect(9140, 495, 1170, 315));
    // Column heads, Z0 and its unit.
    label(13, 120, 540, 300);
    label(14, 420, 540, 500);
    for (int i = 0; i < 10; ++i) {
        label(3 + i, 960 + 750 * i, 540, 690);
        m_label[3 + i]->setAlignment(Qt::AlignCenter);
    }
    m_text[1] = addControl<QLineEdit>(f, QStringLiteral("Text1"), twipsRect(120, 825, 690, 285));
    for (int i = 0; i < 10; ++i) {
        m_text[2 + i] = addControl<QLineEdit>(f, QStringLiteral("Text%1").arg(2 + i),
                                              twipsRect(960 + 750 * i, 825, 690, 285));
        m_text[12 + i] = addControl<QLineEdit>(f, QStringLiteral("Text%1").arg(12 + i),
                                               twipsRect(960 + 750 * i, 1170, 690, 285));
    }
    label(1, 8500, 840, 1800);
    label(2, 8500, 1185, 1800);
}

void PortForm::buildFrenchFrame() {
    QWidget* f = m_frames[4];
    const auto label = [this, f](int n, int left, int top, int width) {
        m_label[n] =
            addLabel(f, QStringLiteral("Label%1").arg(n), twipsRect(left, top, width, 255));
    };
    m_label[24] = addLabel(f, QStringLiteral("Label24"), twipsRect(120, 420, 8000, 255),
                           windowFont(8.25, true));
    label(37, 120, 720, 4290);
    label(38, 4800, 720, 4500);
    label(33, 120, 980, 2130);
    label(34, 2280, 980, 2130);
    label(35, 4800, 980, 2100);
    label(36, 7200, 980, 2100);
    for (int n : {37, 38, 33, 34, 35, 36}) {
        m_label[n]->setAlignment(Qt::AlignCenter);
    }
    // Times: HW spring, HW neap, LW neap, LW spring; hours box, minutes box.
    struct TimeColumn {
        int period;  // spring or neap label
        int hours;   // "h" label
        int minutes; // "min" label
        int hoursBox;
    };
    const TimeColumn times[] = {
        {25, 39, 40, 30}, {26, 41, 42, 32}, {27, 47, 48, 36}, {28, 45, 46, 38}};
    for (int c = 0; c < 4; ++c) {
        const int left = 120 + 1080 * c;
        label(times[c].period, left, 1240, 930);
        m_label[times[c].period]->setAlignment(Qt::AlignCenter);
        label(times[c].hours, left, 1500, 450);
        label(times[c].minutes, left + 480, 1500, 450);
        m_label[times[c].hours]->setAlignment(Qt::AlignCenter);
        m_label[times[c].minutes]->setAlignment(Qt::AlignCenter);
        const int box = times[c].hoursBox;
        m_text[box] = addControl<QLineEdit>(f, QStringLiteral("Text%1").arg(box),
                                            twipsRect(left, 1770, 450, 285));
        m_text[box + 1] = addControl<QLineEdit>(f, QStringLiteral("Text%1").arg(box + 1),
                                                twipsRect(left + 480, 1770, 450, 285));
    }
    // Heights: HW spring, HW neap, LW neap, LW spring.
    struct HeightColumn {
        int period;
        int unit;
        int box;
    };
    const HeightColumn heights[] = {{29, 43, 34}, {30, 44, 35}, {31, 49, 40}, {32, 50, 41}};
    for (int c = 0; c < 4; ++c) {
        const int left = 4800 + 1200 * c;
        label(heights[c].period, left, 1240, 900);
        label(heights[c].unit, left, 1500, 900);
        m_label[heights[c].period]->setAlignment(Qt::AlignCenter);
        m_label[heights[c].unit]->setAlignment(Qt::AlignCenter);
        m_text[heights[c].box] = addControl<QLineEdit>(
            f, QStringLiteral("Text%1").arg(heights[c].box), twipsRect(left, 1770, 900, 285));
    }
    // The progress panel of the saves: a black picture with a title and a message box, hidden.
    m_progressPicture =
        addControl<QWidget>(f, QStringLiteral("Picture1"), twipsRect(120, 2160, 9960, 660));
    m_progressPicture->setAutoFillBackground(true);
    const int title = isEditForm() ? 24 : 42;
    const int message = isEditForm() ? 42 : 44;
    m_text[title] = addControl<QLineEdit>(m_progressPicture, QStringLiteral("Text%1").arg(title),
                                          twipsRect(30, 30, 9900, 285));
    m_text[message] = addControl<QLineEdit>(
        m_progressPicture, QStringLiteral("Text%1").arg(message), twipsRect(30, 345, 9900, 285));
    for (QLineEdit* box : {m_text[title], m_text[message]}) {
        box->setFrame(false);
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
    }
    m_progressPicture->hide();
}

void PortForm::buildForeignFrame() {
    QWidget* f = m_frames[2];
    const auto label = [this, f](int n, int left, int top, int width) {
        m_label[n] =
            addLabel(f, QStringLiteral("Label%1").arg(n), twipsRect(left, top, width, 255));
        m_label[n]->setAlignment(Qt::AlignCenter);
    };
    m_label[55] = addLabel(f, QStringLiteral("Label55"), twipsRect(120, 300, 8000, 255),
                           windowFont(8.25, true));
    const auto text = [this, f](int n, int left, int width) {
        m_text[n] = addControl<QLineEdit>(f, QStringLiteral("Text%1").arg(n),
                                          twipsRect(left, 1140, width, 285));
    };
    // High water, then low water: time (hours, minutes), multiplier, offset.
    struct Group {
        int left;
        int timeLabel, hoursLabel, minutesLabel, ratioLabel, offsetLabel, unitLabel;
        int hoursBox, minutesBox, ratioBox, offsetBox;
    };
    const Group groups[] = {{120, 56, 21, 22, 58, 54, 53, 22, 23, 25, 26},
                            {5160, 57, 61, 62, 59, 60, 64, 27, 28, 29, 43}};
    for (const Group& g : groups) {
        label(g.timeLabel, g.left, 620, 1500);
        label(g.hoursLabel, g.left, 880, 450);
        label(g.minutesLabel, g.left + 480, 880, 450);
        label(g.ratioLabel, g.left + 1560, 620, 1300);
        label(g.offsetLabel, g.left + 2900, 620, 1000);
        label(g.unitLabel, g.left + 2900, 880, 1000);
        text(g.hoursBox, g.left, 450);
        text(g.minutesBox, g.left + 480, 450);
        text(g.ratioBox, g.left + 1760, 900);
        text(g.offsetBox, g.left + 2950, 900);
    }
}

void PortForm::buildButtons() {
    QWidget* f = m_frames[5];
    m_command[1] = addCommand(f, QStringLiteral("Command1"), twipsRect(7080, 150, 1500, 375));
    m_command[2] = addCommand(f, QStringLiteral("Command2"), twipsRect(8700, 150, 1500, 375));
    if (isEditForm()) {
        m_command[3] = addCommand(f, QStringLiteral("Command3"), twipsRect(5460, 150, 1500, 375));
        m_command[4] = addCommand(f, QStringLiteral("Command4"), twipsRect(3000, 150, 2340, 375));
        m_command[3]->setEnabled(false);
        m_command[4]->setEnabled(false);
    }
    m_command[1]->setEnabled(false);
}

void PortForm::connectSignals() {
    connect(m_command[2], &QPushButton::clicked, this, &QDialog::reject);
    connect(m_command[1], &QPushButton::clicked, this, [this] { runAction(m_actions.save); });
    if (isEditForm()) {
        connect(m_command[3], &QPushButton::clicked, this, [this] { runAction(m_actions.remove); });
        connect(m_command[4], &QPushButton::clicked, this,
                [this] { runAction(m_actions.saveCopy); });
        connect(m_combo[10], &QComboBox::activated, this, &PortForm::choosePortEntry);
        connect(m_text[44], &QLineEdit::textEdited, this, [this] {
            if (m_editedIndex != 0) {
                m_entered = true;
                updateButtons();
            }
        });
        connect(m_option[4], &QRadioButton::clicked, this, [this] { chooseListFilter(false); });
        connect(m_option[5], &QRadioButton::clicked, this, [this] { chooseListFilter(true); });
    } else {
        connect(m_text[24], &QLineEdit::textChanged, this, [this] {
            m_entered = true;
            if (m_state.preferences.toolTipsOn) {
                m_command[1]->setToolTip(createSaveToolTip(typedName(), m_state.language));
            }
            updateButtons();
        });
    }
    const std::pair<int, PortRecordKind> kinds[] = {{1, PortRecordKind::Main},
                                                    {2, PortRecordKind::FrenchSubordinate},
                                                    {3, PortRecordKind::ForeignSubordinate}};
    for (const auto& [n, kind] : kinds) {
        connect(m_option[n], &QRadioButton::clicked, this,
                [this, kind = kind] { chooseKind(kind, true); });
    }
    connect(m_combo[1], &QComboBox::activated, this, &PortForm::chooseReferenceEntry);
    // The user's typing reaches the work record; text written by the form does not (textEdited).
    for (QLineEdit* field : m_text) {
        if (field == nullptr || field->isReadOnly() || field == m_text[24] ||
            (isEditForm() && field == m_text[44])) {
            continue;
        }
        connect(field, &QLineEdit::textEdited, this, [this, field] { onFieldEdited(field); });
    }
    // The position lists: a user's choice stores the coordinate; degrees 90 (180) force the
    // minutes to 0 and close their list.
    const auto positionChosen = [this](bool latitude) {
        QComboBox* degrees = m_combo[latitude ? 2 : 8];
        QComboBox* minutes = m_combo[latitude ? 7 : 9];
        const int limit = latitude ? 90 : 180;
        if (degrees->currentIndex() == limit) {
            minutes->setCurrentIndex(0);
        }
        applyFieldStates();
        (latitude ? m_work.port.latitude : m_work.port.longitude) =
            latitude ? chosenLatitude() : chosenLongitude();
        checkFesAvailability();
        m_entered = true;
        updateButtons();
    };
    for (int n : {2, 7, 3}) {
        connect(m_combo[n], &QComboBox::activated, this,
                [positionChosen] { positionChosen(true); });
    }
    for (int n : {8, 9, 4}) {
        connect(m_combo[n], &QComboBox::activated, this,
                [positionChosen] { positionChosen(false); });
    }
    connect(m_combo[5], &QComboBox::activated, this, [this] {
        m_work.port.standardZone = chosenStandardZone();
        m_entered = true;
        updateButtons();
    });
    connect(m_combo[6], &QComboBox::activated, this, &PortForm::onConstituentZoneChosen);
    connect(m_combo[11], &QComboBox::activated, this, [this] {
        m_work.port.reliability = static_cast<std::int16_t>(chosenReliability());
        m_entered = true;
        updateButtons();
    });
    connect(qApp, &QApplication::focusChanged, this, &PortForm::onFocusChanged);
    connect(this, &PortForm::fieldCheckDue, this, &PortForm::queueFieldCheck);
    connectTyping();
    // The constituent list: a change enables saving, leaving reads it back, Escape cancels.
    connect(m_constituentListField, &ConstituentListEditor::listEdited, this, [this] {
        if (!m_building && !m_listFilling) {
            m_listUnchanged = false;
            m_entered = true;
            updateButtons();
        }
    });
    connect(m_constituentListField, &ConstituentListEditor::listLeft, this,
            &PortForm::readConstituentList);
    connect(m_constituentListField, &ConstituentListEditor::cancelRequested, this,
            &PortForm::reject);
    if (!isEditForm()) {
        connect(m_command[3], &QPushButton::clicked, this, &PortForm::importFesSolution);
    }
    // The create form's reference list leaves Escape alone.
    if (!isEditForm()) {
        m_combo[1]->installEventFilter(this);
        if (m_combo[1]->lineEdit() != nullptr) {
            m_combo[1]->lineEdit()->installEventFilter(this);
        }
    }
    if (isEditForm()) {
        // Typing in the port list's box enables saving once a port is loaded.
        connect(m_combo[10], &QComboBox::editTextChanged, this, [this] {
            if (!m_building && m_editedIndex != 0 && m_combo[10]->hasFocus()) {
                m_entered = true;
                updateButtons();
            }
        });
    }
}

// ---- Opening -----------------------------------------------------------------------------------

void PortForm::loadFromState() {
    const WaitCursor wait;
    m_building = true;
    fillLists();
    fillPortLists();
    clearPortEntry();
    applyFieldStates();
    if (isEditForm()) {
        const QSignalBlocker block4(m_option[4]);
        const QSignalBlocker block5(m_option[5]);
        (m_state.preferences.portListMapOnly ? m_option[5] : m_option[4])->setChecked(true);
        preselectActivePort();
    } else {
        m_option[1]->setChecked(true);
        chooseKind(PortRecordKind::Main, false);
        // A new port starts from nothing: the values the user types, or zeros for the
        // extended method's list.
        if (m_method == PredictionMethod::Extended) {
            m_displayed.tenTable = tenTableFromSet(ConstituentSet{});
            m_displayed.reliability = kReliabilityNotGiven;
            writeConstituentList();
        }
        showPortEntry();
        showCorrections();
        showPosition();
        m_entered = false;
    }
    m_building = false;
    updateButtons();
    checkFesAvailability();
}

void PortForm::fillLists() {
    const auto fill = [](QComboBox* list, const QStringList& items, const QString& placeholder) {
        const QSignalBlocker block(list);
        list->clear();
        list->addItems(items);
        list->setCurrentIndex(-1);
        list->setPlaceholderText(placeholder);
    };
    fillDegreeList(m_combo[2], DegreeRange::Latitude, QStringLiteral("   --   "));
    fillDegreeList(m_combo[8], DegreeRange::Longitude, QStringLiteral("   --   "));
    fillMinuteList(m_combo[7], QStringLiteral("  --  "));
    fillMinuteList(m_combo[9], QStringLiteral("  --  "));
    fill(m_combo[3], {QStringLiteral("N"), QStringLiteral("S")}, QStringLiteral("--"));
    fill(m_combo[4], {QStringLiteral("W"), QStringLiteral("E")}, QStringLiteral("--"));
    fill(m_combo[5], timeZoneListTexts(m_state.language), kZonePlaceholder);
    fill(m_combo[6], timeZoneListTexts(m_state.language), kZonePlaceholder);
    fill(m_combo[11], reliabilityItems(m_state.language), QStringLiteral("   --   "));
}

void PortForm::fillPortLists() {
    const PortList& list = m_state.portList;
    // The reference list: every port, sorted by name.
    m_referencePorts.clear();
    for (int i = 1; i <= list.count(); ++i) {
        m_referencePorts.push_back(i);
    }
    std::stable_sort(m_referencePorts.begin(), m_referencePorts.end(), [&list](int a, int b) {
        return QString::fromStdString(list.at(a).name)
                   .localeAwareCompare(QString::fromStdString(list.at(b).name)) < 0;
    });
    {
        const QSignalBlocker block(m_combo[1]);
        m_combo[1]->clear();
        for (int index : m_referencePorts) {
            m_combo[1]->addItem(QString::fromStdString(list.at(index).name));
        }
        m_combo[1]->setCurrentIndex(-1);
        m_combo[1]->setEditText(QString());
    }
    if (!isEditForm()) {
        return;
    }
    // The ports to edit: all, or only those the main window lists.
    m_editListPorts.clear();
    for (int i = 1; i <= list.count(); ++i) {
        if (!m_state.preferences.portListMapOnly || list.at(i).listed) {
            m_editListPorts.push_back(i);
        }
    }
    const QSignalBlocker block(m_combo[10]);
    m_combo[10]->clear();
    for (int index : m_editListPorts) {
        m_combo[10]->addItem(QString::fromStdString(list.at(index).name));
    }
    m_combo[10]->setCurrentIndex(-1);
    m_combo[10]->setEditText(kReferencePlaceholder);
}

void PortForm::preselectActivePort() {
    const int active = m_state.hasActivePort() ? m_state.activePortIndex() : 0;
    const auto found = std::find(m_editListPorts.begin(), m_editListPorts.end(), active);
    if (active == 0 || found == m_editListPorts.end()) {
        const QSignalBlocker block(m_combo[10]);
        m_combo[10]->setCurrentIndex(-1);
        m_combo[10]->setEditText(kReferencePlaceholder);
        choosePortEntry(-1);
        return;
    }
    const int entry = static_cast<int>(found - m_editListPorts.begin());
    {
        const QSignalBlocker block(m_combo[10]);
        m_combo[10]->setCurrentIndex(entry);
    }
    choosePortEntry(entry);
}

void PortForm::clearPortEntry() {
    const ConstituentSet keep = m_displayed.constituents;
    m_work = clearedWorkRecord();
    m_displayed = m_work.port;
    if (isEditForm()) {
        m_displayed.constituents = keep;
    } else {
        m_work.database = PortDatabaseId::Own;
        m_work.port.databaseName = std::string(databaseName(PortDatabaseId::Own));
    }
}

void PortForm::choosePortEntry(int entry) {
    if (!isEditForm()) {
        return;
    }
    const WaitCursor wait;
    const bool wasBuilding = m_building;
    m_building = true;
    m_editedIndex = 0;
    m_damagedIndex = 0;
    m_asRead.reset();
    clearPortEntry();
    const int index = entry >= 0 && entry < static_cast<int>(m_editListPorts.size())
                          ? m_editListPorts[static_cast<std::size_t>(entry)]
                          : 0;
    if (index != 0) {
        auto loaded = LoadEditedPort(m_state.paths.portsFolder, m_state.portList.at(index));
        if (loaded) {
            m_work = std::move(loaded).value();
            m_asRead = m_work;
            m_displayed = m_work.port;
            m_editedIndex = index;
        } else {
            m_damagedIndex = index;
            MessageRequest request;
            request.title = kProgramVersionTitle;
            request.icon = MessageIcon::Exclamation;
            request.helpTopic = kEditHelpTopic;
            request.text = (m_state.language == Language::French
                                ? QStringLiteral("Le port « %1 » ne peut pas être lu (%2).")
                                : QStringLiteral("The station \"%1\" cannot be read (%2)."))
                               .arg(trimmedText(m_state.portList.at(index).name),
                                    QString::fromStdString(loaded.detail()));
            m_services.messages.show(request);
        }
    }
    showPosition();
    QString name;
    if (m_editedIndex != 0) {
        name = trimmedText(m_state.portList.at(m_editedIndex).name);
        const QString reference = trimmedText(m_work.port.referenceName);
        const QSignalBlocker block(m_combo[1]);
        for (int i = 0; i < m_combo[1]->count(); ++i) {
            if (m_combo[1]->itemText(i).trimmed() == reference) {
                m_combo[1]->setCurrentIndex(i);
                break;
            }
        }
    }
    setEditTitleAndTips(name);
    showPortEntry();
    showCorrections();
    {
        const QSignalBlocker block(m_text[44]);
        m_text[44]->setText(m_editedIndex != 0 ? name : kReferencePlaceholder);
    }
    m_entered = false;
    m_building = wasBuilding;
    updateButtons();
}

void PortForm::chooseListFilter(bool mapOnly) {
    if (m_building || !isEditForm()) {
        return;
    }
    const WaitCursor wait;
    m_state.preferences.portListMapOnly = mapOnly;
    saveSettingsOrTell(m_state, m_services.messages, SaveNotice::OncePerRun);
    m_building = true;
    showConstituentList(false);
    fillPortLists();
    preselectActivePort();
    m_building = false;
}

void PortForm::setPickedPosition(float latitude, float longitude) {
    // Longitudes are brought into (-180, 180].
    if (longitude < 180.0f) {
        longitude += 360.0f;
    }
    if (longitude > 180.0f) {
        longitude -= 360.0f;
    }
    m_work.port.latitude = latitude;
    m_work.port.longitude = longitude;
    m_displayed.latitude = latitude;
    m_displayed.longitude = longitude;
    showPosition();
    checkFesAvailability();
    m_entered = true;
    updateButtons();
}

// ---- Kinds -------------------------------------------------------------------------------------

std::optional<PortRecordKind> PortForm::chosenKind() const {
    if (m_option[1]->isChecked()) {
        return PortRecordKind::Main;
    }
    if (m_option[2]->isChecked()) {
        return PortRecordKind::FrenchSubordinate;
    }
    if (m_option[3]->isChecked()) {
        return PortRecordKind::ForeignSubordinate;
    }
    return std::nullopt;
}

void PortForm::chooseKind(PortRecordKind kind, bool byUser) {
    {
        const int n = kind == PortRecordKind::Main                ? 1
                      : kind == PortRecordKind::FrenchSubordinate ? 2
                                                                  : 3;
        const QSignalBlocker block(m_option[n]);
        m_option[n]->setChecked(true);
    }
    const bool main = kind == PortRecordKind::Main;
    const bool extended = m_method == PredictionMethod::Extended;
    // Stage 1: the fields the kind uses are open, the others closed.
    applyFieldStates();
    if (!byUser) {
        return;
    }
    // Stage 2, the user's choice: the values of the kind are shown.
    if (main) {
        m_displayed.constituentZone = m_work.port.constituentZone;
        m_displayed.tenTable = m_work.port.tenTable;
        m_displayed.reliability = m_work.port.reliability;
        m_displayed.foreign = neutralForeignCorrections();
        m_displayed.french = neutralFrenchCorrections();
        if (isEditForm()) {
            m_displayed.constituents = m_work.port.constituents;
            // The edited port's own constants, read again from its record.
            const auto own =
                std::find(m_referencePorts.begin(), m_referencePorts.end(), m_editedIndex);
            if (m_editedIndex != 0 && own != m_referencePorts.end()) {
                const int entry = static_cast<int>(own - m_referencePorts.begin());
                {
                    const QSignalBlocker block(m_combo[1]);
                    m_combo[1]->setCurrentIndex(entry);
                }
                chooseReferenceEntry(entry);
            }
        } else {
            const QSignalBlocker block(m_combo[1]);
            m_combo[1]->setCurrentIndex(-1);
            m_combo[1]->setEditText(QString());
        }
        if (extended) {
            writeConstituentList();
        }
    } else {
        if (kind == PortRecordKind::FrenchSubordinate) {
            m_displayed.french = m_work.port.french;
            m_displayed.foreign = neutralForeignCorrections();
        } else {
            m_displayed.foreign = m_work.port.foreign;
            m_displayed.french = neutralFrenchCorrections();
        }
        const QString reference = trimmedText(m_work.port.referenceName);
        int found = -1;
        if ((isEditForm() && m_editedIndex != 0) || (!isEditForm() && !reference.isEmpty())) {
            for (int i = 0; i < m_combo[1]->count(); ++i) {
                if (m_combo[1]->itemText(i).trimmed() == reference) {
                    found = i;
                    break;
                }
            }
        }
        {
            const QSignalBlocker block(m_combo[1]);
            m_combo[1]->setCurrentIndex(found);
            if (found < 0) {
                m_combo[1]->setEditText(isEditForm() ? QString() : kReferencePlaceholder);
            }
        }
        if (found >= 0 || !isEditForm()) {
            chooseReferenceEntry(found);
        }
    }
    showPortEntry();
    showCorrections();
    m_entered = true;
    updateButtons();
}

void PortForm::chooseReferenceEntry(int entry) {
    const int index = entry >= 0 && entry < static_cast<int>(m_referencePorts.size())
                          ? m_referencePorts[static_cast<std::size_t>(entry)]
                          : 0;
    if (m_building) {
        return;
    }
    const WaitCursor wait;
    m_displayed.constituentZone = kUnsetEntry;
    m_displayed.tenTable.meanLevel = kUnsetEntry;
    m_displayed.tenTable.amplitudes.fill(kUnsetEntry);
    m_displayed.tenTable.phases.fill(kUnsetEntry);
    m_displayed.reliability = kReliabilityUnset;
    m_entered = true;
    if (index != 0) {
        const PortListEntry& chosen = m_state.portList.at(index);
        m_work.port.referenceName =
            isEditForm() && m_option[1]->isChecked() ? typedName().toStdString() : chosen.name;
        // The constants of the chosen port's main port, from that main port's own database.
        auto constants = LoadReferenceConstants(m_state.paths.portsFolder, chosen);
        if (constants) {
            m_displayed.constituentZone = constants->constituentZone;
            m_displayed.tenTable = constants->tenTable;
            m_displayed.reliability = constants->reliability;
            if (isEditForm() && m_option[1]->isChecked()) {
                m_displayed.constituents = constants->constituents;
            }
        }
    }
    showPortEntry();
    updateButtons();
}

// ---- Showing -----------------------------------------------------------------------------------

void PortForm::writeConstituentList() {
    m_listFilling = true;
    // The labels bold, the values plain; the caret on the Z0 value.
    m_constituentListField->setListText(
        QString::fromStdString(FormatConstituentList(m_displayed.constituents, m_unit)));
    // Every writing of the list also puts it on the clipboard, as rich or plain text.
    const RichReport report = m_constituentListField->listReport();
    if (m_state.preferences.exportAsRichText) {
        publishReport(m_services.clipboard, report);
    } else {
        m_services.clipboard.setTexts(ClipboardTexts{{}, {}, toPlainText(report)});
    }
    m_listFilling = false;
    m_listUnchanged = true;
}

void PortForm::showPortEntry() {
    // Long names are shown from their start.
    for (QComboBox* list : {m_combo[1], m_combo[10]}) {
        if (list != nullptr && list->lineEdit() != nullptr) {
            list->lineEdit()->setCursorPosition(0);
        }
    }
    selectZone(m_combo[6], m_displayed.constituentZone);
    m_zoneIndexOnFocus = m_combo[6]->currentIndex();
    if (!isEditForm()) {
        selectZone(m_combo[5], m_option[1]->isChecked() ? m_work.port.constituentZone
                                                        : m_work.port.standardZone);
    }
    {
        const QSignalBlocker block(m_combo[11]);
        const auto entry = reliabilityEntry(m_displayed.reliability);
        m_combo[11]->setCurrentIndex(entry ? *entry : -1);
    }
    const PortEntryTexts texts = portEntryTexts(
        m_displayed, m_unit, isEditForm() ? TimeOverflowStyle::Edit : TimeOverflowStyle::Create);
    m_text[1]->setText(QString::fromStdString(texts.z0));
    for (int b = 0; b < 10; ++b) {
        const auto t = static_cast<std::size_t>(kBoxTableIndex[static_cast<std::size_t>(b)]);
        m_text[2 + b]->setText(QString::fromStdString(texts.amplitudes[t]));
        m_text[12 + b]->setText(QString::fromStdString(texts.phases[t]));
    }
    if (isEditForm() && m_method == PredictionMethod::Extended) {
        writeConstituentList();
    }
}

void PortForm::showCorrections() {
    const PortEntryTexts texts = portEntryTexts(
        m_displayed, m_unit, isEditForm() ? TimeOverflowStyle::Edit : TimeOverflowStyle::Create);
    const auto time = [this](int hoursBox, const TimeEntryTexts& t) {
        m_text[hoursBox]->setText(QString::fromStdString(t.hours));
        m_text[hoursBox + 1]->setText(QString::fromStdString(t.minutes));
    };
    const auto set = [this](int box, const std::string& t) {
        m_text[box]->setText(QString::fromStdString(t));
    };
    time(22, texts.hwTime);
    set(25, texts.hwRatio);
    set(26, texts.hwOffset);
    time(27, texts.lwTime);
    set(29, texts.lwRatio);
    set(43, texts.lwOffset);
    time(30, texts.hwTimeSpring);
    time(32, texts.hwTimeNeap);
    time(36, texts.lwTimeNeap);
    time(38, texts.lwTimeSpring);
    set(34, texts.hwHeightSpring);
    set(35, texts.hwHeightNeap);
    set(40, texts.lwHeightNeap);
    set(41, texts.lwHeightSpring);
}

void PortForm::showPosition() {
    if (isEditForm()) {
        if (m_editedIndex != 0) {
            chooseKind(m_work.kind, false);
        } else {
            m_kinds->setExclusive(false);
            for (int n : {1, 2, 3}) {
                m_option[n]->setChecked(false);
            }
            m_kinds->setExclusive(true);
        }
    }
    const auto show = [](QComboBox* degrees, QComboBox* minutes, QComboBox* hemisphere,
                         float value) {
        const QSignalBlocker b1(degrees);
        const QSignalBlocker b2(minutes);
        const QSignalBlocker b3(hemisphere);
        const auto indexes = positionIndexes(value);
        degrees->setCurrentIndex(indexes && indexes->degrees < degrees->count() ? indexes->degrees
                                                                                : -1);
        minutes->setCurrentIndex(indexes ? indexes->minutes : -1);
        hemisphere->setCurrentIndex(indexes ? indexes->hemisphere : -1);
    };
    show(m_combo[2], m_combo[7], m_combo[3], m_work.port.latitude);
    show(m_combo[8], m_combo[9], m_combo[4], m_work.port.longitude);
    if (isEditForm()) {
        selectZone(m_combo[5], m_work.port.standardZone);
    }
    applyFieldStates();
}

void PortForm::showConstituentList(bool shown) {
    if (!shown) {
        m_frames[7]->hide();
        return;
    }
    const QRect french = m_frames[4]->geometry();
    const QRect foreign = m_frames[2]->geometry();
    const int top = french.top() + twipsRect(0, 0, 0, 375).height();
    const int bottom = foreign.top() + twipsRect(0, 0, 0, 1800).height();
    m_frames[7]->setGeometry(0, top, french.width(), bottom - top);
    m_constituentListField->setGeometry(
        twipsRect(120, 270, 10080, 0).x(), twipsRect(0, 270, 0, 0).y(),
        twipsRect(0, 0, 10080, 0).width(), bottom - top - twipsRect(0, 270, 0, 0).y() - 4);
    m_frames[7]->show();
    m_frames[7]->raise();
}

PortFieldStates PortForm::fieldStates() const {
    PortFieldSituation situation;
    situation.editForm = isEditForm();
    situation.kind = chosenKind();
    situation.extendedMethod = m_method == PredictionMethod::Extended;
    situation.portLoaded = !isEditForm() || m_editedIndex != 0;
    situation.constantsImported = m_constantsImported;
    situation.constantsAnalysed = m_constantsAnalysed;
    situation.latitudeAtPole = m_combo[2]->currentIndex() == 90;
    situation.longitudeAt180 = m_combo[8]->currentIndex() == 180;
    return portFieldStates(situation);
}

void PortForm::applyFieldStates() {
    const PortFieldStates states = fieldStates();
    for (const PortFieldInfo& info : portFields()) {
        QWidget* control = fieldControl(info.field);
        if (control == nullptr) {
            continue;
        }
        switch (info.field) {
        case PortField::NewPortName:
        case PortField::EditedPortName:
        case PortField::EditedPort:
        case PortField::StandardZone:
        case PortField::ConstituentList:
            continue; // always open, or shown with the list frame
        default:
            break;
        }
        const bool open = states.isOpen(info.field);
        if (info.kind == PortFieldControl::Option) {
            control->setEnabled(open);
        } else {
            setFieldOpen(control, open);
        }
    }
    m_option[2]->setVisible(states.subordinateKindsShown);
    m_option[3]->setVisible(states.subordinateKindsShown);
    m_combo[1]->setVisible(states.referenceShown);
    m_label[15]->setVisible(states.referenceShown);
    showConstituentList(states.constituentListShown);
}

void PortForm::setFieldOpen(QWidget* field, bool open) {
    field->setEnabled(open);
    const QColor text = toQColor(m_state.colours[52]);
    paintControl(field, toQColor(m_state.colours[open ? 53 : 50]), text);
}

void PortForm::updateButtons() {
    m_command[1]->setEnabled(static_cast<bool>(m_actions.save) && m_entered &&
                             (!isEditForm() || m_editedIndex != 0));
    if (isEditForm()) {
        m_command[3]->setEnabled(static_cast<bool>(m_actions.remove) && chosenPortIndex() != 0);
        m_command[4]->setEnabled(static_cast<bool>(m_actions.saveCopy) && m_editedIndex != 0);
    }
}

void PortForm::setEditTitleAndTips(const QString& portName) {
    if (!isEditForm()) {
        return;
    }
    const Language language = m_state.language;
    setWindowTitle(portName.isEmpty() ? portFormTitle(m_mode, language)
                                      : editedPortTitle(portName, language));
    const bool tips = m_state.preferences.toolTipsOn;
    m_command[1]->setToolTip(tips ? editSaveToolTip(portName, language) : QString());
    m_command[3]->setToolTip(tips ? editDeleteToolTip(portName, language) : QString());
    m_command[4]->setToolTip(tips ? editCopyToolTip(portName, language) : QString());
}

// ---- The user's entries ------------------------------------------------------------------------

void PortForm::onFieldEdited(QLineEdit* field) {
    const int n = static_cast<int>(std::find(std::begin(m_text), std::end(m_text), field) -
                                   std::begin(m_text));
    const std::string text = field->text().toStdString();
    PortData& port = m_work.port;
    const auto store = [](float& target, std::optional<double> value) {
        if (value) {
            target = static_cast<float>(*value);
        }
    };
    if (n == 1) {
        store(port.tenTable.meanLevel, readZ0Entry(text, m_unit));
        if (!isEditForm()) {
            port.constituents.z0 = port.tenTable.meanLevel;
        }
    } else if (n >= 2 && n <= 21) {
        const bool amplitude = n <= 11;
        const auto t = static_cast<std::size_t>(
            kBoxTableIndex[static_cast<std::size_t>(amplitude ? n - 2 : n - 12)]);
        float& target = amplitude ? port.tenTable.amplitudes[t] : port.tenTable.phases[t];
        store(target, amplitude ? readAmplitudeEntry(text, m_unit) : readEntryNumber(text));
        if (!isEditForm()) {
            ConstituentPair& pair =
                port.constituents.pairs[static_cast<std::size_t>(kTenConstituentPositions[t])];
            (amplitude ? pair.amplitude : pair.phase) = target;
        }
    } else {
        const auto minutes = [this](int hoursBox) {
            return readTimeEntryMinutes(m_text[hoursBox]->text().toStdString(),
                                        m_text[hoursBox + 1]->text().toStdString());
        };
        const auto hours = [&minutes](int hoursBox) -> std::optional<double> {
            const auto value = minutes(hoursBox);
            return value ? std::optional<double>(*value / 60.0) : std::nullopt;
        };
        switch (n) {
        case 22:
        case 23:
            store(port.foreign.hwTimeMinutes, minutes(22));
            break;
        case 27:
        case 28:
            store(port.foreign.lwTimeMinutes, minutes(27));
            break;
        case 25:
            store(port.foreign.hwHeightRatio, readEntryNumber(text));
            break;
        case 29:
            store(port.foreign.lwHeightRatio, readEntryNumber(text));
            break;
        case 26:
            store(port.foreign.hwHeightOffset, readHeightCorrection(text, m_unit));
            break;
        case 43:
            store(port.foreign.lwHeightOffset, readHeightCorrection(text, m_unit));
            break;
        case 30:
        case 31:
            store(port.french.hwTimeSpring, hours(30));
            break;
        case 32:
        case 33:
            store(port.french.hwTimeNeap, hours(32));
            break;
        case 36:
        case 37:
            store(port.french.lwTimeNeap, hours(36));
            break;
        case 38:
        case 39:
            store(port.french.lwTimeSpring, hours(38));
            break;
        case 34:
            store(port.french.hwHeightSpring, readHeightCorrection(text, m_unit));
            break;
        case 35:
            store(port.french.hwHeightNeap, readHeightCorrection(text, m_unit));
            break;
        case 40:
            store(port.french.lwHeightNeap, readHeightCorrection(text, m_unit));
            break;
        case 41:
            store(port.french.lwHeightSpring, readHeightCorrection(text, m_unit));
            break;
        default:
            return;
        }
    }
    m_entered = true;
    updateButtons();
}

PortEntryTexts PortForm::entryTexts() const {
    PortEntryTexts texts;
    const auto get = [this](int n) { return m_text[n]->text().toStdString(); };
    const auto time = [&get](int hoursBox) {
        return TimeEntryTexts{get(hoursBox), get(hoursBox + 1)};
    };
    texts.z0 = get(1);
    for (int b = 0; b < 10; ++b) {
        const auto t = static_cast<std::size_t>(kBoxTableIndex[static_cast<std::size_t>(b)]);
        texts.amplitudes[t] = get(2 + b);
        texts.phases[t] = get(12 + b);
    }
    texts.hwTime = time(22);
    texts.hwRatio = get(25);
    texts.hwOffset = get(26);
    texts.lwTime = time(27);
    texts.lwRatio = get(29);
    texts.lwOffset = get(43);
    texts.hwTimeSpring = time(30);
    texts.hwTimeNeap = time(32);
    texts.lwTimeNeap = time(36);
    texts.lwTimeSpring = time(38);
    texts.hwHeightSpring = get(34);
    texts.hwHeightNeap = get(35);
    texts.lwHeightNeap = get(40);
    texts.lwHeightSpring = get(41);
    return texts;
}

QWidget* PortForm::fieldControl(PortField field) const {
    if ((field == PortField::NewPortName && isEditForm()) ||
        (field == PortField::EditedPortName && !isEditForm()) ||
        (field == PortField::EditedPort && !isEditForm())) {
        return nullptr; // the other form's controls (`Text24` and `Text44` hold the progress panel)
    }
    const PortFieldInfo& info = portFieldInfo(field);
    const auto number = [&info](std::string_view prefix) {
        return QByteArray(info.control.data() + prefix.size(),
                          static_cast<qsizetype>(info.control.size() - prefix.size()))
            .toInt();
    };
    switch (info.kind) {
    case PortFieldControl::Box:
        return m_text[number("Text")];
    case PortFieldControl::List:
        return m_combo[number("Combo")];
    case PortFieldControl::Option:
        return m_option[number("Option")];
    case PortFieldControl::ListBox:
        return m_constituentListField;
    }
    return nullptr;
}

QString PortForm::fieldText(PortField field) const {
    QWidget* control = fieldControl(field);
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        return box->text();
    }
    if (auto* list = qobject_cast<QComboBox*>(control)) {
        return list->currentText();
    }
    if (control == m_constituentListField) {
        return m_constituentListField->toPlainText();
    }
    return {};
}

bool PortForm::listChosen(PortField list) const {
    auto* combo = qobject_cast<QComboBox*>(fieldControl(list));
    return combo != nullptr && combo->currentIndex() != -1;
}

void PortForm::setFieldText(PortField field, const QString& text) {
    QWidget* control = fieldControl(field);
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        box->setText(text);
    } else if (auto* list = qobject_cast<QComboBox*>(control);
               list != nullptr && list->isEditable()) {
        list->setEditText(text);
    }
}

void PortForm::selectFieldText(PortField field) {
    QWidget* control = fieldControl(field);
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        box->selectAll();
    } else if (auto* list = qobject_cast<QComboBox*>(control);
               list != nullptr && list->lineEdit() != nullptr) {
        list->lineEdit()->selectAll();
    }
}

void PortForm::focusField(PortField field) {
    if (QWidget* control = fieldControl(field)) {
        control->setFocus(Qt::OtherFocusReason);
    }
}

QString PortForm::typedName() const {
    return (isEditForm() ? m_text[44] : m_text[24])->text().trimmed();
}

QString PortForm::chosenReferenceName() const {
    return m_combo[1]->currentText().trimmed();
}

float PortForm::chosenLatitude() const {
    if (m_combo[2]->currentIndex() < 0 || m_combo[7]->currentIndex() < 0 ||
        m_combo[3]->currentIndex() < 0) {
        return kUnsetEntry;
    }
    return positionFromIndexes(
        {m_combo[2]->currentIndex(), m_combo[7]->currentIndex(), m_combo[3]->currentIndex()});
}

float PortForm::chosenLongitude() const {
    if (m_combo[8]->currentIndex() < 0 || m_combo[9]->currentIndex() < 0 ||
        m_combo[4]->currentIndex() < 0) {
        return kUnsetEntry;
    }
    return positionFromIndexes(
        {m_combo[8]->currentIndex(), m_combo[9]->currentIndex(), m_combo[4]->currentIndex()});
}

float PortForm::chosenStandardZone() const {
    return zoneOrUnset(m_combo[5]);
}

float PortForm::chosenConstituentZone() const {
    return zoneOrUnset(m_combo[6]);
}

int PortForm::chosenReliability() const {
    return reliabilityOfEntry(m_combo[11]->currentIndex());
}

Outcome<PortWorkRecord> PortForm::collectEntries() const {
    PortWorkRecord record = m_work;
    const std::optional<PortRecordKind> kind = chosenKind();
    if (!kind) {
        return Outcome<PortWorkRecord>::failure(ErrorCode::BadValue, "Kind");
    }
    record.kind = *kind;
    const bool main = *kind == PortRecordKind::Main;
    const bool extended = m_method == PredictionMethod::Extended;
    auto port = collectPortEntryTexts(entryTexts(), m_unit, *kind, record.port);
    if (!port) {
        return Outcome<PortWorkRecord>::failure(port.error(), port.detail());
    }
    record.port = std::move(port).value();
    PortData& p = record.port;
    p.latitude = chosenLatitude();
    p.longitude = chosenLongitude();
    p.standardZone = chosenStandardZone();
    p.displayZone = p.standardZone;
    p.name = typedName().toStdString();
    if (!isEditForm()) {
        record.database = PortDatabaseId::Own;
    }
    p.databaseName = std::string(databaseName(record.database));
    if (main) {
        p.constituentZone = chosenConstituentZone();
        p.reliability = static_cast<std::int16_t>(chosenReliability());
        p.referenceName = p.name;
        record.referenceDatabase = record.database;
        if (extended) {
            auto set =
                ParseConstituentList(m_constituentListField->toPlainText().toStdString(), m_unit);
            if (!set) {
                return Outcome<PortWorkRecord>::failure(set.error(),
                                                        "ConstituentList " + set.detail());
            }
            p.constituents = *set;
            p.tenTable = tenTableFromSet(p.constituents);
        } else if (isEditForm()) {
            p.constituents = setFromTenTable(p.tenTable);
        } else {
            p.constituents.z0 = p.tenTable.meanLevel;
            for (std::size_t t = 0; t < 10; ++t) {
                ConstituentPair& pair =
                    p.constituents.pairs[static_cast<std::size_t>(kTenConstituentPositions[t])];
                pair = {p.tenTable.amplitudes[t], p.tenTable.phases[t]};
            }
        }
    } else {
        p.referenceName = chosenReferenceName().toStdString();
        if (const auto resolved = resolveReference(m_state.portList, p.referenceName)) {
            p.referenceName = resolved->name;
            record.referenceDatabase = resolved->database;
            // The reliability is the main port's, on a new port as on an edited one.
            p.reliability = referenceReliability(m_state.portList, *resolved);
        }
    }
    if (const PortDatabaseInfo* info = portDatabaseInfo(record.referenceDatabase)) {
        p.referenceDatabaseName = std::string(info->fileWord);
    }
    return record;
}

// ---- Closing -----------------------------------------------------------------------------------

void PortForm::runAction(const PortFormAction& action) {
    if (action && runPendingFieldCheck()) {
        action(*this);
    }
}

void PortForm::reject() {
    m_fieldChecksActive = false;
    if (!isEditForm()) {
        m_focusedName = QStringLiteral("Command2");
    }
    m_outcome = PortFormOutcome::Cancelled;
    QDialog::reject();
}

void PortForm::finish(PortFormOutcome outcome) {
    m_outcome = outcome;
    if (outcome == PortFormOutcome::Cancelled) {
        reject();
    } else {
        accept();
    }
}

// ---- Texts and colours -------------------------------------------------------------------------

void PortForm::retranslate() {
    const Language language = m_state.language;
    const bool edit = isEditForm();
    setWindowTitle(portFormTitle(m_mode, language));
    const auto applies = [edit](const PortFormText& row) { return edit ? row.edit : row.create; };
    for (const PortFormText& row : portFormCaptions()) {
        if (!applies(row)) {
            continue;
        }
        QWidget* control = findChild<QWidget*>(QString::fromLatin1(row.control));
        if (auto* label = qobject_cast<QLabel*>(control)) {
            label->setText(row.text.in(language));
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            button->setText(row.text.in(language));
        } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
            box->setText(row.text.in(language));
        }
    }
    // The progress panel's title (create `Text42`, edit `Text24`).
    m_text[edit ? 24 : 42]->setText(programBanner());
    m_label[14]->setText(z0UnitCaption(m_unit));
    m_label[1]->setText(amplitudeUnitCaption(m_unit, language));
    for (int n : {43, 44, 49, 50, 53, 64}) {
        m_label[n]->setText(heightCorrectionUnitCaption(m_unit));
    }
    m_label[65]->setText(constituentListTitle(m_unit, language));
    // The fonts at hand are wider than the ones the form was laid out with.
    for (int n : {1, 2, 15, 16, 17, 18, 19, 20, 51, 56, 57, 58, 59, 63, 66}) {
        if (m_label[n] != nullptr) {
            setFittedText(m_label[n], m_label[n]->text(), 8.25);
        }
    }
    // The lists' texts in the language, their selections kept.
    for (int n : {5, 6, 11}) {
        QComboBox* list = m_combo[n];
        const QSignalBlocker block(list);
        const int selected = list->currentIndex();
        const QStringList items =
            n == 11 ? reliabilityItems(language) : timeZoneListTexts(language);
        if (list->count() == items.size()) {
            for (int i = 0; i < items.size(); ++i) {
                list->setItemText(i, items[i]);
            }
        }
        list->setCurrentIndex(selected);
    }
    // Tooltips.
    const bool tips = m_state.preferences.toolTipsOn;
    for (QWidget* control : findChildren<QWidget*>()) {
        control->setToolTip(QString());
    }
    if (tips) {
        for (const PortFormText& row : portFormToolTips()) {
            if (!applies(row)) {
                continue;
            }
            if (QWidget* control = findChild<QWidget*>(QString::fromLatin1(row.control))) {
                control->setToolTip(row.text.in(language));
            }
        }
        m_text[1]->setToolTip(z0ToolTip(m_unit, language));
        for (int b = 0; b < 10; ++b) {
            m_text[2 + b]->setToolTip(amplitudeToolTip(b, m_unit, language));
            m_text[12 + b]->setToolTip(phaseToolTip(b, language));
        }
        for (int n : {34, 35, 40, 41, 26, 43}) {
            m_text[n]->setToolTip(
                heightCorrectionToolTip(QStringLiteral("Text%1").arg(n), m_unit, language));
        }
        m_constituentListField->setToolTip(constituentListToolTip(m_unit, language));
        if (!edit) {
            m_command[1]->setToolTip(createSaveToolTip(typedName(), language));
        }
    }
    if (edit) {
        setEditTitleAndTips(
            m_editedIndex != 0 ? trimmedText(m_state.portList.at(m_editedIndex).name) : QString());
    } else if (m_text[24]->text().isEmpty()) {
        const QSignalBlocker block(m_text[24]);
        m_text[24]->setText(TextPair{"Nouveau port", "New Station"}.in(language));
    }
    if (!m_building) {
        checkFesAvailability(); // the greyed import's reason in the language
    }
}

void PortForm::applyColours() {
    const ColourTable& colours = m_state.colours;
    paintDialog(this, colours);
    const QColor text = toQColor(colours[52]);
    for (QComboBox* list : m_combo) {
        if (list != nullptr) {
            paintControl(list, toQColor(colours[list->isEnabled() ? 53 : 50]), text);
        }
    }
    for (QLineEdit* field : m_text) {
        if (field != nullptr && field->parent() != m_progressPicture) {
            paintControl(field, toQColor(colours[field->isEnabled() ? 53 : 50]), text);
        }
    }
    paintControl(m_progressPicture, Qt::black);
    const int title = isEditForm() ? 24 : 42;
    const int message = isEditForm() ? 42 : 44;
    paintControl(m_text[title], toQColor(colours[57]), toQColor(colours[58]));
    paintControl(m_text[message], toQColor(colours[53]), text);
    paintControl(m_constituentListField, toQColor(colours[53]), text);
    for (QPushButton* button : findChildren<QPushButton*>()) {
        paintCommand(button, toQColor(colours[50]), text);
    }
}

// ---- Focus and keys ----------------------------------------------------------------------------

QWidget* PortForm::controlOf(QWidget* widget) const {
    for (QWidget* w = widget; w != nullptr && w != this; w = w->parentWidget()) {
        const QString name = w->objectName();
        for (const char* prefix : {"Text", "Combo", "Option", "Command", "RichTextBox"}) {
            if (name.startsWith(QLatin1String(prefix)) && name.size() > int(qstrlen(prefix)) &&
                name.at(int(qstrlen(prefix))).isDigit()) {
                return w;
            }
        }
    }
    return nullptr;
}

bool PortForm::checkDueOnLeaving(const QWidget* leaving, const QWidget* receiving) const {
    if (m_building || m_restoringFocus || !m_fieldChecksActive || leaving == nullptr ||
        receiving == nullptr || leaving == receiving) {
        return false;
    }
    if (receiving == m_command[2] || (isEditForm() && receiving == m_command[3])) {
        return false;
    }
    if (!isEditForm() && leaving == m_combo[1] && receiving == m_option[1]) {
        return false; // a main port needs no reference
    }
    if (isEditForm() && (receiving == m_option[4] || receiving == m_option[5]) &&
        (leaving == m_combo[10] || leaving == m_combo[1] || leaving == m_text[44])) {
        return false; // the lists are about to be refilled
    }
    return true;
}

void PortForm::onFocusChanged(QWidget* old, QWidget* now) {
    QWidget* receiving = now != nullptr && now->window() == this ? controlOf(now) : nullptr;
    if (receiving != nullptr) {
        const bool recordsNothing =
            (!isEditForm() &&
             (receiving == m_text[24] || receiving == m_combo[1] || receiving == m_command[2])) ||
            (isEditForm() && receiving == m_command[4]);
        if (!recordsNothing) {
            m_focusedName = receiving->objectName();
        }
        if (auto* field = qobject_cast<QLineEdit*>(receiving)) {
            // Typing replaces the whole text; after the mouse press has placed the caret.
            QTimer::singleShot(0, field, &QLineEdit::selectAll);
        } else if (receiving == m_combo[6]) {
            m_zoneIndexOnFocus = m_combo[6]->currentIndex();
        } else if (receiving == m_combo[1] && m_combo[1]->lineEdit() != nullptr) {
            // After the mouse press has placed the caret, as for the boxes: typing replaces the
            // text (its unset mark included) instead of going into the middle of it.
            QLineEdit* box = m_combo[1]->lineEdit();
            if (isEditForm()) {
                QTimer::singleShot(0, box, [box] { box->setSelection(0, 36); });
            } else {
                QTimer::singleShot(0, box, &QLineEdit::selectAll);
            }
        }
    }
    QWidget* leaving = old != nullptr && old->window() == this ? controlOf(old) : nullptr;
    if (leaving == m_combo[1] && receiving != nullptr && receiving != leaving && !m_building) {
        chooseTypedReference();
    }
    if (receiving != nullptr && checkDueOnLeaving(leaving, receiving)) {
        emit fieldCheckDue(leaving, receiving);
    }
}

bool PortForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !isEditForm() &&
        (watched == m_combo[1] || watched == m_combo[1]->lineEdit())) {
        return true; // Escape in the create form's reference list does nothing
    }
    return QDialog::eventFilter(watched, event);
}

void PortForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PortForm::onConstituentZoneChosen() {
    // The phases depend on the zone they are expressed in: changing it while phases are given
    // asks first, and Cancel puts the list back where it stood when it got the focus.
    bool phasesGiven = false;
    for (int n = 12; n <= 21; ++n) {
        const auto phase = readEntryNumber(m_text[n]->text().toStdString());
        phasesGiven = phasesGiven || (phase && *phase != 0.0);
    }
    if (phasesGiven) {
        QApplication::beep();
        const bool fr = m_state.language == Language::French;
        MessageRequest request;
        request.title = kProgramTitle;
        request.icon = MessageIcon::Exclamation;
        request.buttons = MessageButtons::OkCancel;
        request.helpTopic = isEditForm() ? kEditHelpTopic : kCreateHelpTopic;
        request.text =
            fr ? QStringLiteral(
                     "La valeur de la situation des ondes élémentaires de la marée est dépendante "
                     "du fuseau horaire selon lequel sont conduits les calculs.\n\nLe fuseau "
                     "horaire généralement saisi ici est celui de l'heure légale la plus souvent "
                     "en "
                     "usage dans le pays, par exemple l'heure d'hiver (G.M.T. + 1) en France.\n\n"
                     "Ne modifiez pas ce fuseau horaire sans corriger au besoin la situation des "
                     "ondes élémentaires de marée.")
               : QStringLiteral(
                     "The phases of the harmonic constituents depends on the timezone in use when "
                     "calculating the tide.\n\nUsually, this timezone is not that in which we want "
                     "to express the results, but that commonly used in the concerned state, eg "
                     "the winter timezone (GMT +1) in France.\n\nDo not change this timezone "
                     "without change the phase of the harmonic constituents if necessary.");
        if (m_services.messages.show(request) != MessageAnswer::Ok) {
            const QSignalBlocker block(m_combo[6]);
            m_combo[6]->setCurrentIndex(m_zoneIndexOnFocus);
            m_combo[6]->setFocus();
            return;
        }
    }
    m_work.port.constituentZone = chosenConstituentZone();
    if (!isEditForm()) {
        m_displayed.constituentZone = m_work.port.constituentZone;
    }
    // The standard time of a main port follows its constants' zone.
    if (m_option[1]->isChecked()) {
        const QSignalBlocker block(m_combo[5]);
        m_combo[5]->setCurrentIndex(m_combo[6]->currentIndex());
    }
    m_entered = true;
    updateButtons();
}

void PortForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
    }
    QDialog::changeEvent(event);
}

// ---- The constituent list and the FES 2004 import -----------------------------------------------

namespace {

constexpr TextPair kFesFileMissing = {
    "Le fichier « %1 » des solutions FES 2004 est absent : l'importation n'est pas possible.",
    "The FES 2004 solution file \"%1\" is missing: the import is not possible."};
constexpr TextPair kFesFileDamaged = {
    "Le fichier « %1 » des solutions FES 2004 n'a pas la taille attendue (16 606 084 octets) : "
    "l'importation n'est pas possible.",
    "The FES 2004 solution file \"%1\" does not have the expected size (16,606,084 bytes): the "
    "import is not possible."};
constexpr TextPair kFesFileUnreadable = {
    "Le fichier « %1 » des solutions FES 2004 ne peut être lu : l'importation n'est pas possible.",
    "The FES 2004 solution file \"%1\" cannot be read: the import is not possible."};
constexpr TextPair kFesValueOutOfRange = {
    "Le fichier « %1 » des solutions FES 2004 donne à cette position une amplitude ou une phase "
    "hors des limites d'un port : le fichier est endommagé et rien n'est importé.",
    "The FES 2004 solution file \"%1\" gives at this position an amplitude or a phase outside "
    "the limits of a port: the file is damaged and nothing is imported."};
constexpr TextPair kFesNoDataHere = {
    "Les solutions FES 2004 ne contiennent pas de données à cette position.",
    "The FES 2004 solutions hold no data at this position."};
constexpr TextPair kListValueOutOfRange = {
    "La valeur de la ligne %1 de la liste des ondes est hors limites : la liste n'a pas été lue.",
    "The value of line %1 of the constituent list is out of range: the list was not read."};
constexpr TextPair kDroppedConstituents = {
    "Vous êtes en train de forcer l'expression des ondes élémentaires pour %1 selon une "
    "procédure simplifiée du calcul de la marée.\n\nToutes les ondes autres que Zo et les dix "
    "ondes du tableau seront mises à zéro lors de l'enregistrement.\n\nVous perdrez ainsi une "
    "grand partie des données.\n\nVoulez-vous poursuivre l'édition de %1 ?",
    "You are forcing the editing of harmonic constituents for %1 according to a simplified "
    "procedure for tide prediction.\n\nEvery constituent other than Zo and the ten constituents "
    "of the table will be set to zero when the station is saved.\n\nYou will lose a large part "
    "of the data.\n\nDo you want to continue editing %1 ?"};

} // namespace

void PortForm::tell(const QString& text, int helpTopic) {
    MessageRequest request;
    request.title = kProgramTitle;
    request.text = text;
    request.icon = MessageIcon::Exclamation;
    request.helpTopic = helpTopic;
    m_services.messages.show(request);
}

void PortForm::readConstituentList() {
    if (m_building || m_frames[7]->isHidden() || (isEditForm() && m_listUnchanged)) {
        return;
    }
    const Outcome<ConstituentSet> read =
        ParseConstituentList(m_constituentListField->listText().toStdString(), m_unit);
    if (!read) {
        tell(kListValueOutOfRange.in(m_state.language)
                 .arg(QString::fromStdString(read.detail()).toInt() + 1));
        return;
    }
    for (PortData* port : {&m_work.port, &m_displayed}) {
        port->constituents = *read;
        port->tenTable = tenTableFromSet(*read);
    }
    m_listUnchanged = true;
    // The edit form writes the list again (its values in the unit's format); the create form
    // leaves the text as typed.
    showPortEntry();
}

void PortForm::checkFesAvailability() {
    if (isEditForm() || m_command[3] == nullptr) {
        return;
    }
    if (m_constantsImported) {
        m_command[3]->setEnabled(false); // the constants are the import's, the position locked
        return;
    }
    const float latitude = m_work.port.latitude;
    const float longitude = m_work.port.longitude;
    const bool available =
        !isUnsetEntry(latitude) && !isUnsetEntry(longitude) &&
        FesNodeHoldsData(m_state.paths.portsFolder, FesGridPointFor(latitude, longitude));
    m_command[3]->setEnabled(available);
    QFont font = m_command[3]->font();
    font.setBold(available);
    m_command[3]->setFont(font);
    // A greyed import says why: the grid file missing or of the wrong size, or no data here.
    // The reason shows even with the tooltips off, as the only word of the greyed command.
    std::optional<FesGridPoint> node;
    if (!isUnsetEntry(latitude) && !isUnsetEntry(longitude)) {
        node = FesGridPointFor(latitude, longitude);
    }
    const QString reason =
        available ? QString()
                  : fesUnavailableReason(m_state.paths.portsFolder, node, m_state.language);
    QString tip;
    if (!reason.isEmpty()) {
        tip = reason;
    } else if (m_state.preferences.toolTipsOn) {
        for (const PortFormText& row : portFormToolTips()) {
            if (row.create && qstrcmp(row.control, "Command3") == 0) {
                tip = row.text.in(m_state.language);
            }
        }
    }
    m_command[3]->setToolTip(tip);
}

void PortForm::importFesSolution() {
    if (isEditForm() || isUnsetEntry(m_work.port.latitude) || isUnsetEntry(m_work.port.longitude)) {
        return;
    }
    const Language language = m_state.language;
    const Outcome<FesImport> imported =
        ImportFesNode(m_state.paths.portsFolder, m_work.port.latitude, m_work.port.longitude);
    if (!imported) {
        const QString file = QString::fromStdString(imported.detail());
        switch (imported.error()) {
        case ErrorCode::FileMissing:
            tell(kFesFileMissing.in(language).arg(file), kMapHelpTopic);
            break;
        case ErrorCode::FileDamaged:
            tell(kFesFileDamaged.in(language).arg(file), kMapHelpTopic);
            break;
        case ErrorCode::FileUnreadable:
            tell(kFesFileUnreadable.in(language).arg(file), kMapHelpTopic);
            break;
        case ErrorCode::BadValue:
            tell(kFesValueOutOfRange.in(language).arg(file), kMapHelpTopic);
            break;
        default:
            tell(kFesNoDataHere.in(language), kMapHelpTopic);
            break;
        }
        checkFesAvailability();
        return;
    }
    ImportedPort port;
    port.latitude = imported->position.latitude;
    port.longitude = imported->position.longitudeWest;
    port.standardZone = static_cast<float>(imported->standardZone);
    port.constituentZone = 0.0f;
    port.constituents = imported->constituents;
    port.reliability = kReliabilityFes2004;
    port.proposedName = QStringLiteral("Solution FES 2004 ");
    port.nameAfterPosition = true;
    port.helpTopic = kMapHelpTopic;
    presetImportedPort(port);
}

void PortForm::presetImportedPort(const ImportedPort& imported) {
    if (imported.analysed) {
        presetAnalysedPort(imported);
        return;
    }
    if (isEditForm()) {
        return;
    }
    const WaitCursor wait;
    m_method = PredictionMethod::Simplified;
    m_helpKey->setTopic(imported.helpTopic);
    m_building = true;
    m_constantsImported = true;
    m_option[1]->setChecked(true);
    chooseKind(PortRecordKind::Main, false);

    PortData& port = m_work.port;
    m_work.kind = PortRecordKind::Main;
    port.latitude = imported.latitude;
    port.longitude = imported.longitude;
    port.standardZone = imported.standardZone;
    port.displayZone = port.standardZone;
    port.constituentZone = imported.constituentZone;
    port.constituents = imported.constituents;
    port.tenTable = tenTableFromSet(port.constituents);
    port.reliability = imported.reliability;
    for (PortData* shown : {&m_displayed}) {
        shown->latitude = port.latitude;
        shown->longitude = port.longitude;
        shown->standardZone = port.standardZone;
        shown->displayZone = port.displayZone;
        shown->constituentZone = port.constituentZone;
        shown->constituents = port.constituents;
        shown->tenTable = port.tenTable;
        shown->reliability = port.reliability;
    }
    showPosition();
    showPortEntry();
    selectZone(m_combo[5], port.standardZone);
    QString name = imported.proposedName;
    if (imported.nameAfterPosition) {
        for (int n : {2, 7, 3, 8, 9, 4}) {
            name += m_combo[n]->currentText();
        }
    }
    m_text[24]->setText(name);
    m_command[3]->setEnabled(false);
    m_building = false;
    m_entered = true;
    updateButtons();
    estimateChartDatum();
}

void PortForm::presetAnalysedPort(const ImportedPort& analysed) {
    if (isEditForm()) {
        return;
    }
    const WaitCursor wait;
    const bool extended = m_method == PredictionMethod::Extended;
    m_helpKey->setTopic(analysed.helpTopic);
    m_building = true;
    m_constantsAnalysed = true;
    m_option[1]->setChecked(true);
    chooseKind(PortRecordKind::Main, false);

    PortData& port = m_work.port;
    m_work.kind = PortRecordKind::Main;
    port.latitude = analysed.latitude;
    port.longitude = analysed.longitude;
    port.standardZone = analysed.standardZone;
    port.displayZone = port.standardZone;
    port.constituentZone = analysed.constituentZone;
    port.constituents = analysed.constituents;
    port.tenTable = tenTableFromSet(port.constituents);
    port.reliability = analysed.reliability;
    m_displayed.latitude = port.latitude;
    m_displayed.longitude = port.longitude;
    m_displayed.standardZone = port.standardZone;
    m_displayed.displayZone = port.displayZone;
    m_displayed.constituentZone = port.constituentZone;
    m_displayed.constituents = port.constituents;
    m_displayed.tenTable = port.tenTable;
    m_displayed.reliability = port.reliability;
    showPosition();
    if (extended) {
        writeConstituentList();
    }
    showPortEntry();
    m_command[3]->hide();
    m_text[24]->setText(analysed.proposedName);
    m_building = false;
    m_entered = true;
    updateButtons();

    estimateChartDatum();
    if (extended) {
        // The list shows Z0 in whole centimetres, and the save reads it back from the list.
        m_displayed.constituents.z0 =
            static_cast<float>(roundHalfEven(m_displayed.constituents.z0));
        writeConstituentList();
    }
}

void PortForm::estimateChartDatum() {
    // The chart datum: the port's LAT, MLLW or its mean level.
    const PortData& port = m_work.port;
    DatumWindowInputs datum;
    datum.constituents = port.constituents;
    datum.constituentZone = port.constituentZone;
    datum.method = m_method;
    datum.unit = m_unit;
    datum.language = m_state.language;
    datum.colours = m_state.colours;
    const float z0 = RunDatumEstimation(datum, m_services, this);
    for (PortData* p : {&m_work.port, &m_displayed}) {
        p->constituents.z0 = z0;
        p->tenTable.meanLevel = z0;
    }
    m_text[1]->setText(QString::fromStdString(z0EntryText(z0, m_unit)));
}

void PortForm::runMapImport() {
    if (m_mode != PortFormMode::Map) {
        return;
    }
    if (const Status grids = CheckFesGrids(m_state.paths.portsFolder); !grids) {
        const QString file = QString::fromStdString(grids.detail());
        tell((grids.error() == ErrorCode::FileMissing ? kFesFileMissing : kFesFileDamaged)
                 .in(m_state.language)
                 .arg(file),
             kMapHelpTopic);
    } else {
        checkFesAvailability();
        if (m_command[3]->isEnabled()) {
            importFesSolution();
        }
    }
    emit mapImportDone();
}

void PortForm::warnOfDroppedConstituents() {
    if (!isEditForm() || m_editedIndex == 0 || m_method != PredictionMethod::Simplified ||
        chosenKind() != PortRecordKind::Main) {
        return;
    }
    float extra = 0.0f;
    for (int i = 0; i < kConstituentCount; ++i) {
        if (std::find(kTenConstituentPositions.begin(), kTenConstituentPositions.end(), i) ==
            kTenConstituentPositions.end()) {
            extra += m_work.port.constituents.pairs[static_cast<std::size_t>(i)].amplitude;
        }
    }
    if (extra == 0.0f) {
        return;
    }
    QApplication::beep();
    MessageRequest request;
    request.title = kProgramTitle;
    request.text = kDroppedConstituents.in(m_state.language).arg(trimmedText(m_work.port.name));
    request.icon = MessageIcon::Exclamation;
    request.buttons = MessageButtons::OkCancel;
    request.helpTopic = kEditHelpTopic;
    if (m_services.messages.show(request) == MessageAnswer::Cancel) {
        reject();
        return;
    }
    m_entered = true;
    updateButtons();
}

void PortForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_activated) {
        return;
    }
    m_activated = true;
    // Steps that may open a window of their own run once the form is on the screen.
    if (m_pendingImport) {
        QTimer::singleShot(0, this, [this] {
            const ImportedPort imported = *m_pendingImport;
            m_pendingImport.reset();
            presetImportedPort(imported);
        });
    } else if (m_mode == PortFormMode::Map) {
        QTimer::singleShot(0, this, &PortForm::runMapImport);
    } else if (isEditForm()) {
        QTimer::singleShot(0, this, &PortForm::warnOfDroppedConstituents);
    }
}

} // namespace zephrune
