// The link across faults of the line, with real bytes on a real terminal
// device: a device that goes away mid-datagram with rows waiting, and
// answers that arrive behind the answer that ends the link.
#include "RecordingEffects.h"
#include <tests/support/HexTag.h>

#include <link/Datagram.h>
#include <link/DeviceLink.h>
#include <link/Protocol.h>
#include <platform/QtSerialPortService.h>
#include <tests/support/PseudoTerminal.h>

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

namespace {

const QByteArray Connect = QByteArray::fromHex("C1010040");
const QByteArray Disconnect = QByteArray::fromHex("C1020043");
const QByteArray VersionRequest = QByteArray::fromHex("C1140055");
// Report 10 [1, 12], and its first three bytes as a pulled adapter leaves them.
const QByteArray Report = QByteArray::fromHex("C10A02010C44");
const QByteArray HalfReport = Report.first(3);

// The close sequence as the strip sees it.
const QStringList ClosedStrip {"RVC red", "Comm red", "port selector enabled", "caption Start"};

} // namespace

class TestDeviceLink : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lostDeviceLeavesNothingForTheNextLink();
    void answersBehindAnswer2AreDropped_data();
    void answersBehindAnswer2AreDropped();
    void reportSplitOverReadsStillArrives();
    void eachDatagramIsAnnouncedAfterTheNextRowLeft();
    void readDuringProcessingWaitsItsTurn();

private:
    std::unique_ptr<RecordingEffects> effects_;
    std::unique_ptr<DeviceLink> link_;
};

void TestDeviceLink::init()
{
    effects_ = std::make_unique<RecordingEffects>();
    link_ = std::make_unique<DeviceLink>(std::make_unique<QtSerialPortService>(), *effects_);
    link_->state().TekstStart = QStringLiteral("Start");
    link_->state().TekstStop = QStringLiteral("Stop");
    connect(&link_->port(), &SerialPortService::dataAvailable, link_.get(), &DeviceLink::readAvailable);
}

void TestDeviceLink::cleanup()
{
    link_.reset();
    effects_.reset();
}

void TestDeviceLink::lostDeviceLeavesNothingForTheNextLink()
{
    SharedState &state = link_->state();
    auto *first = new PseudoTerminal(this);
    QVERIFY(first->open());
    PortOpenFailure failure;
    QVERIFY2(link_->open(first->devicePath(), &failure), qPrintable(failure.systemText));
    QVERIFY(state.CommOpen);
    state.RvcOpen = true;

    // A fetch goes out; the RVC starts a report and the adapter is pulled
    // with two rows still waiting and the report half received.
    QVERIFY(state.BufferUit.appendTogether(
        {{Protocol::CmdVersieVragen}, {Protocol::CmdInstellingenA}, {Protocol::CmdInstellingenB}}));
    link_->sendNext();
    QTRY_COMPARE(first->received(), VersionRequest);
    first->write(HalfReport);
    QTRY_COMPARE(state.Receiver.DatagramInFase(), int(DatagramReceiver::ExpectingFirstPayload));
    QCOMPARE(state.BufferUit.BufferUitTeller(), 2);
    effects_->calls.clear();
    delete first;

    QTRY_VERIFY(!state.CommOpen);
    QVERIFY(!state.RvcOpen);
    QVERIFY(!link_->port().isOpen());
    QCOMPARE(effects_->calls, ClosedStrip);
    QCOMPARE(state.BufferUit.BufferUitTeller(), 0);
    QCOMPARE(state.Receiver.DatagramInFase(), int(DatagramReceiver::WaitingForStart));

    // Another adapter: the connect request is the first thing on the line,
    // and the RVC's first answer is understood.
    PseudoTerminal second;
    QVERIFY(second.open());
    QVERIFY2(link_->open(second.devicePath(), &failure), qPrintable(failure.systemText));
    QVERIFY(state.BufferUit.append(Protocol::CmdVerbinden));
    link_->sendNext();
    QTRY_COMPARE(second.received(), Connect);
    second.write(Connect);
    QTRY_VERIFY(state.RvcOpen);
    QCOMPARE(effects_->calls.mid(ClosedStrip.size()), (QStringList {"RVC green", "caption Stop"}));
}

void TestDeviceLink::answersBehindAnswer2AreDropped_data()
{
    QTest::addColumn<QByteArray>("late");
    for (const QByteArray &late : {Connect, Report, Datagram::frame(Protocol::CmdVersieVragen, {1, 5, 12})})
        QTest::newRow(hexName(late).constData()) << late;
}

