/*
 * Implements the recording test printer. `openJob` checks each job setting against the refusals a
 * test registered, logs each check in the setting-call list, then keeps a `RecordedJob` and
 * returns a `RecordingPrintJob` whose painter draws on a `RecordingPaintDevice`. The device's
 * engine finds the current sheet through a callback that returns the last sheet of the job's
 * record, so `newPage`, by appending a sheet, sends later drawing there. Jobs reach their record
 * by index into the backend's vector, which stays valid when later pushes reallocate it where a
 * reference would not. `end` and `abort` mark the record sent or aborted.
 */
#include "platform/recording_printer_backend.h"

#include <QImage>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QTextItem>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace zephrune {

namespace {

// Dots per inch used when the job settings leave the resolution at 0 or below, meaning the
// printer's own.
constexpr int kRecordingDefaultResolution = 96;
// A twip is a twentieth of a point, so 1440 per inch; paper sizes are kept in twips and converted
// to pixels or millimetres from there.
constexpr double kTwipsPerInch = 1440.0;
constexpr double kMillimetresPerInch = 25.4;

// Spells the orientation for the setting-call log; any value other than Landscape reads as
// portrait.
QString orientationName(QPageLayout::Orientation orientation) {
    return orientation == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                 : QStringLiteral("portrait");
}

} // namespace

// The paint device of a recorded job, named outside the file-local namespace since the job
// class the backend befriends holds one.
namespace recording_printer {

// Records what a painter draws, in device pixels, on the sheet `sheet()` gives.
class RecordingPaintEngine : public QPaintEngine {
public:
    // The sheet callback is called on every drawing call rather than once, so each primitive lands
    // on whatever sheet is current at that moment.
    explicit RecordingPaintEngine(std::function<RecordedSheet&()> sheet)
        : QPaintEngine(QPaintEngine::AllFeatures), m_sheet(std::move(sheet)) {}

    // Drawing only updates counters on the sheet, so there is nothing to set up or flush and begin
    // and end always succeed.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // Keeps only the painter's transform, since pen, brush and font changes do not affect what is
    // recorded; mapping each primitive by it turns painter coordinates into device pixels.
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & QPaintEngine::DirtyTransform) {
            m_transform = state.transform();
        }
    }

    // Records the text at its mapped baseline start, then widens the bounds by the box from ascent
    // above the baseline to descent below it. For example, at (10, 50) with ascent 12, descent 3
    // and width 40 under the identity transform, the box is (10, 38, 40, 15).
    void drawTextItem(const QPointF& p, const QTextItem& textItem) override {
        const QPointF at = m_transform.map(p);
        m_sheet().texts.push_back({textItem.text(), at});
        const double width = textItem.width();
        const double ascent = textItem.ascent();
        extend(
            m_transform.mapRect(QRectF(p.x(), p.y() - ascent, width, ascent + textItem.descent())));
    }
    // Each line counts once and adds the box of its end points; `normalized` keeps that box valid
    // when p2 lies left of or above p1.
    void drawLines(const QLineF* lines, int lineCount) override {
        for (int i = 0; i < lineCount; ++i) {
            ++m_sheet().lines;
            const QLineF line = m_transform.map(lines[i]);
            extend(QRectF(line.p1(), line.p2()).normalized());
        }
    }
    // Integer lines are widened to QLineF and go one by one through the floating overload, so they
    // are counted the same way.
    void drawLines(const QLine* lines, int lineCount) override {
        for (int i = 0; i < lineCount; ++i) {
            const QLineF line(lines[i]);
            drawLines(&line, 1);
        }
    }
    // Rectangles, ellipses, paths and polygons only widen the bounds; no counter records them.
    void drawRects(const QRectF* rects, int rectCount) override {
        for (int i = 0; i < rectCount; ++i) {
            extend(m_transform.mapRect(rects[i]));
        }
    }
    void drawRects(const QRect* rects, int rectCount) override {
        for (int i = 0; i < rectCount; ++i) {
            extend(m_transform.mapRect(QRectF(rects[i])));
        }
    }
    void drawEllipse(const QRectF& rect) override { extend(m_transform.mapRect(rect)); }
    // The path is mapped before its box is taken, which gives a tighter box under rotation than
    // mapping the path's unrotated box would.
    void drawPath(const QPainterPath& path) override {
        extend(m_transform.map(path).boundingRect());
    }
    // The draw mode is ignored, because only the bounding box of the mapped points matters.
    void drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode) override {
        extend(
            m_transform.map(QPolygonF(QList<QPointF>(points, points + pointCount))).boundingRect());
    }
    void drawPolygon(const QPoint* points, int pointCount, PolygonDrawMode mode) override {
        QList<QPointF> converted;
        converted.reserve(pointCount);
        for (int i = 0; i < pointCount; ++i) {
            converted.append(QPointF(points[i]));
        }
        drawPolygon(converted.constData(), pointCount, mode);
    }
    // Pixmaps, images and tiled pixmaps each count as one picture and widen the bounds by their
    // target rectangle; the source rectangle and pixel content are ignored. A tiled fill counts
    // once however many tiles it paints.
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override {
        ++m_sheet().images;
        extend(m_transform.mapRect(r));
    }
    void drawImage(const QRectF& r, const QImage&, const QRectF&,
                   Qt::ImageConversionFlags) override {
        ++m_sheet().images;
        extend(m_transform.mapRect(r));
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap&, const QPointF&) override {
        ++m_sheet().images;
        extend(m_transform.mapRect(r));
    }

