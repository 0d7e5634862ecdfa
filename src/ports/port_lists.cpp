#include "ports/port_lists.h"

#include "engine/numeric.h"

#include "ui/file_refusal.h"
#include "ui/run_after_event.h"
#include "ui/wait_cursor.h"

#include "data/app_state.h"
#include "data/preferences.h"
#include "data/shown_port.h"
#include "engine/calendar.h"
#include "platform/clipboard_service.h"
#include "platform/clock.h"
#include "platform/message_service.h"
#include "ports/port_description.h"
#include "ui/settings_save.h"
#include "ui/shell_state.h"
#include "ui/zone_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QRawFont>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace zephrune {

namespace {

constexpr int kPortIndexRole = Qt::UserRole;

int portIndexOf(const QListWidgetItem* item) {
    return item == nullptr ? 0 : item->data(kPortIndexRole).toInt();
}

// The description's lines wrapped to the most characters a line takes within `width` pixels in the
// type of `metrics`.
QStringList fittedDescriptionLines(const QStringList& lines, const QFontMetricsF& metrics,
                                   qreal width) {
    qsizetype longest = 0;
    for (const QString& line : lines) {
        longest = std::max(longest, line.size());
    }
    int columns = static_cast<int>(std::min<qsizetype>(longest, 400));
    // Fewer columns each pass, down to the fewest the wrapping takes.
    for (; columns > 8; --columns) {
        const QStringList wrapped = wrapDescriptionLines(lines, columns);
        if (std::all_of(wrapped.begin(), wrapped.end(), [&](const QString& line) {
                return metrics.horizontalAdvance(line) <= width;
            })) {
            return wrapped;
        }
    }
    return wrapDescriptionLines(lines, columns);
}

// The sizes of a port list's rows, found without laying out the line of each name.
//
// A row of a port list is its name on one line in the list's font. Of the rows' sizes the list
// uses their heights and the widest row's width: that sets the horizontal scroll range, and every
// row is drawn as wide as the widest, so no name is cut. Measuring the line of each of thousands
// of names is most of a start-up, and the list does it for every row without a size of its own.
//
// A name whose every character the list's font itself holds (no other font drawn in) is one line
// of that font: its row is as high as any other such row. Its width is near the sum of its
// characters' advances: pairs of letters drawn closer or farther apart make the shipped names up
// to 9 % narrower and 1 % wider than that sum, far less than the margin below. Such a row is given
// its size: that height, with that sum for a width, unless its sum lies within the margin of the
// largest sum, where it may be the widest row: the list measures those rows, and the rows of any
// other name, itself. The widest row is then the one the list finds when it measures every row.
class PortRowSizes {
public:
    PortRowSizes(const QListWidget& list, const std::vector<std::pair<QString, int>>& items)
        : m_font(list.font()), m_metrics(m_font), m_rowFont(QRawFont::fromFont(m_font)) {
        m_widths.reserve(items.size());
        double widest = 0.0;
        for (const auto& item : items) {
            const double width = plainWidth(item.first);
            m_widths.push_back(width);
            widest = std::max(widest, width);
        }
        m_measuredFrom = widest * (1.0 - kMarginShare) - 2.0 * m_metrics.height();
    }

    // Whether the row of item `i` is given its size.
    bool fixed(std::size_t i) const { return m_widths[i] >= 0.0 && m_widths[i] < m_measuredFrom; }

    // The width given to the row of item `i`, pixels.
    int width(std::size_t i) const { return static_cast<int>(std::ceil(m_widths[i])); }

private:
    // Rows whose sum is at least the largest sum less this share of it and two line heights are
    // measured by the list.
    static constexpr double kMarginShare = 0.15;
    // The characters whose advances are kept: Latin letters, with their accents.
    static constexpr char16_t kLastKept = 0x24F;

    // The sum of the advances of `name`'s characters, pixels; -1 for a name the list measures: an
    // empty one or one with a character outside the kept ones or not held by the font itself.
    double plainWidth(const QString& name) {
        if (name.isEmpty()) {
            return -1.0;
        }
        double sum = 0.0;
        for (const QChar c : name) {
            const double advance = advanceOf(c.unicode());
            if (advance < 0.0) {
                return -1.0;
            }
            sum += advance;
        }
        return sum;
    }

