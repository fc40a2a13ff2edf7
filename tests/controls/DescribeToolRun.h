// vorn-describe run as a program, for the tests of the tool.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace controls_test {

struct ToolRun {
    int status;
    QString out;
    QString err;
};

inline ToolRun describe(const QStringList& args)
{
    QProcess process;
    process.start(VORN_DESCRIBE_PATH, args);
    process.waitForFinished(60000);
    return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

} // namespace controls_test
