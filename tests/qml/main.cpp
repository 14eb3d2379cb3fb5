// SPDX-License-Identifier: MIT
#include "qml_test_support.h"

#include <QLocale>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        // One helper per engine: each test file gets a fresh folder and dialog.
        auto *support = new QmlTestSupport(engine);
        qmlRegisterSingletonInstance("TallywickTest", 1, 0, "TestSupport", support);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tallywick, Setup)

#include "main.moc"