    double advanceOf(char16_t c) {
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD || c > kLastKept) {
            return -1.0;
        }
        double& advance = m_advances[c];
        if (std::isnan(advance)) {
            advance = m_rowFont.supportsCharacter(QChar(c))
                          ? std::max(0.0, m_metrics.horizontalAdvance(QChar(c)))
                          : -1.0;
        }
        return advance;
    }

    QFont m_font;
    QFontMetricsF m_metrics;
    QRawFont m_rowFont;
    std::array<double, kLastKept + 1> m_advances = filledWithNaN();
    std::vector<double> m_widths;
    double m_measuredFrom = 0.0;

    static std::array<double, kLastKept + 1> filledWithNaN() {
        std::array<double, kLastKept + 1> a{};
        a.fill(std::numeric_limits<double>::quiet_NaN());
        return a;
    }
};

} // namespace

bool passesPortFilters(const PortListEntry& port, const std::array<bool, 3>& sourceEnabled,
                       int kindFilter) {
    const int database = static_cast<int>(port.database);
    if (database < 1 || database > 3 || !sourceEnabled[static_cast<std::size_t>(database - 1)]) {
        return false;
    }
    switch (kindFilter) {
    case 2:
        return port.kind == PortRecordKind::Main;
    case 3:
        return port.kind != PortRecordKind::Main;
    default:
        return true;
    }
}

float nearbyDistanceMiles(float latitude0, float longitude0, float latitude, float longitude) {
    const double toRadians = kPi / 180.0;
    const double phi0 = latitude0 * toRadians;
    const double phi = latitude * toRadians;
    const double x =
        std::sin(phi0) * std::sin(phi) +
        std::cos(phi0) * std::cos(phi) * std::cos((longitude - longitude0) * toRadians);
    if (x > 1.0 - 1e-13) {
        return 0.0f;
    }
    if (x < -1.0 + 1e-13) {
        return 10800.0f;
    }
    // arccos x in minutes of arc.
    return static_cast<float>((kPi / 2.0 - std::atan(x / std::sqrt(1.0 - x * x))) * 10800.0 / kPi);
}

void fillPortItems(QListWidget& list, const PortList& ports, const std::vector<int>& indexes) {
    std::vector<std::pair<QString, int>> items;
    items.reserve(indexes.size());
    for (const int index : indexes) {
        items.emplace_back(QString::fromStdString(ports.at(index).name).trimmed(), index);
    }
    const bool sorting = list.isSortingEnabled();
    if (sorting) {
        // A sorted list places each new item before the equal ones it holds: among equal names
        // the later index comes first.
        std::reverse(items.begin(), items.end());
        std::stable_sort(items.begin(), items.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        list.setSortingEnabled(false);
    }
    const PortRowSizes sizes(list, items);
    int rowHeight = -1;
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* item = new QListWidgetItem(std::move(items[i].first));
        item->setData(kPortIndexRole, items[i].second);
        if (rowHeight > 0 && sizes.fixed(i)) {
            item->setSizeHint(QSize(sizes.width(i), rowHeight));
        }
        list.addItem(item);
        // The height of every row given its size is that of the first such row, measured.
        if (rowHeight <= 0 && sizes.fixed(i)) {
            rowHeight = list.sizeHintForIndex(list.model()->index(list.count() - 1, 0)).height();
        }
    }
    list.setSortingEnabled(sorting);
}

std::vector<int> nearbyPortIndexes(const PortList& list, int activeIndex, float radiusMiles) {
    std::vector<int> indexes;
    if (!list.isValidIndex(activeIndex)) {
        return indexes;
    }
    const PortListEntry& active = list.at(activeIndex);
    for (int i = 1; i <= list.count(); ++i) {
        const PortListEntry& port = list.at(i);
        if (i == activeIndex || !port.listed ||
            QString::fromStdString(port.name).trimmed().isEmpty()) {
            continue;
        }
        const float distance =
            nearbyDistanceMiles(active.latitude, active.longitude, port.latitude, port.longitude);
        if (radiusMiles >= distance) {
            indexes.push_back(i);
        }
    }
    return indexes;
}

