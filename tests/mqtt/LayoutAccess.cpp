#include "LayoutAccess.h"

#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

const QStringList &LayoutAccess::users()
{
    static const QStringList names {QStringLiteral("rvc-mqtt"), QStringLiteral("operator"), QStringLiteral("config"),
                                    QStringLiteral("alice"),    QStringLiteral("bob"),      QStringLiteral("driver"),
                                    QStringLiteral("jmri"),     QStringLiteral("homeassistant")};
    return names;
}

void LayoutAccess::write()
{
    QVERIFY2(folder_.isValid(), "no folder for the access files");
    const QString passwords = folder_.filePath(QStringLiteral("passwords"));
    QString output;
    bool first = true;
    for (const QString &user : users()) {
        QStringList command {QStringLiteral("mosquitto_passwd"), QStringLiteral("-b"), passwords, user, password(user)};
        if (first)
            command.insert(1, QStringLiteral("-c"));
        first = false;
        QVERIFY2(runTool(command, &output), qPrintable(output));

        QFile secret(passwordFile(user));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write(password(user).toUtf8() + '\n');
        secret.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // The example as a user copies it, but for where its files are and the
    // listener, which the broker's own config opens on a free port.
    const QDir examples(QStringLiteral(RVC_BROKER_EXAMPLES));
    QFile example(examples.filePath(QStringLiteral("rvc.conf")));
    QVERIFY2(example.open(QIODevice::ReadOnly), qPrintable(example.fileName()));
    static const QRegularExpression setting(QStringLiteral("^(\\w+)\\s+(.*)$"));
    config_.clear();
    for (const QString &line : QString::fromUtf8(example.readAll()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = setting.match(line.trimmed());
        if (!match.hasMatch())
            continue;
        const QString name = match.captured(1);
        if (name == QLatin1String("listener"))
            continue;
        if (name == QLatin1String("password_file"))
            config_ += QStringLiteral("password_file %1\n").arg(passwords);
        else if (name == QLatin1String("acl_file"))
            config_ += QStringLiteral("acl_file %1\n").arg(examples.filePath(QStringLiteral("rvc.acl")));
        else
            config_ += line.trimmed() + QLatin1Char('\n');
    }
    QVERIFY2(config_.contains(QLatin1String("acl_file")), qPrintable(config_));
}
