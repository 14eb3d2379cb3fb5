// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

namespace tallywick::test {

/// What node writes for the JSON text in `path`:
/// JSON.stringify(JSON.parse(text), null, 4). A null array, and `error` set,
/// when node is missing or fails.
QByteArray nodeIndented(const QString &path, QString *error);

} // namespace tallywick::test
