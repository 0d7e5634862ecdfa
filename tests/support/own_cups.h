#pragma once

// A CUPS scheduler of the test's own (cupsd), on a socket in a folder of its own, with one queue
// whose backend writes each job whole into a file of the folder `folder()` ("page-JOB.pdf", JOB the
// scheduler's job number); `why()` tells why it could not start (no CUPS, not root: the scheduler
// runs its backends as root only). The queue can be told to reject jobs, to accept them again, to
// stop and to start, as `cupsreject`, `cupsaccept`, `cupsdisable` and `cupsenable` do; its log of
// requests (`requests()`) names each one with its operation and its time to the microsecond.
// Its printer may also stop at each job it takes from the scheduler's job number `stopFrom` on, as
// a printer out of paper or jammed makes its queue stop with the job kept unprinted
// (`Queue::StopsAtAJob`), or print on both sides, as a printer whose description offers the
// two-sided choices (`Queue::TwoSided`).
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <string>

#include <unistd.h>

namespace zephrune::testing {

class OwnCups {
public:
    enum class Queue { Prints, StopsAtAJob, TwoSided };

    explicit OwnCups(int waitMs = 60000, Queue kind = Queue::Prints, int stopFrom = 1)
        : m_waitMs(waitMs) {
        const QString cupsd = tool(QStringLiteral("cupsd"));
        if (cupsd.isEmpty() || tool(QStringLiteral("lpadmin")).isEmpty()) {
            m_why = "no CUPS here (cupsd, lpadmin)";
            return;
        }
        if (::geteuid() != 0) {
            m_why = "a CUPS scheduler of the test's own runs its backend as root only";
            return;
        }
        const QString top = m_top.path();
        for (const char* sub : {"conf", "spool", "tmp", "cache", "state", "log", "out", "bin"}) {
            QDir(top).mkpath(QLatin1String(sub));
        }
        QDir(top).mkpath(QStringLiteral("bin/backend"));
        // The scheduler starts its helpers from its own folder of programs.
        QFile::link(QStringLiteral("/usr/lib/cups/daemon"), top + QStringLiteral("/bin/daemon"));
        const auto write = [&top](const QString& name, const QByteArray& bytes) {
            QFile file(top + QLatin1Char('/') + name);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        const QByteArray at = QFile::encodeName(top);
        const bool written =
            write(QStringLiteral("conf/cupsd.conf"),
                  "Listen " + at +
                      "/cups.sock\n"
                      "LogLevel warn\n"
                      "LogTimeFormat usecs\n"
                      "AccessLogLevel all\n"
                      "DefaultAuthType None\n"
                      "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                      "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                      "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                      "</Policy>\n") &&
            write(QStringLiteral("conf/cups-files.conf"),
                  "ServerRoot " + at + "/conf\nRequestRoot " + at + "/spool\nTempDir " + at +
                      "/tmp\nCacheDir " + at + "/cache\nStateDir " + at + "/state\nErrorLog " + at +
                      "/log/error_log\nAccessLog " + at + "/log/access_log\nPageLog " + at +
                      "/log/page_log\nServerBin " + at + "/bin\nSandboxing Relaxed\n") &&
            // The job, whole, under a name of its own, then renamed: the test sees it whole. A
            // printer that stops at a job prints nothing of it and tells the scheduler to stop the
            // queue and keep the job (4, CUPS_BACKEND_STOP).
            write(
                QStringLiteral("bin/backend/jobfile"),
                QByteArray("#!/bin/sh\n"
                           "if [ $# -eq 0 ]; then echo 'file jobfile \"Unknown\" \"A file\"'; exit "
                           "0; fi\n") +
                    (kind == Queue::StopsAtAJob
                         ? "if [ \"$1\" -ge " + QByteArray::number(stopFrom) +
                               " ]; then echo 'STATE: +media-jam-error' >&2; "
                               "echo 'ERROR: Paper jam' >&2; exit 4; fi\n"
                         : QByteArray()) +
                    "out=${DEVICE_URI#jobfile:}-$1\n"
                    "if [ $# -ge 6 ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\";"
                    " fi && mv \"$out.part\" \"$out.pdf\"\n") &&
            // A printer description offering both sides, each job passed whole to the backend.
            write(QStringLiteral("conf/two-sided.ppd"), kTwoSidedDescription);
        if (!written || !QFile::setPermissions(top + QStringLiteral("/bin/backend/jobfile"),
                                               QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner)) {
            m_why = "the scheduler's files could not be written";
            return;
        }
        m_scheduler.setProcessChannelMode(QProcess::MergedChannels);
        m_scheduler.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"),
                                  top + QStringLiteral("/conf/cupsd.conf"), QStringLiteral("-s"),
                                  top + QStringLiteral("/conf/cups-files.conf")});
        m_server = at + "/cups.sock";
        if (!QTest::qWaitFor(
                [&] {
                    return QFileInfo::exists(QFile::decodeName(m_server)) ||
                           m_scheduler.state() == QProcess::NotRunning;
                },
                m_waitMs) ||
            m_scheduler.state() == QProcess::NotRunning) {
            m_why = "cupsd did not start: " + m_scheduler.readAll().toStdString();
            return;
        }
        QStringList model = {QStringLiteral("-m"), QStringLiteral("raw")};
        if (kind == Queue::TwoSided) {
            model = {QStringLiteral("-P"), top + QStringLiteral("/conf/two-sided.ppd")};
        }
        const QString made = administer(
            QStringLiteral("lpadmin"),
            QStringList{QStringLiteral("-p"), queue(), QStringLiteral("-E"), QStringLiteral("-v"),
                        QStringLiteral("jobfile:") + top + QStringLiteral("/out/page")} +
                model);
        if (!made.isNull()) {
            m_why = "the queue could not be made: " + made.toStdString();
        }
    }
    ~OwnCups() {
        if (m_scheduler.state() != QProcess::NotRunning) {
            m_scheduler.terminate();
            if (!m_scheduler.waitForFinished(m_waitMs)) {
                m_scheduler.kill();
                m_scheduler.waitForFinished(m_waitMs);
            }
        }
    }
    OwnCups(const OwnCups&) = delete;
    OwnCups& operator=(const OwnCups&) = delete;

