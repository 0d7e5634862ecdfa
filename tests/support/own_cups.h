#pragma once

// A CUPS scheduler of the test's own (cupsd), on a socket in a folder of its own, with one queue
// whose backend writes each job whole into a file of the folder `folder()` ("page-JOB.pdf", JOB the
// scheduler's job number); `why()` tells why it could not start (no CUPS, not root: the scheduler
// runs its backends as root only). The queue can be told to reject jobs, to accept them again, to
// stop and to start, as `cupsreject`, `cupsaccept`, `cupsdisable` and `cupsenable` do; its log of
// requests (`requests()`) names each one with its operation and its time to the microsecond.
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
    explicit OwnCups(int waitMs = 60000) : m_waitMs(waitMs) {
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
            // The job, whole, under a name of its own, then renamed: the test sees it whole.
            write(QStringLiteral("bin/backend/jobfile"),
                  "#!/bin/sh\n"
                  "if [ $# -eq 0 ]; then echo 'file jobfile \"Unknown\" \"A file\"'; exit 0; fi\n"
                  "out=${DEVICE_URI#jobfile:}-$1\n"
                  "if [ $# -ge 6 ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi"
                  " && mv \"$out.part\" \"$out.pdf\"\n");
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
        const QString made =
            administer(QStringLiteral("lpadmin"),
                       {QStringLiteral("-p"), queue(), QStringLiteral("-E"), QStringLiteral("-v"),
                        QStringLiteral("jobfile:") + top + QStringLiteral("/out/page"),
                        QStringLiteral("-m"), QStringLiteral("raw")});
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
    bool enable() { return administer(QStringLiteral("cupsenable"), {queue()}).isNull(); }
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