private:
    // Starts the bounds with the first box and unites later boxes into it, so `drawnBounds` stays
    // empty on a sheet where nothing was drawn.
    void extend(const QRectF& r) {
        RecordedSheet& sheet = m_sheet();
        sheet.drawnBounds = sheet.drawnBounds.isNull() ? r : sheet.drawnBounds.united(r);
    }

    std::function<RecordedSheet&()> m_sheet;
    // The last transform the painter reported; it is the identity until the first DirtyTransform
    // update.
    QTransform m_transform;
};

// A sheet of paper at `dpi` dots per inch whose painter records into the current sheet.
class RecordingPaintDevice : public QPaintDevice {
public:
    // `paperTwips` is the sheet size in twips; `metric` turns it into device pixels with `dpi`.
    RecordingPaintDevice(QSizeF paperTwips, int dpi, std::function<RecordedSheet&()> sheet)
        : m_paperTwips(paperTwips), m_dpi(dpi), m_engine(std::move(sheet)) {}
    ~RecordingPaintDevice() override = default;

    // Qt asks for the engine through a const method, hence the const_cast; the one engine lives
    // exactly as long as the device.
    QPaintEngine* paintEngine() const override {
        return const_cast<RecordingPaintEngine*>(&m_engine);
    }

protected:
    // Pixels are twips × dpi / 1440 and millimetres are twips / 1440 × 25.4. For example, an A4
    // width of 210 mm is 11 905.5 twips, which at 96 dpi is 793.7, rounded to 794 pixels.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return static_cast<int>(std::lround(m_paperTwips.width() * m_dpi / kTwipsPerInch));
        case PdmHeight:
            return static_cast<int>(std::lround(m_paperTwips.height() * m_dpi / kTwipsPerInch));
        case PdmWidthMM:
            return static_cast<int>(
                std::lround(m_paperTwips.width() / kTwipsPerInch * kMillimetresPerInch));
        case PdmHeightMM:
            return static_cast<int>(
                std::lround(m_paperTwips.height() / kTwipsPerInch * kMillimetresPerInch));
        // Reports a true-colour device: effectively unlimited colours at 32 bits per pixel.
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDepth:
            return 32;
        // Logical and physical resolution are the same, so fonts are sized in the job's own dots
        // per inch.
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        // No high-density scaling: one device pixel per painter unit.
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        // Any other metric is reported as 0.
        default:
            return 0;
        }
    }

private:
    QSizeF m_paperTwips;
    int m_dpi;
    RecordingPaintEngine m_engine;
};

} // namespace recording_printer