void TestDeviceLink::answersBehindAnswer2AreDropped()
{
    QFETCH(QByteArray, late);
    SharedState &state = link_->state();
    PseudoTerminal rvc;
    QVERIFY(rvc.open());
    QVERIFY(link_->open(rvc.devicePath()));
    state.RvcOpen = true;
    QVERIFY(state.BufferUit.append(Protocol::CmdVerbreken));
    link_->sendNext();
    QTRY_COMPARE(rvc.received(), Disconnect);
    effects_->calls.clear();
    const quint64 processedBefore = link_->processedDatagrams();

    rvc.write(Disconnect + late);

    QTRY_VERIFY(!state.CommOpen);
    QVERIFY(!state.RvcOpen);
    QCOMPARE(effects_->calls, ClosedStrip);
    QCOMPARE(link_->processedDatagrams() - processedBefore, quint64(1));
    QCOMPARE(state.DraaiPositieHuidig, 0);
}

void TestDeviceLink::reportSplitOverReadsStillArrives()
{
    // The end of a link resets the receiver; the middle of one must not.
    SharedState &state = link_->state();
    PseudoTerminal rvc;
    QVERIFY(rvc.open());
    QVERIFY(link_->open(rvc.devicePath()));
    rvc.write(HalfReport);
    QTRY_COMPARE(state.Receiver.DatagramInFase(), int(DatagramReceiver::ExpectingFirstPayload));
    rvc.write(Report.sliced(3));
    QTRY_COMPARE(state.DraaiPositieHuidig, 12);
    QCOMPARE(effects_->calls.first(), QStringLiteral("position 12"));
}

void TestDeviceLink::eachDatagramIsAnnouncedAfterTheNextRowLeft()
{
    // A program without windows learns from the announcement which answer
    // came, and may already find the next command on the line.
    SharedState &state = link_->state();
    PseudoTerminal rvc;
    QVERIFY(rvc.open());
    QVERIFY(link_->open(rvc.devicePath()));
    QVERIFY(state.BufferUit.appendTogether({{Protocol::CmdVersieVragen}, {Protocol::CmdInstellingenA}}));
    link_->sendNext();
    QTRY_COMPARE(rvc.received(), VersionRequest);

    QStringList seen;
    connect(link_.get(), &DeviceLink::datagramProcessed, this,
            [&](int code) { seen << QStringLiteral("%1 queue %2").arg(code).arg(state.BufferUit.BufferUitTeller()); });
    rvc.write(Datagram::frame(Protocol::CmdVersieVragen, {1, 5, 12}) + Report);
    QTRY_COMPARE(seen, (QStringList {"20 queue 0", "10 queue 0"}));
    QTRY_COMPARE(rvc.received(), VersionRequest + QByteArray::fromHex("C1330072"));

    // Answer 2 is announced by the end of the link instead.
    QSignalSpy closed(link_.get(), &DeviceLink::closed);
    rvc.write(Disconnect);
    QTRY_COMPARE(closed.size(), 1);
    QCOMPARE(seen.size(), 2);
}

// Something below reply processing runs an event loop of its own, in which
// the next read arrives while this one still holds bytes.
void TestDeviceLink::readDuringProcessingWaitsItsTurn()
{
    struct ReadingEffects : RecordingEffects
    {
        std::function<void()> onVersion;
        void showVersion(const QString &text) override
        {
            RecordingEffects::showVersion(text);
            if (onVersion)
                std::exchange(onVersion, {})();
        }
    };
    ReadingEffects effects;
    DeviceLink link(std::make_unique<QtSerialPortService>(), effects);
    effects.onVersion = [&] { link.receive(Datagram::frame(Protocol::CmdPositieMelding, {0, 7})); };

    link.receive(Datagram::frame(Protocol::CmdVersieVragen, {1, 5, 12})
                 + Datagram::frame(Protocol::CmdPositieMelding, {1, 5})
                 + Datagram::frame(Protocol::CmdPositieMelding, {0, 6}));

    const QStringList positions = effects.calls.filter(QStringLiteral("position"));
    QCOMPARE(positions, (QStringList {"position 5", "position 6", "position 7"}));
    QCOMPARE(link.processedDatagrams(), quint64(4));
    QCOMPARE(link.state().DraaiPositieHuidig, 7);
}

QTEST_GUILESS_MAIN(TestDeviceLink)
#include "tst_devicelink.moc"
