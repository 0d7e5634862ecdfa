/*
 * Runs the chart-datum dialog: a 100 ms single-shot timer after the first show starts
 * EstimateDatumLevels on a worker thread, which reports the days done through an atomic counter
 * and receives the address of an atomic cancel flag. A repeating 50 ms timer repaints the progress
 * bar from that counter. The outcome is queued back to the window's thread, where finishEstimation
 * joins the thread and either reports refused inputs or writes the LAT and MLLW values into the
 * options and enables OK. confirm turns the checked option into Z0 in centimetres, while reject
 * and the destructor cancel and join the worker before the window goes away.
 */
#include "ports/datum_window.h"

#include "engine/calendar.h"
#include "engine/texts.h"
#include "platform/clock.h"
#include "platform/help_key.h"
#include "platform/help_service.h"
#include "platform/message_service.h"
#include "ui/controls.h"
#include "ui/text_pair.h"
#include "ui/twips.h"
#include "ui/window_look.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zephrune {

namespace {

constexpr TextPair kTitle = {"Estimation de Zo", "Zo setting"};
constexpr TextPair kWait = {"Patientez, calcul en cours...", "Estimating Zo, please wait..."};
constexpr TextPair kHelpHint = {"Cliquez sur F1 pour afficher l'aide en ligne",
                                "Click F1 to display online help"};
// The AtLoad texts label the options while no result is known (retranslate); finishEstimation
// replaces them with the kKeep, kLowest and kMean texts followed by the values.
constexpr TextPair kKeepAtLoad = {" &Conserver la valeur actuelle ", " Keep current value"};
constexpr TextPair kLowestAtLoad = {" Ajuster à la plus basse marée astronomique (LAT) ",
                                    " Adjust Zo to Lowest Astronomical tide (LAT) "};
constexpr TextPair kMeanAtLoad = {" Ajuster à la plus basse mer quotidienne moyenne (MLLW) ",
                                  " Adjust Zo to Mean Lowest Low Water (MLLW) "};
constexpr TextPair kKeep = {" &Conserver la valeur actuelle", " Keep current value"};
constexpr TextPair kLowest = {" Ajuster à la plus basse marée astronomique (LAT)",
                              " Adjust Zo to Lowest Astronomical tide (LAT)"};
constexpr TextPair kMean = {" Ajuster à la plus basse mer quotidienne moyenne (MLLW)",
                            " Adjust Z0 to Mean Lowest Low Water (MLLW)"};
constexpr TextPair kConfirm = {"&Valider", "&OK"};
constexpr TextPair kHelp = {"&Aide", "&Help"};
constexpr TextPair kZoneUnset = {
    "Le fuseau horaire des constantes harmoniques de ce port n'est pas défini : le zéro des "
    "cartes ne peut être estimé. Choisissez le fuseau des constantes, puis recommencez.",
    "The time zone of this station's harmonic constituents is not set: the chart datum cannot "
    "be estimated. Choose the time zone of the constituents, then try again."};
// %1 receives the detail text of the refused outcome.
constexpr TextPair kValuesRefused = {
    "Les constantes harmoniques de ce port contiennent une valeur hors limites (%1) : le zéro "
    "des cartes ne peut être estimé.",
    "The harmonic constituents of this station hold a value out of range (%1): the chart datum "
    "cannot be estimated."};

// The progress bar `Picture1`: orange, filled in red from the left.
class ProgressPicture : public QWidget {
public:
    // Holds a reference to the window so that each paint reads progress(); the window is its
    // ancestor through m_progressFrame, so it outlives the picture.
    ProgressPicture(QWidget* parent, const DatumWindow& window)
        : QWidget(parent), m_window(window) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(255, 155, 0));
        // The red width truncates: with a progress of 0.4999, a 392-pixel bar gets 195 red pixels
        // and is never rounded up to 196.
        const int filled = static_cast<int>(width() * m_window.progress());
        painter.fillRect(QRect(0, 0, filled, height()), QColor(255, 0, 0));
    }

private:
    const DatumWindow& m_window;
};

} // namespace