QString portLoadFailureText(ErrorCode error, const std::string& detail, const QString& portName,
                            Language language) {
    const bool fr = language == Language::French;
    const QString what = QString::fromStdString(detail);
    QString reason;
    switch (error) {
    case ErrorCode::FileMissing:
        reason = fr ? QStringLiteral("le fichier « %1 » est introuvable.").arg(what)
                    : QStringLiteral("the file \"%1\" is missing.").arg(what);
        break;
    case ErrorCode::FileUnreadable:
        reason = fr ? QStringLiteral("le fichier « %1 » ne peut pas être lu.").arg(what)
                    : QStringLiteral("the file \"%1\" cannot be read.").arg(what);
        break;
    case ErrorCode::FileNotRegular:
    case ErrorCode::FileTooLarge:
        reason = fileRefusalText(language, error, what);
        break;
    case ErrorCode::RecordNotFound:
        reason =
            fr ? QStringLiteral("la fiche de « %1 » est absente de la base de données.").arg(what)
               : QStringLiteral("the record of \"%1\" is missing from the database.").arg(what);
        break;
    case ErrorCode::FileDamaged:
        reason =
            fr ? QStringLiteral("la fiche de « %1 » est absente d'un fichier endommagé.").arg(what)
               : QStringLiteral("the record of \"%1\" is missing from a damaged file.").arg(what);
        break;
    case ErrorCode::BadValue:
        reason = fr ? QStringLiteral("sa fiche est endommagée (« %1 ») : une de ses valeurs "
                                     "n'est pas un nombre ou sort des limites possibles.")
                          .arg(what)
                    : QStringLiteral("its record is damaged (\"%1\"): one of its values is not "
                                     "a number or lies outside the possible limits.")
                          .arg(what);
        break;
    case ErrorCode::UnknownDatabase:
        reason = fr ? QStringLiteral("la base de données « %1 » est inconnue.").arg(what)
                    : QStringLiteral("the database \"%1\" is unknown.").arg(what);
        break;
    default:
        reason = fr ? QStringLiteral("sa fiche est endommagée.")
                    : QStringLiteral("its record is damaged.");
        break;
    }
    return fr ? QStringLiteral("Le port %1 ne peut pas être chargé : %2\n\nAucun port n'est "
                               "sélectionné.")
                    .arg(portName, reason)
              : QStringLiteral("The station %1 cannot be loaded: %2\n\nNo station is selected.")
                    .arg(portName, reason);
}

// ---- Controls ----------------------------------------------------------------------------------

PortLists::PortLists(AppState& state, ShellState& shell, WindowServices services, Widgets widgets,
                     Hooks hooks, QObject* parent)
    : QObject(parent), m_state(state), m_shell(shell), m_services(services), m_w(widgets),
      m_hooks(std::move(hooks)) {
    ZoneControls::Hooks zoneHooks;
    zoneHooks.describePort = [this] { refreshPortDescription(); };
    zoneHooks.activatePort = [this] { activateChosenPort(); };
    zoneHooks.computerZone = [this] { return computerZone(); };
    zoneHooks.zoneModeChanged = m_hooks.zoneModeChanged;
    m_zones = std::make_unique<ZoneControls>(
        m_state, m_services.messages,
        ZoneControls::Widgets{m_w.chosenZoneOption, m_w.standardZoneOption, m_w.universalTimeOption,
                              m_w.zoneBox, m_w.commonZoneCheck, m_w.computerZoneCheck},
        std::move(zoneHooks));
    m_method = std::make_unique<PredictionMethodControls>(
        m_state, m_services.messages, m_w.simplifiedOption, m_w.extendedOption, m_w.methodPicture);
    connectSignals();
}

PortLists::~PortLists() = default;

