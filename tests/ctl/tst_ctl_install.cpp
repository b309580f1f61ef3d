// What the Debian package holds is what `cmake --install` puts down: the
// three programs, and the man page beside them; and rvc-ctl needs no
// window library to run.
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestCtlInstall : public QObject
{
    Q_OBJECT
private slots:
    void installsProgramsAndManPage();
};

void TestCtlInstall::installsProgramsAndManPage()
{
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(qEnvironmentVariable("RVC_CMAKE"),
                  {QStringLiteral("--install"), qEnvironmentVariable("RVC_BUILD_DIR"), QStringLiteral("--prefix"),
                   prefix.path()});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());

    for (const char *file : {"bin/rvc-config", "bin/rvc-sim", "bin/rvc-ctl", "share/man/man1/rvc-ctl.1"})
        QVERIFY2(QFileInfo::exists(prefix.filePath(QLatin1String(file))), file);

    // The libraries the program names itself, read from the file rather
    // than by loading it, so a program built for another processor is read
    // as well.
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"),
                  {QStringLiteral("--dynamic"), prefix.filePath(QStringLiteral("bin/rvc-ctl"))});
    QVERIFY(readelf.waitForFinished(30000));
    QVERIFY2(readelf.exitCode() == 0, readelf.readAllStandardError().constData());
    QByteArray libraries;
    for (const QByteArray &line : readelf.readAllStandardOutput().split('\n')) {
        if (line.contains("(NEEDED)"))
            libraries += line + '\n';
    }
    QVERIFY2(libraries.contains("[libQt6Core.so"), libraries.constData());
    QVERIFY2(!libraries.contains("libQt6Gui") && !libraries.contains("libQt6Widgets"), libraries.constData());
}

QTEST_GUILESS_MAIN(TestCtlInstall)
#include "tst_ctl_install.moc"
