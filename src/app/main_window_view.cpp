// The main window's controls and menus, built by name and place.
#include "app/main_window.h"

#include "app/main_window_texts.h"
#include "data/app_state.h"
#include "ui/commands.h"
#include "ui/controls.h"
#include "ui/run_after_event.h"
#include "ui/twips.h"
#include "ui/window_look.h"
#include "ui/zone_list.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cassert>
#include <utility>

namespace zephrune {

namespace {

// A sunken panel filled with its background colour.
QFrame* addPanel(QWidget* parent, const char* name, const QRect& place) {
    // Sunken and self-filling, so the panel paints its own background colour behind the controls
    // it holds.
    QFrame* frame = addFrame(parent, QString::fromLatin1(name), place);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setAutoFillBackground(true);
    return frame;
}

// A caption in the control font, bold unless said otherwise, centred vertically.
QLabel* addCaption(QWidget* parent, const char* name, const QRect& place, Qt::Alignment alignment,
                   bool bold = true) {
    // Vertical centring is always added to the alignment the caller asks for, so callers pass only
    // the horizontal part. The font is 8.25 points, bold by default.
    return addLabel(parent, QString::fromLatin1(name), place, windowFont(8.25, bold),
                    alignment | Qt::AlignVCenter);
}

// The menu entries that carry a check mark.
bool isCheckedEntry(const QString& name) {
    // A name with no command, such as a submenu heading, gives false. Otherwise the command's own
    // info decides whether the entry is checkable.
    const std::optional<CommandEntry> command = commandOfEntry(name);
    return command && commandInfo(command->id).checkable;
}

} // namespace

// ---- Building ----------------------------------------------------------------------------------

void MainWindow::buildUi() {
    // The window itself uses a Times New Roman face, while the client area below gets windowFont.
    // Controls created inside the client area therefore take the client area's font, not this one.
    setObjectName(QStringLiteral("Ecran_Principal"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    QFont serif(QStringLiteral("Times New Roman"));
    serif.setPointSizeF(8.25);
    setFont(serif);

    m_central = new QWidget(this);
    m_central->setObjectName(QStringLiteral("ClientArea"));
    m_central->setFont(windowFont());
    // The client area is fixed at 11880 twips wide by 7755 twips plus the window margin high.
    // Together with the layout's fixed-size constraint, this locks the window to that size; the
    // maximize button is already off.
    m_central->setFixedSize(twipsRect(0, 0, 11880, 7755 + kWindowMarginTwips).size());
    m_central->setAutoFillBackground(true);
    setCentralWidget(m_central);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Places the window 60 twips from the left and 750 twips from the top of the screen.
    move(twipsToPixels(60), twipsToPixels(750));

    QWidget* w = m_central;
    m_portDescriptionField =
        addControl<QTextEdit>(w, "RichTextBox1", twipsRect(120, 0, 7560, 1455));
    m_portDescriptionField->setReadOnly(true);

    // The chart area is drawn in a dark green fill (0, 50, 0). Its zero-margin vertical layout
    // lets a widget added to it later fill the whole frame.
    m_chartPicture = addControl<QFrame>(w, "Picture1", twipsRect(120, 1440, 7566, 5865));
    m_chartPicture->setFrameShape(QFrame::StyledPanel);
    m_chartPicture->setCursor(Qt::CrossCursor);
    m_chartPicture->setAutoFillBackground(true);
    {
        QPalette palette = m_chartPicture->palette();
        palette.setColor(QPalette::Window, QColor(0, 50, 0));
        m_chartPicture->setPalette(palette);
        auto* chartLayout = new QVBoxLayout(m_chartPicture);
        chartLayout->setContentsMargins(0, 0, 0, 0);
    }
    m_chartBox = addControl<QComboBox>(w, "Combo1", twipsRect(120, 7380, 7566, 315));

    // Port list.
    QFrame* portListFrame = addPanel(w, "Frame2", twipsRect(7800, -80, 4000, 1875));
    m_portCountLabel =
        addCaption(portListFrame, "Label7", twipsRect(120, 120, 3735, 255), Qt::AlignHCenter);
    m_portList = addControl<QListWidget>(portListFrame, "List1", twipsRect(120, 360, 3735, 1230));
    m_portList->setSortingEnabled(true);
    // The 116-constituent option sits to the left of the 21-constituent one, so their order on
    // screen is the reverse of their object numbers.
    auto* method116Option =
        addControl<QRadioButton>(portListFrame, "Option5", twipsRect(120, 1590, 1695, 255));
    auto* method21Option =
        addControl<QRadioButton>(portListFrame, "Option4", twipsRect(1920, 1590, 1575, 255));
    auto* methodPicture =
        addControl<QFrame>(portListFrame, "Picture10", twipsRect(3600, 1560, 255, 255));
    methodPicture->setFrameShape(QFrame::StyledPanel);

    // Data sources: the list stands over its frame.
    QFrame* sourceFrame = addPanel(w, "Frame5", twipsRect(7800, 1680, 4000, 1215));
    QLabel* sourceTitleLabel =
        addCaption(sourceFrame, "Label6", twipsRect(240, 120, 3495, 255), Qt::AlignHCenter);
    // The list is parented to the client area, not to sourceFrame, so its place is in client
    // coordinates. At (7920, 2040) it sits 120 twips in and 360 twips down inside the frame at
    // (7800, 1680). This is why the raise below must bring it over the frames.
    m_sourceList = addControl<QListWidget>(w, "List2", twipsRect(7920, 2040, 3735, 735));

    // Nearby ports.
    QFrame* nearbyFrame = addPanel(w, "Frame6", twipsRect(7800, 2730, 4000, 1605));
    m_nearbyCountLabel =
        addCaption(nearbyFrame, "Label1", twipsRect(120, 225, 2535, 255), Qt::AlignRight);
    m_radiusBox = addControl<QComboBox>(nearbyFrame, "Combo3", twipsRect(2640, 180, 1215, 315));
    m_radiusBox->setFont(windowFont(8.25, true));
    m_nearbyList = addControl<QListWidget>(nearbyFrame, "List3", twipsRect(120, 480, 3735, 1035));
    m_nearbyList->setSortingEnabled(true);

    // Kind of ports listed.
    QFrame* kindFrame = addPanel(w, "Frame1", twipsRect(7800, 4200, 4000, 1335));
    QLabel* kindTitleLabel =
        addCaption(kindFrame, "Label5", twipsRect(120, 220, 3735, 255), Qt::AlignHCenter);
    auto* allPortsOption =
        addControl<QRadioButton>(kindFrame, "Option1", twipsRect(120, 480, 3375, 255));
    auto* mainPortsOption =
        addControl<QRadioButton>(kindFrame, "Option2", twipsRect(120, 720, 3375, 255));
    auto* subordinatePortsOption =
        addControl<QRadioButton>(kindFrame, "Option3", twipsRect(120, 960, 3375, 255));

    // Time zone.
    QFrame* zoneFrame = addPanel(w, "Frame4", twipsRect(7800, 5400, 4000, 1575));
    QLabel* zoneTitleLabel =
        addCaption(zoneFrame, "Label3", twipsRect(80, 435, 1695, 255), Qt::AlignRight);
    m_zoneBox = addControl<QComboBox>(zoneFrame, "Combo2", twipsRect(1800, 360, 2055, 315));
    m_zoneBox->setFont(windowFont(8.25, true));
    // Called right after the zone combo is created and before its radio buttons are added.
    takeTypedZones(m_zoneBox);
    auto* legalZoneOption =
        addControl<QRadioButton>(zoneFrame, "Option7", twipsRect(120, 720, 3015, 210));
    auto* gmtZoneOption =
        addControl<QRadioButton>(zoneFrame, "Option8", twipsRect(120, 960, 3015, 255));
    auto* userZoneOption =
        addControl<QRadioButton>(zoneFrame, "Option6", twipsRect(120, 1240, 3015, 255));

    // Zone options.
    QFrame* zoneOptionsFrame = addPanel(w, "Frame3", twipsRect(7800, 6780, 4000, 975));
    m_commonZoneCheck =
        addControl<QCheckBox>(zoneOptionsFrame, "Check1", twipsRect(120, 240, 3645, 255));
    m_computerZoneCheck =
        addControl<QCheckBox>(zoneOptionsFrame, "Check2", twipsRect(120, 600, 3615, 255));
    m_commonZoneCheck->setFont(windowFont(8.25, true));
    m_computerZoneCheck->setFont(windowFont(8.25, true));

    // Copy-progress panel of the atlas commands, hidden until they run.
    m_copyPanelPicture = addControl<QFrame>(w, "Picture4", twipsRect(3240, 1920, 5040, 1785));
    m_copyPanelPicture->setFrameShape(QFrame::Box);
    m_copyPanelPicture->setAutoFillBackground(true);
    m_copyPanelPicture->setEnabled(false);
    m_copyPanelPicture->hide();
    m_copyTitleLabel =
        addCaption(m_copyPanelPicture, "Label4", twipsRect(0, 0, 5055, 255), Qt::AlignLeft);
    m_copyTitleLabel->setAutoFillBackground(true);
    m_copyMessageLabel =
        addCaption(m_copyPanelPicture, "Label2", twipsRect(240, 480, 4575, 495), Qt::AlignHCenter);
    m_copyMessageLabel->setFont(windowFont(9.75, true));
    m_copyMessageLabel->setWordWrap(true);
    QLabel* copyDetailLabel =
        addCaption(m_copyPanelPicture, "Label8", twipsRect(120, 1080, 4695, 255), Qt::AlignHCenter);
    m_copyTrackPicture =
        addControl<QFrame>(m_copyPanelPicture, "Picture5", twipsRect(120, 1440, 4815, 255));
    m_copyTrackPicture->setFrameShape(QFrame::StyledPanel);
    m_copyTrackPicture->setAutoFillBackground(true);
    auto* copyProgressPicture =
        addControl<QFrame>(m_copyTrackPicture, "Picture6", twipsRect(0, 0, 255, 255));
    copyProgressPicture->setAutoFillBackground(true);
    {
        QPalette red = copyProgressPicture->palette();
        red.setColor(QPalette::Window, Qt::red);
        copyProgressPicture->setPalette(red);
        QPalette blue = m_copyMessageLabel->palette();
        blue.setColor(QPalette::WindowText, Qt::blue);
        m_copyMessageLabel->setPalette(blue);
    }

    // Working panel of the atlas commands, hidden.
    m_atlasWorkPicture = addControl<QFrame>(w, "Picture3", twipsRect(3360, 2040, 5040, 1785));
    m_atlasWorkPicture->setEnabled(false);
    m_atlasWorkPicture->hide();
    addControl<QListWidget>(m_atlasWorkPicture, "File1", twipsRect(4320, 1680, 255, 285));

    // Over the chart: the legend box and the port label, both hidden until the chart shows them;
    // the working lists of the atlas commands and of the observation-folder scan.
    m_legendPicture =
        addControl<QFrame>(m_chartPicture, "Picture2", twipsRect(3000, 3480, 4215, 2175));
    m_legendPicture->setFrameShape(QFrame::Box);
    m_legendPicture->setCursor(Qt::OpenHandCursor);
    m_legendPicture->hide();
    m_chartPortLabel = addCaption(m_chartPicture, "Label9", twipsRect(1920, 3120, 3375, 255),
                                  Qt::AlignHCenter, false);
    m_chartPortLabel->setFrameShape(QFrame::Box);
    m_chartPortLabel->setAutoFillBackground(true);
    m_chartPortLabel->hide();
    // The two 1 by 1 pixel lists are never meant to be seen. Only List5 is kept in a member, with
    // sorting off so it stays in insertion order.
    addControl<QListWidget>(m_chartPicture, "List4", QRect(0, 0, 1, 1))->hide();
    m_tideGaugeStationList = addControl<QListWidget>(m_chartPicture, "List5", QRect(0, 0, 1, 1));
    m_tideGaugeStationList->setSortingEnabled(false);
    m_tideGaugeStationList->hide();

    // m_frames lists the six right-column panels in an order different from the raise order below.
    m_frames = {kindFrame, portListFrame, zoneOptionsFrame, zoneFrame, sourceFrame, nearbyFrame};
    // The frames of the right column overlap their neighbours by a few pixels; each lies over
    // the one below it, so that no frame border crosses a control, and the data-source list lies
    // over them all.
    for (QFrame* frame :
         {zoneOptionsFrame, zoneFrame, kindFrame, nearbyFrame, sourceFrame, portListFrame}) {
        // Each raise puts a frame on top, so they are raised from the bottom of the column
        // upwards. The overlaps in twips are: port list over sources 115, sources over nearby 165,
        // nearby over kind 135, kind over zone 135, zone over zone options 195. For example, the
        // port list frame spans y = -80 to 1795 and the sources frame starts at 1680.
        frame->raise();
    }
    m_sourceList->raise();
    // The nine labels and eight options are gathered into lists that stay in these fixed orders
    // after this method returns.
    m_labels = {m_nearbyCountLabel, m_copyMessageLabel, zoneTitleLabel,
                m_copyTitleLabel,   kindTitleLabel,     sourceTitleLabel,
                m_portCountLabel,   copyDetailLabel,    m_chartPortLabel};
    m_options = {allPortsOption,  mainPortsOption, subordinatePortsOption, method21Option,
                 method116Option, userZoneOption,  legalZoneOption,        gmtZoneOption};
    // C++ requires designated initializers to follow the declaration order of the struct's fields.
    // A field added to the struct must therefore be placed in the matching spot here.
    m_portListControls = {.chartPortList = m_portList,
                          .sourceList = m_sourceList,
                          .nearbyList = m_nearbyList,
                          .allKindsOption = allPortsOption,
                          .mainPortsOption = mainPortsOption,
                          .subordinatePortsOption = subordinatePortsOption,
                          .simplifiedOption = method21Option,
                          .extendedOption = method116Option,
                          .chosenZoneOption = userZoneOption,
                          .standardZoneOption = legalZoneOption,
                          .universalTimeOption = gmtZoneOption,
                          .chartBox = m_chartBox,
                          .zoneBox = m_zoneBox,
                          .radiusBox = m_radiusBox,
                          .commonZoneCheck = m_commonZoneCheck,
                          .computerZoneCheck = m_computerZoneCheck,
                          .descriptionField = m_portDescriptionField,
                          .nearbyCountLabel = m_nearbyCountLabel,
                          .portCountLabel = m_portCountLabel,
                          .methodPicture = methodPicture};
    // Lists all 22 roles once each, so every slot of m_textedControls is filled. textedControl
    // relies on this. A role added to MainControl needs a row here, or its lookup will find a null
    // pointer.
    const std::pair<MainControl, QWidget*> textedControls[] = {
        {MainControl::CommonZoneCheck, m_commonZoneCheck},
        {MainControl::ComputerZoneCheck, m_computerZoneCheck},
        {MainControl::CopyMessageLabel, m_copyMessageLabel},
        {MainControl::ZoneTitleLabel, zoneTitleLabel},
        {MainControl::KindTitleLabel, kindTitleLabel},
        {MainControl::SourceTitleLabel, sourceTitleLabel},
        {MainControl::AllPortsOption, allPortsOption},
        {MainControl::MainPortsOption, mainPortsOption},
        {MainControl::SubordinatePortsOption, subordinatePortsOption},
        {MainControl::SimplifiedOption, method21Option},
        {MainControl::ExtendedOption, method116Option},
        {MainControl::ChosenZoneOption, userZoneOption},
        {MainControl::StandardZoneOption, legalZoneOption},
        {MainControl::UniversalTimeOption, gmtZoneOption},
        {MainControl::ChartBox, m_chartBox},
        {MainControl::ZoneBox, m_zoneBox},
        {MainControl::RadiusBox, m_radiusBox},
        {MainControl::ChartPortList, m_portList},
        {MainControl::SourceList, m_sourceList},
        {MainControl::NearbyList, m_nearbyList},
        {MainControl::ChartPicture, m_chartPicture},
        {MainControl::LegendPicture, m_legendPicture},
    };
    for (const auto& [role, control] : textedControls) {
        m_textedControls[static_cast<std::size_t>(role)] = control;
    }

    // The clock timer ticks every second once it is started; this method only creates it. The four
    // timers made below fire once, 100 ms after each start.
    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QStringLiteral("Timer1"));
    m_clockTimer->setInterval(1000);
    const auto oneShot = [this](const char* name) {
        auto* timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->setInterval(100);
        timer->setSingleShot(true);
        return timer;
    };
    m_exitEndTimer = oneShot("Timer5");
    m_languageHelpCloseTimer = oneShot("Timer6");
    m_languageSwitchTimer = oneShot("Timer8");
    m_exitHelpCloseTimer = oneShot("Timer9");
    m_headingQuestion = new RunAfterEvent(this);

    // Runs after every control exists and is in place.
    buildMenus();
}

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    // The menus speak in the system's menu type, as their drop-down lists do, not in the window's
    // own type.
    bar->setFont(QApplication::font("QMenuBar"));
    const auto entries = menuEntryTexts();
    // The menu that receives entries of each level (index = level - 1).
    std::vector<QMenu*> parents(4, nullptr);
    for (size_t i = 0; i < entries.size(); ++i) {
        const MenuEntryText& entry = entries[i];
        const QString name = QString::fromLatin1(entry.name);
        // The last row can never be a heading by look-ahead, because the bounds check stops the
        // read past the end.
        bool heading = i + 1 < entries.size() && entries[i + 1].level > entry.level;
        QString atlasItem;
        for (const AtlasArray& atlas : atlasArrays()) {
            if (name == QLatin1String(atlas.heading)) {
                heading = true;
                atlasItem = QString::fromLatin1(atlas.item);
            }
        }
        // Level 1 rows have no parent and go on the menu bar itself.
        QMenu* parentMenu = entry.level > 1 ? parents[entry.level - 2] : nullptr;
        if (heading) {
            // The submenu gets only object names, on both the menu and its action, and no title
            // text here. m_menuEntries stores its action under the entry's name.
            auto* menu = new QMenu(this);
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            if (parentMenu != nullptr) {
                parentMenu->addMenu(menu);
            } else {
                bar->addMenu(menu);
            }
            parents[entry.level - 1] = menu;
            m_menuEntries.insert(name, menu->menuAction());
            // The loop runs only for atlas headings; for other headings atlasItem is empty. It
            // adds the 30 numbered commands as hidden items.
            for (int k = 1; !atlasItem.isEmpty() && k <= kAtlasMenuSize; ++k) {
                QAction* item = addCommand(menu, atlasItem + QStringLiteral("(%1)").arg(k));
                item->setVisible(false);
            }
        } else if (parentMenu != nullptr) {
            addCommand(parentMenu, name);
        } else {
            // A level 1 entry with no children becomes a disabled bar action, for example "TheDay"
            // and "Fin".
            QAction* action = bar->addAction(QString());
            action->setObjectName(name);
            action->setEnabled(false);
            m_menuEntries.insert(name, action);
        }
    }
    // Runs after every entry, atlas items included, has been registered. This way checkability is
    // set once for all of them, from the command table, by name.
    for (auto it = m_menuEntries.cbegin(); it != m_menuEntries.cend(); ++it) {
        it.value()->setCheckable(isCheckedEntry(it.key()));
    }
}

// The assert checks only in debug builds. In other builds an unfilled slot is returned as null.
QWidget* MainWindow::textedControl(MainControl role) const {
    QWidget* control = m_textedControls[static_cast<std::size_t>(role)];
    assert(control != nullptr);
    return control;
}

// Every command starts with empty text and disabled, and is registered under its object name in
// m_menuEntries.
QAction* MainWindow::addCommand(QMenu* menu, const QString& name) {
    QAction* action = menu->addAction(QString());
    action->setObjectName(name);
    action->setEnabled(false);
    m_menuEntries.insert(name, action);
    return action;
}

} // namespace zephrune