void PortLists::connectSignals() {
    // A click in a list activates its port, and a data source ticked or cleared (a click, Space or
    // Enter) lists the ports again and activates the port anew, once the list has finished
    // handling its event: the activation rebuilds the lists and may open windows of its own (why
    // the port cannot be read, a settings file that cannot be written, the chart-datum window of
    // the unlocked mode). The run of a click carries the port clicked, by its key, found again
    // when the run comes. The runs call this object, which goes before the lists.
    m_activation = new RunAfterEvent(m_w.chartPortList, this);
    for (QListWidget* list : {m_w.chartPortList, m_w.nearbyList}) {
        connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            m_activation->post([this, port = ShownPort(m_state, portIndexOf(item))] {
                activateClickedPort(port);
            });
        });
    }
    // A data source ticked or cleared goes into the preferences, their file and the lists at once,
    // so that they hold what the boxes show whatever run is dropped; only the activation, and
    // the telling of a settings file that cannot be written, wait for the run. A run dropped
    // while a click's run waits is done by that run, after the ticks: it activates its port, or,
    // when the ticks left its port unlisted, the port active before.
    connect(m_w.sourceList, &QListWidget::itemChanged, this, [this] {
        if (!filling() && takeSourceTicks() && !m_activation->post([this] { onSourceChecked(); })) {
            m_ticksAwaitActivation = true;
        }
    });
    connect(m_w.allKindsOption, &QRadioButton::clicked, this, [this] { onKindFilter(1); });
    connect(m_w.mainPortsOption, &QRadioButton::clicked, this, [this] { onKindFilter(2); });
    connect(m_w.subordinatePortsOption, &QRadioButton::clicked, this, [this] { onKindFilter(3); });
    connect(m_w.chartBox, &QComboBox::currentIndexChanged, this, &PortLists::onChartChosen);
    connect(m_w.radiusBox, &QComboBox::currentIndexChanged, this, &PortLists::onRadiusChosen);
    for (QWidget* list :
         {static_cast<QWidget*>(m_w.chartPortList), static_cast<QWidget*>(m_w.sourceList),
          static_cast<QWidget*>(m_w.nearbyList)}) {
        list->installEventFilter(this);
    }
}

bool PortLists::activationPending() const {
    return m_activation->pending();
}

