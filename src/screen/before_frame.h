// SPDX-License-Identifier: MIT
#pragma once

#include <QQuickItem>
#include <QtQml/qqml.h>

/// An item that emits `polishing` while its window lays its items out before
/// the next frame, once after each `request()`. What a handler changes there
/// (items it builds, items it moves) is laid out in the same pass, so the
/// frame shows it whole.
class BeforeFrame : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    Q_INVOKABLE void request() { polish(); }

signals:
    void polishing();

protected:
    void updatePolish() override { emit polishing(); }
};