QString datumValueText(float value, Language language) {
    if (value == 0.0f || !std::isfinite(value)) {
        return QStringLiteral("0");
    }
    // The seven significant digits and the decimal exponent of the value, "-d.dddddde+XX".
    char scientific[32];
    std::snprintf(scientific, sizeof scientific, "%.6e", static_cast<double>(value));
    // The sign is taken off here and put back in front of the whole part at the end.
    const bool negative = scientific[0] == '-';
    const char* mantissa = scientific + (negative ? 1 : 0);
    std::string digits;
    digits += mantissa[0];
    // Takes the lead digit and the six digits after the point, skipping the point itself:
    // "1.038200" gives "1038200".
    digits.append(mantissa + 2, 6);
    const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
    // Placed in plain notation: the point after digit exponent + 1.
    std::string whole;
    std::string fraction;
    // Below 1, the digits follow -exponent - 1 zeros after "0": 0.05 is "5.000000e-02", so
    // fraction is "0" + "5000000", which is later trimmed to "05", giving "0.05".
    if (exponent < 0) {
        whole = "0";
        fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent >= 6) {
        whole = digits + std::string(static_cast<std::size_t>(exponent - 6), '0');
    } else {
        // Otherwise the point falls after exponent + 1 digits: -1038.2 ("-1.038200e+03") splits
        // into "1038" and "200".
        whole = digits.substr(0, static_cast<std::size_t>(exponent + 1));
        fraction = digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    // When fraction is empty or all zeros, find_last_not_of gives npos, and npos + 1 wraps to 0,
    // so the whole fraction is erased and no point is written: 250 gives "250" + "0000", which
    // ends as "250".
    fraction.erase(fraction.find_last_not_of('0') + 1);
    std::string text = negative ? "-" + whole : whole;
    if (!fraction.empty()) {
        // French gets the decimal comma: -1038.2 becomes "-1038,2".
        text += (language == Language::French ? ',' : '.') + fraction;
    }
    return QString::fromLatin1(text.c_str());
}

// Z0 arrives in centimetres and the two levels in metres; the levels are negated, so a lowest tide
// of -1.25 m reads " : 125 cm " in the metres setting and is divided by heightUnitFactor(unit)
// otherwise.
DatumTexts datumTexts(float z0Cm, float lowestMetres, double meanLowestMetres, HeightUnit unit,
                      Language language) {
    const bool metres = unit == HeightUnit::Metres;
    const QString unitText = metres                     ? QStringLiteral(" cm ")
                             : unit == HeightUnit::Feet ? QStringLiteral(" feet ")
                                                        : QStringLiteral(" fath ");
    const auto framed = [&](float value) {
        return QStringLiteral(" : ") + datumValueText(value, language) + unitText;
    };
    const float factor = heightUnitFactor(unit);
    DatumTexts texts;
    // Only an exactly zero Z0 gets the " (MSL)" prefix, giving " (MSL) : 0 cm " in the metres
    // setting.
    if (z0Cm == 0.0f) {
        texts.current = QStringLiteral(" (MSL)") + framed(0.0f);
    } else {
        // Outside the metres setting, Z0 is first turned from centimetres into metres (/ 100),
        // then divided by the unit factor.
        texts.current = framed(metres ? z0Cm : static_cast<float>(z0Cm / 100.0f / factor));
    }
    texts.lowest = framed(metres ? static_cast<float>(-lowestMetres * 100.0f)
                                 : static_cast<float>(-lowestMetres / factor));
    texts.meanLowest = framed(metres ? static_cast<float>(-meanLowestMetres * 100.0)
                                     : static_cast<float>(-meanLowestMetres / factor));
    return texts;
}

// The order matters: connectSignals and retranslate use the widgets that buildUi creates, and
// loadFromState leaves OK disabled until an estimation succeeds.
DatumWindow::DatumWindow(const DatumWindowInputs& inputs, const WindowServices& services,
                         QWidget* parent)
    : QDialog(parent), m_inputs(inputs), m_services(services) {
    buildUi();
    connectSignals();
    retranslate();
    applyColours();
    loadFromState();
}

// Sets the cancel flag and joins, so the worker never outlives the members it writes; destroying a
// std::thread that is still joinable would call std::terminate.
DatumWindow::~DatumWindow() {
    stopWorker();
}

void DatumWindow::buildUi() {
    setObjectName(QStringLiteral("CalculeZ0"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(twipsRect(0, 0, 6600, 3900).size());
    setModal(true);
    setFont(windowFont(8.25));
    m_helpKey = new HelpKey(this, m_services.help, kDatumHelpTopic);

    m_progressFrame = addFrame(this, QStringLiteral("Frame2"), twipsRect(120, 60, 6360, 975));
    // The picture reads the window's progress() when painted, so it keeps no progress state of its
    // own.
    m_progressPicture = new ProgressPicture(m_progressFrame, *this);
    m_progressPicture->setObjectName(QStringLiteral("Picture1"));
    m_progressPicture->setGeometry(twipsRect(240, 240, 5880, 255));
    m_statusLabel =
        addLabel(m_progressFrame, QStringLiteral("Label1"), twipsRect(240, 600, 5880, 255),
                 windowFont(8.25, true), Qt::AlignCenter);

    m_choiceFrame = addFrame(this, QStringLiteral("Frame1"), twipsRect(120, 1080, 6360, 1935));
    m_keepOption = addControl<QRadioButton>(m_choiceFrame, QStringLiteral("Option1"),
                                            twipsRect(240, 240, 5880, 375));
    m_lowestOption = addControl<QRadioButton>(m_choiceFrame, QStringLiteral("Option2"),
                                              twipsRect(240, 660, 5880, 375));
    m_lowestTimeLabel =
        addLabel(m_choiceFrame, QStringLiteral("Label2"), twipsRect(600, 1035, 5520, 255));
    m_meanLowestOption = addControl<QRadioButton>(m_choiceFrame, QStringLiteral("Option3"),
                                                  twipsRect(240, 1380, 5880, 375));

    m_buttonFrame = addFrame(this, QStringLiteral("Frame3"), twipsRect(120, 3060, 6360, 735));
    m_confirmButton =
        addCommand(m_buttonFrame, QStringLiteral("Command1"), twipsRect(1320, 210, 1575, 375));
    m_helpButton =
        addCommand(m_buttonFrame, QStringLiteral("Command3"), twipsRect(3480, 210, 1575, 375));

    // Timer1 fires once, 100 ms after the first show (showEvent); the progress timer repeats every
    // 50 ms until finishEstimation stops it.
    m_startTimer = new QTimer(this);
    m_startTimer->setObjectName(QStringLiteral("Timer1"));
    m_startTimer->setSingleShot(true);
    m_startTimer->setInterval(100);
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(50);
    clearDefaultButtons(this);
}

void DatumWindow::connectSignals() {
    connect(m_startTimer, &QTimer::timeout, this, &DatumWindow::startEstimation);
    connect(m_progressTimer, &QTimer::timeout, this, &DatumWindow::showProgress);
    connect(m_confirmButton, &QPushButton::clicked, this, &DatumWindow::confirm);
    connect(m_helpButton, &QPushButton::clicked, this,
            [this] { m_services.help.openTopic(kDatumHelpTopic); });
}

// Until a result arrives, the options carry the AtLoad texts without values, the status shows the
// wait text and the lowest-tide time is blank.
void DatumWindow::retranslate() {
    const Language language = m_inputs.language;
    setWindowTitle(kTitle.in(language));
    m_keepOption->setText(kKeepAtLoad.in(language));
    m_lowestOption->setText(kLowestAtLoad.in(language));
    m_meanLowestOption->setText(kMeanAtLoad.in(language));
    m_statusLabel->setText(kWait.in(language));
    m_lowestTimeLabel->clear();
    m_confirmButton->setText(kConfirm.in(language));
    m_helpButton->setText(kHelp.in(language));
}

void DatumWindow::applyColours() {
    const QColor back = toQColor(m_inputs.colours[ColourEntry::WindowBackground]);
    const QColor text = toQColor(m_inputs.colours[ColourEntry::Text]);
    paintControl(this, back, text);
    setAutoFillBackground(true);
    for (QWidget* frame : {m_choiceFrame, m_progressFrame, m_buttonFrame}) {
        paintControl(frame, back, text);
    }
    paintCommand(m_confirmButton, back, text, m_inputs.night);
    paintCommand(m_helpButton, back, text, m_inputs.night);
}

void DatumWindow::loadFromState() {
    // OK stays disabled until finishEstimation receives a successful outcome.
    m_confirmButton->setEnabled(false);
}

void DatumWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Showing the dialog again restarts nothing: the preselection and the timer happen once per
    // window.
    if (m_activated) {
        return;
    }
    // The first activation: the option of the method, then the estimation 100 ms later.
    m_activated = true;
    // The Simplified method preselects LAT; any other method preselects keeping the current Z0.
    QRadioButton* preselected =
        m_inputs.method == PredictionMethod::Simplified ? m_lowestOption : m_keepOption;
    preselected->setChecked(true);
    preselected->setFocus();
    m_startTimer->start();
}

void DatumWindow::startEstimation() {
    // Stopping the timer means a direct call made before it fires is not followed by a second
    // tick, and m_started makes any later call return.
    m_startTimer->stop();
    if (m_started) {
        return;
    }
    m_started = true;
    setCursor(Qt::BusyCursor);
    // The worker lambda captures this copy by value, together with the current time read from the
    // computer clock as a Julian day.
    DatumSearchInputs search;
    search.constituents = m_inputs.constituents;
    search.constituentZone = m_inputs.constituentZone;
    search.method = m_inputs.method;
    search.nowJulianDay = readComputerClock(m_services.clock).NowJulianDay;
    m_progressTimer->start();
    m_worker = std::thread([this, search] {
        // The callback only stores the days done, while the 50 ms timer on the window's thread
        // does the repainting; EstimateDatumLevels receives the address of m_cancel, which
        // stopWorker sets.
        Outcome<DatumSearch> outcome = EstimateDatumLevels(
            search, [this](int days) { m_daysDone.store(days, std::memory_order_relaxed); },
            &m_cancel);
        // Handed to the window's thread; dropped with the window if it is gone by then.
        QMetaObject::invokeMethod(
            this, [this, outcome = std::move(outcome)]() mutable { finishEstimation(outcome); },
            Qt::QueuedConnection);
    });
}

double DatumWindow::progress() const {
    // A relaxed load is enough here: the value only sizes the bar, and it is read again on the
    // next tick.
    return static_cast<double>(m_daysDone.load(std::memory_order_relaxed)) / kDatumSearchDays;
}

void DatumWindow::showProgress() {
    m_progressPicture->update();
}

void DatumWindow::finishEstimation(Outcome<DatumSearch> outcome) {
    // The worker has already posted this call and only has to return, so the join ends it before
    // its result is used; after reject the thread is already joined and joinable() is false.
    if (m_worker.joinable()) {
        m_worker.join();
    }
    if (m_closed) {
        return; // closed while estimating: the partial values are not offered
    }
    m_progressTimer->stop();
    m_finished = true;
    unsetCursor();
    m_progressPicture->update();
    const Language language = m_inputs.language;
    // The outcome is kept even when refused, so result() reports it and confirm can tell the two
    // cases apart.
    m_result = outcome;
    // A refused outcome's detail() is either "ConstituentZone" (unset zone) or the out-of-range
    // value named in the message; OK stays disabled.
    if (!outcome) {
        // Refused inputs: nothing to offer; the window can only be closed.
        const QString text =
            outcome.detail() == "ConstituentZone"
                ? kZoneUnset.in(language)
                : kValuesRefused.in(language).arg(QString::fromStdString(outcome.detail()));
        m_statusLabel->setText(kHelpHint.in(language));
        MessageRequest request;
        request.text = text;
        request.icon = MessageIcon::Exclamation;
        request.helpTopic = kDatumHelpTopic;
        m_services.messages.show(request);
        return;
    }
    const DatumSearch& found = *outcome;
    m_confirmButton->setEnabled(true);
    // The time of the lowest tide is shown only when the search ran (searched), and it is written
    // in the constituents' own zone.
    if (found.searched) {
        const DateTimeTexts when =
            FormatDateTimeText(found.LowestTideTime, m_inputs.constituentZone, language);
        m_lowestTimeLabel->setText(QStringLiteral(" (") +
                                   QString::fromStdString(when.dateTimeText) + QStringLiteral(")"));
    }
    // These texts follow the kKeep, kLowest and kMean labels, so each option now ends with its
    // value and unit.
    const DatumTexts texts = datumTexts(m_inputs.constituents.z0, found.LowestTideHeight,
                                        found.MeanLowestLowWater, m_inputs.unit, language);
    m_statusLabel->setText(kHelpHint.in(language));
    m_keepOption->setText(kKeep.in(language) + texts.current);
    m_lowestOption->setText(kLowest.in(language) + texts.lowest);
    m_meanLowestOption->setText(kMean.in(language) + texts.meanLowest);
}

void DatumWindow::confirm() {
    // There is nothing to confirm before a result or after a refused one.
    if (!m_result || !*m_result) {
        return;
    }
    const DatumSearch& found = **m_result;
    float z0 = m_inputs.constituents.z0;
    if (m_lowestOption->isChecked()) {
        // The levels are in metres, and Z0 is stored in cm whatever the display unit: a LAT of
        // -1.25 m gives a Z0 of 125.
        z0 = static_cast<float>(-static_cast<double>(found.LowestTideHeight) * 100.0);
    } else if (m_meanLowestOption->isChecked()) {
        z0 = static_cast<float>(-found.MeanLowestLowWater * 100.0);
    }
    // A LAT of exactly 0 m gives -0.0f, which + 0.0f turns into 0.0f.
    m_chosenZ0 = z0 + 0.0f; // no negative zero
    accept();
}

void DatumWindow::reject() {
    // m_closed is set first so that finishEstimation ignores a result already queued; the worker
    // is then cancelled and joined before the dialog closes.
    m_closed = true;
    stopWorker();
    QDialog::reject();
}

void DatumWindow::stopWorker() {
    // Calling this again does no harm: after the first join, joinable() is false, so the
    // destructor running after reject only sets the flag again.
    m_cancel = true;
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

// The window lives on the stack for the whole modal run; a window closed without OK has no
// chosenZ0, so the Z0 of the inputs comes back unchanged.
float RunDatumEstimation(const DatumWindowInputs& inputs, const WindowServices& services,
                         QWidget* parent) {
    DatumWindow window(inputs, services, parent);
    services.run(window);
    return window.chosenZ0().value_or(inputs.constituents.z0);
}

} // namespace zephrune
