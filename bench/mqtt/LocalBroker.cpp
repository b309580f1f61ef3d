#include "LocalBroker.h"

#include <QFile>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The kernel's choice of a free port. Another program could take it before
// the broker binds it; the broker then ends at once and says so.
int freePort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (socket < 0)
        return 0;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(socket);
    return port;
}

QString brokerProgram()
{
    // Debian puts the broker in sbin, which is not on every user's path.
    const QString found = QStandardPaths::findExecutable(QStringLiteral("mosquitto"));
    if (!found.isEmpty())
        return found;
    return QStandardPaths::findExecutable(QStringLiteral("mosquitto"),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
}
} // namespace

LocalBroker::LocalBroker(QObject *parent)
    : QObject(parent)
{
    process_.setProcessChannelMode(QProcess::MergedChannels);
    connect(&process_, &QProcess::finished, this, [this] {
        if (stopping_)
            emit stopped();
        else
            emit died(QString::fromLocal8Bit(process_.readAll()).trimmed());
    });
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError problem) {
        if (problem == QProcess::FailedToStart)
            emit died(process_.errorString());
    });
}

LocalBroker::~LocalBroker()
{
    // Not left behind when the benchmark ends early.
    if (process_.state() != QProcess::NotRunning) {
        stopping_ = true;
        process_.kill();
        process_.waitForFinished(1000);
    }
}

bool LocalBroker::start(QString *error)
{
    const QString program = brokerProgram();
    if (program.isEmpty()) {
        *error = QStringLiteral("mosquitto is not installed");
        return false;
    }
    if (!folder_.isValid()) {
        *error = QStringLiteral("no temporary folder: %1").arg(folder_.errorString());
        return false;
    }
    port_ = freePort();
    if (port_ == 0) {
        *error = QStringLiteral("no free port on 127.0.0.1");
        return false;
    }
    QFile config(folder_.filePath(QStringLiteral("mosquitto.conf")));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot write %1: %2").arg(config.fileName(), config.errorString());
        return false;
    }
    // Otherwise as the broker ships (Nagle's algorithm on, among others), so
    // the figures are those of a layout's own broker.
    config.write(QStringLiteral("listener %1 127.0.0.1\n"
                                "allow_anonymous true\n"
                                "persistence false\n"
                                "log_dest stderr\n"
                                "log_type error\n")
                     .arg(port_)
                     .toUtf8());
    config.close();
    process_.start(program, {QStringLiteral("-c"), config.fileName()});
    return true;
}

void LocalBroker::stop()
{
    stopping_ = true;
    if (process_.state() == QProcess::NotRunning) {
        QMetaObject::invokeMethod(this, &LocalBroker::stopped, Qt::QueuedConnection);
        return;
    }
    process_.terminate();
}
