#include "BrokerWindowSteps.h"
#include "SimulatorRig.h"

#include <app/WindowMain.h>
#include <tests/support/RecordingDesktop.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

namespace E2e {

void chooseTlsBroker(WindowMain &main, RecordingDesktop &desktop, const QString &address, const QString &caFile)
{
    QTest::mouseClick(control(&main, "PushbBroker"), Qt::LeftButton);
    QWidget *broker = topLevel(QStringLiteral("WindowBroker"));
    QVERIFY(broker);
    control<QLineEdit>(broker, "TextFBrokerAdres")->setText(address);
    auto *tls = control<QCheckBox>(broker, "CheckBTls");
    // On the box: only it and its caption take a click.
    QTest::mouseClick(tls, Qt::LeftButton, {}, QPoint(6, tls->height() / 2));
    QVERIFY(tls->isChecked());
    desktop.filesToChoose = QStringList {caFile};
    QTest::mouseClick(control(broker, "PushBCaBestand"), Qt::LeftButton);
    QCOMPARE(control<QLineEdit>(broker, "TextFCaBestand")->text(), caFile);
    QTest::mouseClick(control(broker, "PushBBewaren"), Qt::LeftButton);
    QVERIFY(!topLevel(QStringLiteral("WindowBroker")));
}

} // namespace E2e