bool PortLists::eventFilter(QObject* watched, QEvent* event) {
    const auto isEnter = [event] {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const int key = static_cast<QKeyEvent*>(event)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    };
    // A list being destroyed is no longer a QListWidget: its last events pass by.
    auto* list = qobject_cast<QListWidget*>(watched);
    if (list != nullptr && (list == m_w.chartPortList || list == m_w.nearbyList)) {
        if (isEnter()) {
            // Enter activates the selected port; other keys only move the selection.
            const int index = portIndexOf(list->currentItem());
            if (index != 0) {
                m_activation->post(
                    [this, port = ShownPort(m_state, index)] { activateClickedPort(port); });
            }
            return true;
        }
        if (event->type() == QEvent::FocusIn && list->count() > 0) {
            if (list == m_w.chartPortList) {
                const bool listedActive = m_state.hasActivePort() &&
                                          m_state.portList.at(m_state.activePortIndex()).listed;
                if (!listedActive) {
                    list->clearSelection();
                }
            } else {
                const QSignalBlocker blocker(list);
                list->setCurrentRow(0);
            }
        } else if (event->type() == QEvent::FocusOut && list == m_w.nearbyList) {
            list->clearSelection();
        }
    } else if (watched == m_w.sourceList && isEnter()) {
        if (QListWidgetItem* item = m_w.sourceList->currentItem()) {
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool PortLists::filling() const {
    return m_filling || (m_hooks.fillingControls && m_hooks.fillingControls());
}

float PortLists::computerZone() const {
    return readComputerClock(m_services.clock).ComputerZone;
}

void PortLists::saveSettings() {
    saveSettingsOrTell(m_state, m_services.messages);
}

void PortLists::focusPortList() {
    if (m_w.chartPortList->count() > 0) {
        m_w.chartPortList->setFocus();
    }
}

// ---- Activation --------------------------------------------------------------------------------

void PortLists::traceChart() {
    if (m_listRefreshPending) {
        refreshPortList();
        m_listRefreshPending = false;
    }
}

void PortLists::activateChosenPort() {
    if (filling()) {
        focusPortList();
        return;
    }
    m_ticksAwaitActivation = false;
    traceChart();
    const int index = m_state.activePortIndex();
    if (index != 0 && !m_state.portList.isValidIndex(index)) {
        // An index the list no longer holds (a stale preference) names no port.
        m_state.preferences.activePortIndex = 0;
    }
    if (!m_state.hasActivePort()) {
        if (m_hooks.setCalculationsEnabled) {
            m_hooks.setCalculationsEnabled(false);
        }
        showNoActivePort();
        focusPortList();
        return;
    }
    if (m_hooks.setCalculationsEnabled) {
        m_hooks.setCalculationsEnabled(true);
    }
    const PortListEntry& entry = m_state.portList.at(m_state.activePortIndex());
    if (!entry.listed) {
        // Suspended: shown as no port; the port comes back when the filters list it again.
        showNoActivePort();
        focusPortList();
        return;
    }
    {
        const WaitCursor wait;
        const Status loaded = activateStoredPort(m_state);
        if (!loaded.ok()) {
            failActivation(loaded.error(), loaded.detail());
            return;
        }
    }
    const double extra = extraConstituentAmplitudeSum(m_state.activePort.port.constituents);
    m_state.activePort.constituentCount = extra != 0.0 ? 116 : 21;
    if (extra != 0.0) {
        m_method->selectExtended();
    } else {
        m_method->selectSimplified();
    }
    if (m_state.predictionMethod == PredictionMethod::Simplified) {
        updateHarmonicDataFlag(m_state);
    } else {
        noteExtendedConstants(m_state);
        CopyConstituentsToClipboard(m_state.activePort.port.constituents, m_services.clipboard);
    }
    m_zones->DownLoadFuseau();
    refreshPortDescription();
    selectActiveInPortList();
    refreshNearbyPorts();

    m_state.inputChanges.note(InputChange::PortActivated);
    if (m_hooks.showActivePort) {
        m_hooks.showActivePort(m_state.activePortIndex());
    }
    if (m_hooks.readOnlyUnlocked && m_hooks.readOnlyUnlocked() && m_hooks.showZ0Window) {
        const ConstituentSet copy = m_state.activePort.port.constituents;
        m_hooks.showZ0Window(copy);
    }
    saveSettings();
    focusPortList();
}

void PortLists::failActivation(ErrorCode error, const std::string& detail) {
    const int index = m_state.activePortIndex();
    const QString name = QString::fromStdString(m_state.portList.at(index).name).trimmed();
    m_state.preferences.activePortIndex = 0;
    if (m_hooks.setCalculationsEnabled) {
        m_hooks.setCalculationsEnabled(false);
    }
    showNoActivePort();
    if (m_hooks.showActivePort) {
        m_hooks.showActivePort(0);
    }
    saveSettings();
    MessageRequest request;
    request.title = kProgramVersionTitle;
    request.icon = MessageIcon::Exclamation;
    request.text = portLoadFailureText(error, detail, name, m_state.language);
    m_services.messages.show(request);
    focusPortList();
}

void PortLists::selectActiveInPortList() {
    m_filling = true;
    const QSignalBlocker blocker(m_w.chartPortList);
    m_w.chartPortList->clearSelection();
    for (int row = 0; row < m_w.chartPortList->count(); ++row) {
        QListWidgetItem* item = m_w.chartPortList->item(row);
        if (portIndexOf(item) == m_state.activePortIndex()) {
            m_w.chartPortList->setCurrentItem(item);
            m_w.chartPortList->scrollToItem(item);
            break;
        }
    }
    m_filling = false;
}

void PortLists::showNoActivePort() {
    m_state.inputChanges.note(InputChange::NoPort);
    m_listRefreshPending = false;
    {
        const QSignalBlocker blocker(m_w.chartPortList);
        m_w.chartPortList->clearSelection();
    }
    if (m_hooks.setCalculationsEnabled) {
        m_hooks.setCalculationsEnabled(false);
    }
    m_method->clearMethod();
    const float zone = computerZone();
    m_zones->showNoPort(zone);
    m_w.nearbyList->clear();
    m_w.nearbyList->setEnabled(false);
    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(12.0);
    font.setBold(true);
    m_w.descriptionField->setFont(font);
    m_w.descriptionField->setPlainText(noPortDescriptionText(m_state.language));
    m_w.nearbyCountLabel->setText(nearbyCountText(0, m_state.language));
    m_shell.ephemerisZone = zone;
    m_state.activePort.constituentCount = 0;
}

void PortLists::refreshPortList() {
    const WaitCursor wait;
    const int count = m_state.portList.count();
    std::vector<bool> included(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        included[static_cast<std::size_t>(i - 1)] =
            passesPortFilters(m_state.portList.at(i), m_state.preferences.sourceEnabled,
                              m_state.preferences.portKindFilter);
    }
    std::vector<bool> listed =
        m_hooks.showPortsOnChart ? m_hooks.showPortsOnChart(included) : included;
    listed.resize(included.size(), false);

    const QSignalBlocker blocker(m_w.chartPortList);
    m_w.chartPortList->clear();
    std::vector<int> shownIndexes;
    shownIndexes.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        PortListEntry& port = m_state.portList.at(i);
        // The chart may only narrow the filters' choice.
        port.listed =
            listed[static_cast<std::size_t>(i - 1)] && included[static_cast<std::size_t>(i - 1)];
        if (port.listed) {
            shownIndexes.push_back(i);
        }
    }
    fillPortItems(*m_w.chartPortList, m_state.portList, shownIndexes);
    const int shown = static_cast<int>(shownIndexes.size());
    m_shell.portListedFlags.assign(static_cast<std::size_t>(count), false);
    for (int i = 1; i <= count; ++i) {
        m_shell.portListedFlags[static_cast<std::size_t>(i - 1)] = m_state.portList.at(i).listed;
    }
    m_w.portCountLabel->setText(portListCountText(shown, m_state.language));
    m_w.chartPortList->setEnabled(shown > 0);
}

void PortLists::refreshNearbyPorts() {
    const QSignalBlocker blocker(m_w.nearbyList);
    m_w.nearbyList->clear();
    fillPortItems(*m_w.nearbyList, m_state.portList,
                  nearbyPortIndexes(m_state.portList, m_state.activePortIndex(),
                                    m_state.preferences.searchRadiusMiles));
    m_w.nearbyList->clearSelection();
    m_w.nearbyCountLabel->setText(nearbyCountText(m_w.nearbyList->count(), m_state.language));
    m_w.nearbyList->setEnabled(m_w.nearbyList->count() > 0);
}

void PortLists::refreshPortDescription() {
    if (!m_state.hasActivePort() || !m_state.portList.at(m_state.activePortIndex()).listed) {
        showNoActivePort();
        return;
    }
    const PortListEntry& port = m_state.portList.at(m_state.activePortIndex());
    const QStringList lines = portDescriptionLines(
        port, zoneText(m_state.activePort.port.displayZone, m_state.language), m_state.language);
    // A long name wraps under its value; the type gets smaller, down to 6 points, until every line
    // shows without a scroll bar.
    const QRect room = m_w.descriptionField->contentsRect();
    const qreal margin = m_w.descriptionField->document()->documentMargin();
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setBold(true);
    QStringList shown;
    for (const qreal size : {8.0, 7.5, 7.0, 6.5, 6.0}) {
        font.setPointSizeF(size);
        shown = fittedDescriptionLines(lines, QFontMetricsF(font), room.width() - 2 * margin - 1);
        QTextDocument layout;
        layout.setDocumentMargin(margin);
        layout.setDefaultFont(font);
        layout.setPlainText(shown.join(u'\n'));
        layout.setTextWidth(room.width());
        if (layout.size().height() <= room.height()) {
            break;
        }
    }
    m_w.descriptionField->setFont(font);
    m_w.descriptionField->setPlainText(shown.join(u'\n'));
    m_shell.ephemerisZone = m_state.activePort.port.displayZone;
}

// ---- Handlers ----------------------------------------------------------------------------------

void PortLists::activateWith(int index) {
    const WaitCursor wait;
    m_state.preferences.activePortIndex = static_cast<std::int16_t>(index);
    m_listRefreshPending = false;
    activateChosenPort();
}

void PortLists::onPortListActivated(int portIndex) {
    if (filling() || !m_state.portList.isValidIndex(portIndex)) {
        return;
    }
    const PortListEntry& port = m_state.portList.at(portIndex);
    const bool usable = !QString::fromStdString(port.name).trimmed().isEmpty() && port.listed;
    activateWith(usable ? portIndex : 0);
}

void PortLists::activateClickedPort(const ShownPort& port) {
    if (filling()) {
        return;
    }
    const int index = port.indexIn(m_state);
    if (index == 0 || !m_state.portList.at(index).listed) {
        // Gone, or no longer listed: the click changes nothing, but for the activation of the
        // ticks it outran.
        if (m_ticksAwaitActivation) {
            onSourceChecked();
        }
        return;
    }
    onPortListActivated(index);
}

void PortLists::activatePickedPort(int index) {
    if (filling()) {
        return;
    }
    activateWith(m_state.portList.isValidIndex(index) ? index : 0);
}

void PortLists::chartRedrawn() {
    if (filling()) {
        return;
    }
    m_listRefreshPending = true;
    activateChosenPort();
}

void PortLists::portListChanged() {
    m_listRefreshPending = true;
    activateChosenPort();
}

bool PortLists::takeSourceTicks() {
    std::array<bool, 3> ticks = m_state.preferences.sourceEnabled;
    for (int i = 0; i < 3 && i < m_w.sourceList->count(); ++i) {
        ticks[static_cast<std::size_t>(i)] = m_w.sourceList->item(i)->checkState() == Qt::Checked;
    }
    if (ticks == m_state.preferences.sourceEnabled) {
        return false;
    }
    const WaitCursor wait;
    m_state.preferences.sourceEnabled = ticks;
    // Written without a word: a file that cannot be written is told by the run's save.
    static_cast<void>(SavePreferences(m_state.paths, m_state.preferences));
    refreshPortList();
    if (m_state.hasActivePort() && m_state.portList.at(m_state.activePortIndex()).listed) {
        refreshNearbyPorts();
    }
    m_listRefreshPending = false;
    return true;
}

void PortLists::onSourceChecked() {
    if (filling()) {
        return;
    }
    const WaitCursor wait;
    takeSourceTicks();
    saveSettings();
    activateChosenPort();
}

void PortLists::onKindFilter(int kind) {
    if (filling()) {
        return;
    }
    const WaitCursor wait;
    m_state.preferences.portKindFilter = static_cast<std::int16_t>(kind);
    saveSettings();
    m_listRefreshPending = true;
    activateChosenPort();
}

void PortLists::onChartChosen(int entry) {
    if (filling() || entry < 0) {
        return;
    }
    m_state.preferences.currentChartIndex = static_cast<std::int16_t>(entry + 1);
    if (m_hooks.selectChart) {
        m_hooks.selectChart(entry + 1);
    }
    m_listRefreshPending = true;
    activateChosenPort();
    saveSettings();
}

void PortLists::selectStoredChart() {
    const int entry = m_state.preferences.currentChartIndex - 1;
    {
        const QSignalBlocker blocker(m_w.chartBox);
        m_w.chartBox->setCurrentIndex(entry);
    }
    onChartChosen(m_w.chartBox->currentIndex());
}

void PortLists::onRadiusChosen(int entry) {
    if (filling() || entry < 0) {
        return;
    }
    const WaitCursor wait;
    m_state.preferences.searchRadiusMiles = static_cast<float>(10 * (entry + 1));
    saveSettings();
    refreshNearbyPorts();
}

QString nearbyCountText(int nearbyCount, Language language) {
    if (language == Language::French) {
        return QString::number(nearbyCount) + (nearbyCount < 2 ? " port" : " ports") +
               " dans un rayon de ";
    }
    return QString::number(nearbyCount) + (nearbyCount < 2 ? " station" : " stations") +
           " within a radius of ";
}

QString portListCountText(int portCount, Language language) {
    const bool french = language == Language::French;
    QString text = french ? QStringLiteral("Liste des Ports") : QStringLiteral("Stations list");
    if (portCount > 0) {
        text += " (" + QString::number(portCount) + (french ? " références)" : " items)");
    }
    return text;
}

} // namespace zephrune
