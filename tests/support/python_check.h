#pragma once

// The code checks of scripts/test that read the code as the compiler does (Python scripts on
// libclang), run by the tests as scripts/test runs them.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zephrune::testing {

// How a check's run ended: its exit status and its standard error.
struct CheckRun {
    int status = -1;
    QString errors;
};

// The interpreter the checks name on their first line.
inline constexpr char kPython[] = "/usr/bin/python3";

// The interpreter run with `arguments`, its scratch (TMPDIR) in a folder of the test's own.
inline CheckRun runPython(const QStringList& arguments) {
    QTemporaryDir scratch;
    EXPECT_TRUE(scratch.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), scratch.path());
    QProcess check;
    check.setProcessEnvironment(environment);
    check.start(QString::fromLatin1(kPython), arguments);
    EXPECT_TRUE(check.waitForFinished(280000));
    return {check.exitCode(), QString::fromUtf8(check.readAllStandardError())};
}

// A compile command of a window library in the compile_commands.json of `buildDirectory`, or an
// empty object: the checks' test files are compiled with its flags.
inline QJsonObject windowCompileCommand(const QString& buildDirectory) {
    QFile file(buildDirectory + QStringLiteral("/compile_commands.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject command = value.toObject();
        if (command.value(QStringLiteral("command"))
                .toString()
                .contains(QStringLiteral("-DQT_WIDGETS_LIB"))) {
            return command;
        }
    }
    return {};
}

// A run of a check that must stop: with status 2, saying `said`, without a Python traceback.
struct CheckStop {
    const char* what;
    CheckRun run;
    const char* said;
};

inline void expectStopped(const CheckStop& stop) {
    SCOPED_TRACE(stop.what);
    EXPECT_EQ(stop.run.status, 2) << stop.run.errors.toStdString();
    EXPECT_TRUE(stop.run.errors.contains(QString::fromLatin1(stop.said)))
        << stop.run.errors.toStdString();
    EXPECT_FALSE(stop.run.errors.contains(QStringLiteral("Traceback")))
        << stop.run.errors.toStdString();
}

// Why the checks cannot run here (the interpreter cannot load libclang), or an empty text.
inline QString whyNoClang() {
    QProcess probe;
    probe.start(
        QString::fromLatin1(kPython),
        {QStringLiteral("-c"), QStringLiteral("import clang.cindex; clang.cindex.conf.lib")});
    if (!probe.waitForFinished(60000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0) {
        return QStringLiteral("python3-clang-14 is missing (scripts/install-deps installs it)");
    }
    return {};
}

} // namespace zephrune::testing

// Skips the test, saying why, where the checks cannot run.
#define SKIP_WITHOUT_CLANG()                                                                       \
    do {                                                                                           \
        if (const QString why = ::zephrune::testing::whyNoClang(); !why.isEmpty()) {               \
            GTEST_SKIP() << why.toStdString();                                                     \
        }                                                                                          \
    } while (false)
