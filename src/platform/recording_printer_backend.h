#pragma once

#include "platform/printer_backend.h"

#include <QMarginsF>
#include <QPointF>

#include <set>
#include <vector>

namespace zephrune {

// A text drawn on a recorded sheet, at its baseline start in device pixels.
struct RecordedText {
    QString text;
    QPointF position;
};

// What one sheet of a recorded job received.
struct RecordedSheet {
    std::vector<RecordedText> texts;
    int lines = 0;  // straight lines drawn
    int images = 0; // pictures and pixmaps painted
    // The bounding box, in device pixels, of everything drawn (empty when nothing was).
    QRectF drawnBounds;
};

// One job as the recording printer saw it.
struct RecordedJob {
    PrintJobSettings settings;
    QString printerName; // the printer it went to (the default when the settings named none)
    std::vector<RecordedSheet> sheets;
    bool sent = false;    // ended and sent
    bool aborted = false; // discarded
};

// Test double of the printers: records every job, its settings, its sheets and what was drawn on
// them (texts, lines, pictures), and refuses what a test tells it to. Drawing goes through a
// paint device of the job's resolution (96 dots per inch when the job keeps the printer's own).
class RecordingPrinterBackend : public PrinterBackend {
public:
    RecordingPrinterBackend();

    void setPrinters(QStringList names, QString defaultName);
    // The margins, in twips, the printer cannot mark (none by default).
    void setUnprintableMargins(const QMarginsF& twips) { m_unprintable = twips; }
    // Job n (from 1, counting every `beginJob` call) meets `refusal`; `NewPage` refuses in the
    // job, `CannotEnd`, `NotAccepting` and `Stopped` at its end, the others at its beginning. A
    // refusal at 0 meets every job.
    void refuse(PrintRefusal refusal, int jobNumber = 0);
    // The queue's words a refused job's end gives (`PrintJob::endReason`); none by default.
    void setRefusalReason(QString reason) { m_reason = std::move(reason); }
    // Once `sentCount` jobs have been sent, every look at the queue gives `look`; before, and by
    // default, a look finds nothing to tell.
    void setQueueLookAfter(int sentCount, QueueLook look) {
        m_lookAfter = sentCount;
        m_look = std::move(look);
    }
    QueueLook lookAtQueue(const QString& printerName) override;
    // The number of looks at the queue so far.
    int queueLooks() const { return m_looks; }

    QStringList printerNames() const override { return m_printers; }
    QString defaultPrinterName() const override { return m_defaultPrinter; }

    // Every job begun (refused ones are not kept), in order.
    const std::vector<RecordedJob>& jobs() const { return m_jobs; }
    // The jobs that were sent, in order.
    std::vector<const RecordedJob*> sentJobs() const;
    // Every setting call in order, as "printer NAME", "orientation portrait|landscape",
    // "resolution N", "paper NAME", "copies N"; refused calls end with " refused".
    const QStringList& settingCalls() const { return m_calls; }
    int beginCount() const { return m_begun; }

protected:
    PrintJobStart openJob(const PrintJobSettings& settings) override;

private:
    bool refuses(PrintRefusal refusal, int jobNumber) const;

    friend class RecordingPrintJob;
    QStringList m_printers;
    QString m_defaultPrinter;
    QMarginsF m_unprintable;
    std::set<std::pair<int, PrintRefusal>> m_refusals;
    std::vector<RecordedJob> m_jobs;
    QStringList m_calls;
    int m_begun = 0;
    QString m_reason;
    int m_lookAfter = -1; // none
    QueueLook m_look;
    int m_looks = 0;
};

} // namespace zephrune