// One open job of the recording backend. It reaches its `RecordedJob` through `m_index`, keeps
// `m_jobNumber` to look up refusals, and paints through its own device and painter.
class RecordingPrintJob : public PrintJob {
public:
    // The device's callback returns the last sheet of this job's record. The constructor only
    // prepares the job, and `start` must be called to begin the painter.
    RecordingPrintJob(RecordingPrinterBackend& backend, std::size_t index, int jobNumber,
                      QRectF paper, int dpi)
        : m_backend(backend), m_index(index), m_jobNumber(jobNumber), m_paper(paper),
          m_device(paper.size(), dpi,
                   [this]() -> RecordedSheet& { return record().sheets.back(); }) {
        // Every job starts with one sheet, added before the painter begins, so drawing always has
        // a sheet to go to.
        record().sheets.emplace_back();
    }
    // A job destroyed while still open is aborted: its painter is ended and its record marked
    // aborted rather than sent.
    ~RecordingPrintJob() override {
        if (m_open) {
            abort();
        }
    }

    // Begins the painter on the recording device; `openJob` drops the record when this fails.
    bool start() {
        m_open = m_painter.begin(&m_device);
        return m_open;
    }

    QPainter& painter() override { return m_painter; }
    QRectF paperTwips() const override { return m_paper; }
    // The paper less the backend's unprintable margins; with the default empty margins it equals
    // the paper.
    QRectF printableTwips() const override {
        return m_paper.marginsRemoved(m_backend.m_unprintable);
    }
    // Refused when the job is not open, or when the test set a NewPage refusal for this job or for
    // every job. On success, later drawing goes to the new sheet.
    bool newPage() override {
        if (!m_open || m_backend.refuses(PrintRefusal::NewPage, m_jobNumber)) {
            return false;
        }
        record().sheets.emplace_back();
        return true;
    }
    int sheetCount() const override {
        return static_cast<int>(m_backend.m_jobs[m_index].sheets.size());
    }
    // Ends the painter first, then checks the end refusals in a fixed order; the first one found
    // is kept for `endRefusal` and marks the record aborted. For example, with NotAccepting and
    // Stopped both set, `endRefusal` gives NotAccepting. Without a refusal the record is marked
    // sent, which `sentJobs` and the queue look count.
    bool end() override {
        if (!m_open) {
            return false;
        }
        m_open = false;
        m_painter.end();
        for (const PrintRefusal refusal :
             {PrintRefusal::CannotEnd, PrintRefusal::NotAccepting, PrintRefusal::Stopped}) {
            if (m_backend.refuses(refusal, m_jobNumber)) {
                m_refusal = refusal;
                record().aborted = true;
                return false;
            }
        }
        record().sent = true;
        return true;
    }
    // Meaningful only after `end` returned false; before that it holds CannotEnd.
    PrintRefusal endRefusal() const override { return m_refusal; }
    // The backend keeps one reason text, the same for every job.
    QString endReason() const override { return m_backend.m_reason; }
    // Does nothing on a job that was already ended or never started, so a sent record is never
    // turned aborted.
    void abort() override {
        if (!m_open) {
            return;
        }
        m_open = false;
        m_painter.end();
        record().aborted = true;
    }

private:
    // The reference is taken afresh on each call because the backend's vector may have grown since
    // the job was opened.
    RecordedJob& record() { return m_backend.m_jobs[m_index]; }

    RecordingPrinterBackend& m_backend;
    std::size_t m_index;
    int m_jobNumber;
    QRectF m_paper;
    recording_printer::RecordingPaintDevice m_device;
    QPainter m_painter;
    bool m_open = false;
    PrintRefusal m_refusal = PrintRefusal::CannotEnd;
};

// Starts with one printer that is also the default, so a job that names no printer can be opened.
RecordingPrinterBackend::RecordingPrinterBackend()
    : m_printers{QStringLiteral("Recording printer")},
      m_defaultPrinter(QStringLiteral("Recording printer")) {}

// The default name is not checked against the list, so `openJob` refuses a job that goes to a
// default not listed.
void RecordingPrinterBackend::setPrinters(QStringList names, QString defaultName) {
    m_printers = std::move(names);
    m_defaultPrinter = std::move(defaultName);
}

// Kept in a set, so registering the same refusal for the same job twice stores it once.
void RecordingPrinterBackend::refuse(PrintRefusal refusal, int jobNumber) {
    m_refusals.insert({jobNumber, refusal});
}

// Job number 0 stands for every job. For example, after `refuse(Copies)`, `refuses(Copies, 5)` is
// true.
bool RecordingPrinterBackend::refuses(PrintRefusal refusal, int jobNumber) const {
    return m_refusals.count({0, refusal}) > 0 || m_refusals.count({jobNumber, refusal}) > 0;
}

