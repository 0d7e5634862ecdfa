#include "platform/printer_backend.h"

#include "files/end_gate.h"

#include <QPainter>

namespace zephrune {

namespace {
namespace printer_backend {

// A printer's job that sends nothing once the program's end has begun.
class GatedJob : public PrintJob {
public:
    explicit GatedJob(std::unique_ptr<PrintJob> job) : m_job(std::move(job)) {}

    QPainter& painter() override { return m_job->painter(); }
    QRectF paperTwips() const override { return m_job->paperTwips(); }
    QRectF printableTwips() const override { return m_job->printableTwips(); }
    bool newPage() override { return m_job->newPage(); }
    int sheetCount() const override { return m_job->sheetCount(); }
    bool prepareToSend() override { return true; }
    bool end() override {
        if (endRefusesSteps()) {
            m_job->abort();
            return true;
        }
        const bool ready = m_job->prepareToSend();
        // Read again right before the handing over: the end may have been asked while the
        // document was made (a signal's handler marks it from any instant).
        if (endRefusesSteps()) {
            m_job->abort();
            return true;
        }
        if (!ready) {
            m_job->abort();
            return false;
        }
        return m_job->end();
    }
    void abort() override { m_job->abort(); }
    PrintRefusal endRefusal() const override { return m_job->endRefusal(); }
    QString endReason() const override { return m_job->endReason(); }
    std::optional<PrintFolderFault> folderFault() const override { return m_job->folderFault(); }

private:
    std::unique_ptr<PrintJob> m_job;
};

} // namespace printer_backend
} // namespace

PrintJobStart PrinterBackend::beginJob(const PrintJobSettings& settings) {
    PrintJobStart start = openJob(settings);
    if (start.job != nullptr) {
        start.job = std::make_unique<printer_backend::GatedJob>(std::move(start.job));
    }
    return start;
}

} // namespace zephrune
