// SPDX-License-Identifier: MIT
// The floor under the editor's start-up: an empty Material ApplicationWindow
// with one label, started and timed like the editor (it prints the same
// marker at its first swapped frame and quits). What the editor takes above
// this is its own; what this takes is Qt's, Mesa's and the X server's.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <atomic>
#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.loadData(R"(
        import QtQuick
        import QtQuick.Controls
        import QtQuick.Controls.Material
        ApplicationWindow {
            width: 1200
            height: 800
            visible: true
            Label { anchors.centerIn: parent; text: "tallywick" }
        })");
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    std::atomic<bool> done = false;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&done] {
        if (done.exchange(true))
            return;
        std::puts("tallywick: first frame");
        std::fflush(stdout);
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }, Qt::DirectConnection);
    return app.exec();
}