// The printer name is not used. Each call is counted, but the scripted look is given only once the
// sent jobs reach `m_lookAfter`; with the default of -1, or while fewer jobs have been sent, the
// look is empty.
QueueLook RecordingPrinterBackend::lookAtQueue(const QString& printerName) {
    (void)printerName;
    ++m_looks;
    if (m_lookAfter >= 0 && static_cast<int>(sentJobs().size()) >= m_lookAfter) {
        return m_look;
    }
    return {};
}

// The pointers go into `m_jobs` and become invalid when a later `openJob` grows the vector.
std::vector<const RecordedJob*> RecordingPrinterBackend::sentJobs() const {
    std::vector<const RecordedJob*> sent;
    for (const RecordedJob& job : m_jobs) {
        if (job.sent) {
            sent.push_back(&job);
        }
    }
    return sent;
}

PrintJobStart RecordingPrinterBackend::openJob(const PrintJobSettings& settings) {
    // Numbers every call from 1, refused ones included, so `refuse(…, n)` addresses the nth call.
    const int number = ++m_begun;
    const QString printer =
        settings.printerName.isEmpty() ? m_defaultPrinter : settings.printerName;
    // Checks one refusal and logs the setting either way, adding " refused" when it was refused.
    const auto call = [this, number](const QString& text, PrintRefusal refusal) {
        const bool refused = refuses(refusal, number);
        m_calls.append(refused ? text + QStringLiteral(" refused") : text);
        return refused;
    };
    // An empty or unlisted printer fails before anything is logged; the printer call is logged
    // only for a listed printer.
    if (printer.isEmpty() || !m_printers.contains(printer) ||
        call(QStringLiteral("printer ") + printer, PrintRefusal::NoPrinter)) {
        return {nullptr, PrintRefusal::NoPrinter};
    }
    // The checks stop at the first refusal, so later settings are neither checked nor logged.
    if (call(QStringLiteral("orientation ") + orientationName(settings.orientation),
             PrintRefusal::Orientation)) {
        return {nullptr, PrintRefusal::Orientation};
    }
    // A resolution of 0 or below keeps the printer's own and logs no resolution call.
    if (settings.resolution > 0 &&
        call(QStringLiteral("resolution %1").arg(settings.resolution), PrintRefusal::Resolution)) {
        return {nullptr, PrintRefusal::Resolution};
    }
    // The paper call is logged before validity is checked, so an invalid page size is logged
    // without " refused" yet still fails with PaperSize.
    if (call(QStringLiteral("paper ") + settings.pageSize.name(), PrintRefusal::PaperSize) ||
        !settings.pageSize.isValid()) {
        return {nullptr, PrintRefusal::PaperSize};
    }
    // As with paper, the call is logged first; fewer than one copy then fails as Copies.
    if (call(QStringLiteral("copies %1").arg(settings.copies), PrintRefusal::Copies) ||
        settings.copies < 1) {
        return {nullptr, PrintRefusal::Copies};
    }
    // CannotStart is checked without a log line.
    if (refuses(PrintRefusal::CannotStart, number)) {
        return {nullptr, PrintRefusal::CannotStart};
    }
    // Millimetres to twips is × 1440 / 25.4. For example, A4 at 210 × 297 mm gives about 11 906 ×
    // 16 838 twips; landscape swaps the two.
    QSizeF paper =
        settings.pageSize.size(QPageSize::Millimeter) * (kTwipsPerInch / kMillimetresPerInch);
    if (settings.orientation == QPageLayout::Landscape) {
        paper.transpose();
    }
    // The record is pushed before the job is built, because the job's constructor appends its
    // first sheet to it by index.
    m_jobs.push_back({settings, printer, {}, false, false});
    auto job = std::make_unique<RecordingPrintJob>(
        *this, m_jobs.size() - 1, number, QRectF(QPointF(0.0, 0.0), paper),
        settings.resolution > 0 ? settings.resolution : kRecordingDefaultResolution);
    // A painter that fails to begin leaves no record behind, as with refused jobs.
    if (!job->start()) {
        m_jobs.pop_back();
        return {nullptr, PrintRefusal::CannotStart};
    }
    return {std::move(job), PrintRefusal::None};
}

} // namespace zephrune
