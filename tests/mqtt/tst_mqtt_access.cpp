#include <QTest>
class TestMqttAccess : public QObject
{
    Q_OBJECT
};
QTEST_GUILESS_MAIN(TestMqttAccess)
#include "tst_mqtt_access.moc"
