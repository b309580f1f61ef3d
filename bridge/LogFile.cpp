/*
 * Copies Qt's log output into one appended file. start opens the file, then installs handle as the
 * message handler and keeps the handler it replaced. handle passes each message on to that one
 * first, then writes it with a timestamp. Until start succeeds, file is empty and handle only
 * passes messages on.
 */
#include "LogFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace LogFile {

namespace {
std::unique_ptr<QFile> file;
QtMessageHandler previous = nullptr;

void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (previous)
        previous(type, context, message);
    if (!file)
        return;
    const QString line = QStringLiteral("%1 %2\n")
                             .arg(QDateTime::currentDateTime().toString(Qt::ISODate),
                                  qFormatLogMessage(type, context, message));
    file->write(line.toUtf8());
    // Nothing is lost to a bridge that is ended without a goodbye.
    file->flush();
}
} // namespace

bool start(const QString &path, QString *error)
{
    // The log's folder is made first, so a start in a fresh place can still open the file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto opened = std::make_unique<QFile>(path);
    if (!opened->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("cannot write the log file %1: %2").arg(path, opened->errorString());
        return false;
    }
    file = std::move(opened);
    previous = qInstallMessageHandler(&handle);
    return true;
}

} // namespace LogFile
