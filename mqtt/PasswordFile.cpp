#include "PasswordFile.h"
#include "SystemCalls.h"

#include <QFile>

namespace PasswordFile {

namespace {
constexpr qint64 LongestLine = 4096;
} // namespace

Reading read(const QString &path)
{
    Reading reading;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reading.error = QStringLiteral("cannot read the password file %1: %2").arg(path, file.errorString());
        return reading;
    }
    if (SystemCalls::readableByOthers(path))
        reading.warning = QStringLiteral("the password file %1 can be read by others than its owner; "
                                         "'chmod 600 %1' keeps the password to its owner")
                              .arg(path);
    const QByteArray line = file.readLine(LongestLine);
    reading.password = QString::fromUtf8(line).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    return reading;
}

} // namespace PasswordFile