    const std::string& why() const { return m_why; }
    static QString queue() { return QStringLiteral("ZephruneTest"); }
    // The scheduler's socket, for CUPS_SERVER.
    const QByteArray& server() const { return m_server; }
    // Where the jobs printed land.
    QString folder() const { return m_top.filePath(QStringLiteral("out")); }
    // The jobs printed so far, whole, in the order the scheduler numbered them.
    QStringList printed() const {
        QStringList names =
            QDir(folder()).entryList({QStringLiteral("page-*.pdf")}, QDir::Files, QDir::NoSort);
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return a.section(QLatin1Char('-'), 1).section(QLatin1Char('.'), 0, 0).toInt() <
                   b.section(QLatin1Char('-'), 1).section(QLatin1Char('.'), 0, 0).toInt();
        });
        return names;
    }

    // The queue refuses new jobs (`cupsreject`), or takes them again (`cupsaccept`); it stops
    // printing, its jobs held (`cupsdisable`), or starts again (`cupsenable`). True once done.
    bool reject() { return administer(QStringLiteral("cupsreject"), {queue()}).isNull(); }
    bool accept() { return administer(QStringLiteral("cupsaccept"), {queue()}).isNull(); }
    bool disable() { return administer(QStringLiteral("cupsdisable"), {queue()}).isNull(); }
    // The same with the reason the administrator gives (`-r`), which the queue then shows.
    bool rejectSaying(const QString& reason) {
        return administer(QStringLiteral("cupsreject"), {QStringLiteral("-r"), reason, queue()})
            .isNull();
    }
    bool disableSaying(const QString& reason) {
        return administer(QStringLiteral("cupsdisable"), {QStringLiteral("-r"), reason, queue()})
            .isNull();
    }
    bool enable() { return administer(QStringLiteral("cupsenable"), {queue()}).isNull(); }
    // Cancels every job of the queue (`cancel -a`). True once done.
    bool cancelAll() {
        return administer(QStringLiteral("cancel"), {QStringLiteral("-a"), queue()}).isNull();
    }
    // The jobs the scheduler holds that have not printed (`lpstat -o`), one line each.
    QStringList waiting() {
        QProcess lpstat;
        lpstat.setProcessEnvironment(environment());
        lpstat.start(tool(QStringLiteral("lpstat")), {QStringLiteral("-o"), queue()});
        lpstat.waitForFinished(m_waitMs);
        return QString::fromLocal8Bit(lpstat.readAllStandardOutput())
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The scheduler's log of requests so far, one line each, such as
    // `localhost - - [16/Dec/2026:14:10:10.123456 +0000] "POST /printers/ZephruneTest HTTP/1.1"
    // 200 371 Create-Job successful-ok`.
    QStringList requests() const {
        QFile log(m_top.filePath(QStringLiteral("log/access_log")));
        if (!log.open(QIODevice::ReadOnly)) {
            return {};
        }
        return QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    // A printer description of the least a scheduler takes, with A4 and Letter and the two-sided
    // choices, whose jobs go to the backend as they come (no filter).
    static constexpr const char* kTwoSidedDescription =
        "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
        "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"ZTWO.PPD\"\n"
        "*Manufacturer: \"Test\"\n*Product: \"(Two-sided test printer)\"\n"
        "*ModelName: \"Two-sided test printer\"\n*ShortNickName: \"Two-sided test printer\"\n"
        "*NickName: \"Two-sided test printer\"\n*PSVersion: \"(3010.000) 0\"\n"
        "*LanguageLevel: \"3\"\n*ColorDevice: False\n*DefaultColorSpace: Gray\n"
        "*FileSystem: False\n*Throughput: \"1\"\n*LandscapeOrientation: Plus90\n"
        "*TTRasterizer: Type42\n*cupsFilter: \"application/pdf 0 -\"\n"
        "*OpenUI *PageSize/Media Size: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n"
        "*DefaultPageSize: A4\n"
        "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
        "*PageSize Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
        "*CloseUI: *PageSize\n"
        "*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n"
        "*DefaultPageRegion: A4\n"
        "*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n"
        "*PageRegion Letter/US Letter: \"<</PageSize[612 792]>>setpagedevice\"\n"
        "*CloseUI: *PageRegion\n"
        "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"18 18 577 824\"\n"
        "*ImageableArea Letter/US Letter: \"18 18 594 774\"\n"
        "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n"
        "*PaperDimension Letter/US Letter: \"612 792\"\n"
        "*OpenUI *Duplex/2-Sided Printing: PickOne\n*OrderDependency: 10 AnySetup *Duplex\n"
        "*DefaultDuplex: None\n*Duplex None/Off: \"<</Duplex false>>setpagedevice\"\n"
        "*Duplex DuplexNoTumble/Long Edge: \"<</Duplex true/Tumble false>>setpagedevice\"\n"
        "*Duplex DuplexTumble/Short Edge: \"<</Duplex true/Tumble true>>setpagedevice\"\n"
        "*CloseUI: *Duplex\n*DefaultFont: Courier\n"
        "*Font Courier: Standard \"(002.004S)\" Standard ROM\n";

    static QString tool(const QString& name) {
        return QStandardPaths::findExecutable(
            name, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    }
    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CUPS_SERVER"), QFile::decodeName(m_server));
        return environment;
    }
    // Runs one of the scheduler's commands on it: a null text once done, else what it said.
    QString administer(const QString& name, const QStringList& arguments) {
        QProcess command;
        command.setProcessEnvironment(environment());
        command.setProcessChannelMode(QProcess::MergedChannels);
        command.start(tool(name), arguments);
        if (!command.waitForFinished(m_waitMs) || command.exitStatus() != QProcess::NormalExit ||
            command.exitCode() != 0) {
            return name + QStringLiteral(": ") + QString::fromLocal8Bit(command.readAll());
        }
        return {};
    }

    int m_waitMs;
    QTemporaryDir m_top;
    QProcess m_scheduler;
    QByteArray m_server;
    std::string m_why;
};

} // namespace zephrune::testing
