#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The example broker configuration the README gives (docs/mosquitto/), on a
// broker of the test's own: its access rules as they are, its settings but
// for the listener and the password file, which are the test's. Its users:
// rvc-mqtt, the operator, those who configure (config, alice, bob) and the
// roles that must not (driver, jmri, homeassistant). Each user's password
// is NAME-secret, in a file of its own that only the test may read.
class LayoutAccess
{
public:
    static const QStringList &users();

    // Writes the password file and the users' files, and reads the example
    // configuration; fails the calling test otherwise.
    void write();
    // The lines that give a broker these rules.
    QString brokerConfig() const { return config_; }
    QString passwordFile(const QString &user) const { return folder_.filePath(user); }
    static QString password(const QString &user) { return user + QStringLiteral("-secret"); }

private:
    QTemporaryDir folder_;
    QString config_;
};
