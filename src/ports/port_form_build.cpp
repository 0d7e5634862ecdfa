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

namespace zephrune {

using namespace port_form_parts;

namespace {

// Twips tops of the frames, create and edit form.
struct FrameTops {
    int identityHeight;
    int constantsTop;
    int frenchTop;
    int foreignTop;
    int buttonsTop;
    int windowHeight;
};
constexpr FrameTops kCreateTops{1455, 1320, 2640, 5520, 7320, 7935};
constexpr FrameTops kEditTops{1935, 1800, 3360, 6360, 8160, 8805};
constexpr int kFrameWidth = 10335;
constexpr int kWindowWidth = 10320;

} // namespace

void PortForm::buildUi() {
    const FrameTops& tops = isEditForm() ? kEditTops : kCreateTops;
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
    m_constituentListFrame = addFrame(this, QStringLiteral("Frame7"), twipsRect(0, 0, 15, 15));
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
    m_label[65] = addLabel(m_constituentListFrame, QStringLiteral("Label65"),
                           twipsRect(120, 0, 10000, 255), windowFont(8.25, true));
    m_constituentListField = addControl<ConstituentListEditor>(
        m_constituentListFrame, QStringLiteral("RichTextBox1"), twipsRect(120, 270, 10080, 1000));
    m_constituentListFrame->hide();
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
    QWidget* f = m_identityFrame;
    const auto label = [this, f](int n, int left, int top, int width) {
        m_label[n] =
            addLabel(f, QStringLiteral("Label%1").arg(n), twipsRect(left, top, width, 255));
    };
    const auto text = [this](QWidget* parent, int n, int left, int top, int width) {
        m_text[n] = addControl<QLineEdit>(parent, QStringLiteral("Text%1").arg(n),
                                          twipsRect(left, top, width, 285));
    };
    const auto combo = [](QWidget* parent, int n, int left, int top, int width) {
        return addControl<QComboBox>(parent, QStringLiteral("Combo%1").arg(n),
                                     twipsRect(left, top, width, 315));
    };
    const auto option = [](QWidget* parent, int n, int left, int top, int width) {
        return addControl<QRadioButton>(parent, QStringLiteral("Option%1").arg(n),
                                        twipsRect(left, top, width, 255));
    };
    int kindsTop = 540;
    if (isEditForm()) {
        label(16, 120, 150, 1500);
        m_editedPortBox = combo(f, 10, 1680, 120, 5160);
        m_editedPortBox->setEditable(true);
        m_editedPortBox->setInsertPolicy(QComboBox::NoInsert);
        // The caption and the options stand inside the frame's border lines.
        m_listFilterFrame = addFrame(f, QStringLiteral("Frame6"), twipsRect(6960, 30, 3240, 810));
        m_label[63] =
            addLabel(m_listFilterFrame, QStringLiteral("Label63"), twipsRect(60, 30, 3100, 255));
        m_allPortsOption = option(m_listFilterFrame, 4, 60, 285, 3100);
        m_chartPortsOption = option(m_listFilterFrame, 5, 60, 540, 3100);
        label(66, 120, 570, 1500);
        text(f, 44, 1680, 540, 5160);
        kindsTop = 960;
    } else {
        label(16, 120, 150, 1500);
        text(f, 24, 1680, 120, 5160);
        m_fesImportButton =
            addCommand(f, QStringLiteral("Command3"), twipsRect(6960, 75, 3240, 375));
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
        auto* filter = new QButtonGroup(this);
        filter->addButton(m_allPortsOption);
        filter->addButton(m_chartPortsOption);
    }
    label(51, 7440, kindsTop, 2760);
    const int row = kindsTop + 390;
    label(17, 120, row + 30, 900);
    m_latitudeDegreeBox = combo(f, 2, 1020, row, 900);
    m_latitudeMinuteBox = combo(f, 7, 1950, row, 750);
    m_latitudeHemisphereBox = combo(f, 3, 2730, row, 600);
    label(18, 3480, row + 30, 900);
    m_longitudeDegreeBox = combo(f, 8, 4380, row, 900);
    m_longitudeMinuteBox = combo(f, 9, 5310, row, 750);
    m_longitudeHemisphereBox = combo(f, 4, 6090, row, 600);
    label(52, 6840, row + 30, 600);
    m_standardZoneBox = combo(f, 5, 7440, row, 2760);
}

void PortForm::buildConstantsFrame() {
    QWidget* f = m_constantsFrame;
    const auto label = [this, f](int n, int left, int top, int width) {
        m_label[n] =
            addLabel(f, QStringLiteral("Label%1").arg(n), twipsRect(left, top, width, 255));
    };
    label(15, 60, 180, 1500);
    m_referenceBox =
        addControl<QComboBox>(f, QStringLiteral("Combo1"), twipsRect(1560, 150, 2700, 315));
    m_referenceBox->setEditable(true);
    m_referenceBox->setInsertPolicy(QComboBox::NoInsert);
    label(19, 4320, 180, 2100);
    label(23, 6420, 180, 540);
    m_constituentZoneBox =
        addControl<QComboBox>(f, QStringLiteral("Combo6"), twipsRect(6960, 150, 2700, 315));
    label(20, 8420, 525, 720);
    m_reliabilityBox =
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
    QWidget* f = m_frenchFrame;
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
    QWidget* f = m_foreignFrame;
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
    QWidget* f = m_buttonFrame;
    m_saveButton = addCommand(f, QStringLiteral("Command1"), twipsRect(7080, 150, 1500, 375));
    m_cancelButton = addCommand(f, QStringLiteral("Command2"), twipsRect(8700, 150, 1500, 375));
    if (isEditForm()) {
        m_deleteButton = addCommand(f, QStringLiteral("Command3"), twipsRect(5460, 150, 1500, 375));
        m_saveCopyButton =
            addCommand(f, QStringLiteral("Command4"), twipsRect(3000, 150, 2340, 375));
        m_deleteButton->setEnabled(false);
        m_saveCopyButton->setEnabled(false);
    }
    m_saveButton->setEnabled(false);
}

void PortForm::connectSignals() {
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_saveButton, &QPushButton::clicked, this, [this] { runAction(m_actions.save); });
    if (isEditForm()) {
        connect(m_deleteButton, &QPushButton::clicked, this,
                [this] { runAction(m_actions.remove); });
        connect(m_saveCopyButton, &QPushButton::clicked, this,
                [this] { runAction(m_actions.saveCopy); });
        connect(m_editedPortBox, &QComboBox::activated, this, &PortForm::choosePortEntry);
        connect(m_text[44], &QLineEdit::textEdited, this, [this] {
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
        connect(m_text[24], &QLineEdit::textChanged, this, [this] {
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
        connect(option, &QRadioButton::clicked, this,
                [this, kind = kind] { chooseKind(kind, true); });
    }
    connect(m_referenceBox, &QComboBox::activated, this, &PortForm::chooseReferenceEntry);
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
        QComboBox* degrees = latitude ? m_latitudeDegreeBox : m_longitudeDegreeBox;
        QComboBox* minutes = latitude ? m_latitudeMinuteBox : m_longitudeMinuteBox;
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
    for (QComboBox* list : {m_latitudeDegreeBox, m_latitudeMinuteBox, m_latitudeHemisphereBox}) {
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
        connect(m_fesImportButton, &QPushButton::clicked, this, &PortForm::importFesSolution);
    }
    // The create form's reference list leaves Escape alone.
    if (!isEditForm()) {
        m_referenceBox->installEventFilter(this);
        if (m_referenceBox->lineEdit() != nullptr) {
            m_referenceBox->lineEdit()->installEventFilter(this);
        }
    }
    if (isEditForm()) {
        // Typing in the port list's box enables saving once a port is loaded.
        connect(m_editedPortBox, &QComboBox::editTextChanged, this, [this] {
            if (!m_building && m_editedIndex != 0 && m_editedPortBox->hasFocus()) {
                m_entered = true;
                updateButtons();
            }
        });
    }
}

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
            m_saveButton->setToolTip(createSaveToolTip(typedName(), language));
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
    const QColor text = toQColor(colours[52]);
    for (QComboBox* list : lists()) {
        paintControl(list, toQColor(colours[list->isEnabled() ? 53 : 50]), text);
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

} // namespace zephrune
