// SPDX-License-Identifier: MIT
#include "node_oracle.h"

#include <QProcess>
#include <QStandardPaths>

namespace tallywick::test {

// Runs a one-line script in the node found on the PATH and returns its output. The path travels as
// an argument of its own, so it needs no quoting, and with -e it arrives as argv[1].
QByteArray nodeIndented(const QString &path, QString *error)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        *error = QStringLiteral("node is not installed (scripts/deps.sh installs it)");
        return {};
    }
    QProcess process;
    process.start(node, {QStringLiteral("-e"),
                         QStringLiteral("const fs = require('fs');"
                                        "process.stdout.write(JSON.stringify("
                                        "JSON.parse(fs.readFileSync(process.argv[1], 'utf8')), null, 4));"),
                         path});
    // The wait gives up after 60 seconds and also fails if the process never started. An exception
    // from JSON.parse shows as a nonzero exit code.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("node failed on %1: %2").arg(path, QString::fromUtf8(process.readAllStandardError()));
        return {};
    }
    return process.readAllStandardOutput();
}

} // namespace tallywick::test
