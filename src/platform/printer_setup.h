#pragma once

#include <QPageSize>
#include <QString>
#include <QStringList>

#include <optional>

// The system's printers as the print set-up sees them: the list of printers by name, the printer
// the program prints on, and whether that printer takes a paper size and a print quality. The
// program uses `QtPrinterSetup` (Qt PrintSupport: the printers CUPS lists); tests use
// `ScriptedPrinterSetup`, whose printers and refusals they choose. Printing itself (jobs and
// pages) is the printer backend's; it prints on the printer and paper the settings name.
namespace zephrune {

class PrinterBackend;

// The Qt page size of a paper-size code of the paper table (data/print_settings.h): a standard
// size where Qt has one of the same sheet, else a custom size of the row's own centimetres.
// Nothing for a code without a row.
std::optional<QPageSize> pageSizeOfPaperCode(int code);

// The paper code of a Qt page size: the first row whose sheet is the same within half a
// millimetre either way round; 0 when none is.
int paperCodeOfPageSize(const QPageSize& size);

class PrinterSetupService {
public:
    virtual ~PrinterSetupService() = default;

    // The system's printers, each by its name, in the system's own order.
    virtual QStringList printerNames() const = 0;
    // Makes the printer named `name` the one the program prints on; false (nothing changes) when
    // no printer has that name.
    virtual bool selectPrinter(const QString& name) = 0;
    // The printer the program prints on; empty while none was selected.
    virtual QString currentPrinter() const = 0;
    // The current printer's own paper size as a paper code (0 when it is none of the table's, or
    // no printer is current).
    virtual int printerPaperCode() const = 0;
    // The current printer's own resolution in dots per inch; 0 when unknown.
    virtual int printerResolution() const = 0;
    // Sets the paper of the current printer; false when no printer is current, the code has no
    // page size, or the printer does not take that size.
    virtual bool setPaperSize(int code) = 0;
    // Sets the print quality (-4 high .. -1 draft) of the current printer; false when no printer
    // is current, the code is none of the table's, or the printer refuses it.
    virtual bool setQuality(int code) = 0;
    // Sets portrait printing; false when no printer is current.
    virtual bool setPortrait() = 0;
};

// The real printers, listed by QPrinterInfo.
class QtPrinterSetup : public PrinterSetupService {
public:
    QStringList printerNames() const override;
    bool selectPrinter(const QString& name) override;
    QString currentPrinter() const override { return m_current; }
    int printerPaperCode() const override;
    int printerResolution() const override;
    bool setPaperSize(int code) override;
    bool setQuality(int code) override;
    bool setPortrait() override;

private:
    QString m_current;
};

// The printers of a printer backend (the PDF files of a folder, for instance), which takes every
// paper size and quality of the tables; its jobs say when the printer refuses one.
class BackendPrinterSetup : public PrinterSetupService {
public:
    explicit BackendPrinterSetup(const PrinterBackend& backend) : m_backend(backend) {}

    QStringList printerNames() const override;
    bool selectPrinter(const QString& name) override;
    QString currentPrinter() const override { return m_current; }
    int printerPaperCode() const override { return 0; }
    int printerResolution() const override { return 0; }
    bool setPaperSize(int code) override;
    bool setQuality(int code) override;
    bool setPortrait() override { return !m_current.isEmpty(); }

private:
    const PrinterBackend& m_backend;
    QString m_current;
};

// The tests' printers: `printers` in list order, each taking every paper size and quality unless
// it is refused below. Records what was set.
class ScriptedPrinterSetup : public PrinterSetupService {
public:
    QStringList printers;
    int ownPaperCode = 9;    // what printerPaperCode gives for any printer
    int ownResolution = 600; // what printerResolution gives for any printer
    QList<int> refusedPaperCodes;
    QList<int> refusedQualities;
    bool refuseSelection = false; // selectPrinter fails even for a listed printer

    // What was set, in order: "printer NAME", "paper CODE", "quality CODE", "portrait".
    QStringList calls;
    int paperCode = 0;
    int quality = 0;

    QStringList printerNames() const override { return printers; }
    bool selectPrinter(const QString& name) override;
    QString currentPrinter() const override { return m_current; }
    int printerPaperCode() const override { return m_current.isEmpty() ? 0 : ownPaperCode; }
    int printerResolution() const override { return m_current.isEmpty() ? 0 : ownResolution; }
    bool setPaperSize(int code) override;
    bool setQuality(int code) override;
    bool setPortrait() override;

private:
    QString m_current;
};

} // namespace zephrune
