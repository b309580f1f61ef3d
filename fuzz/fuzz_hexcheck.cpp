// Arbitrary file contents and names through the firmware file check, as
// successive presses of the browse button in one window.
#include <update/HexFileSession.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

QString safeName(const uint8_t *data, size_t size)
{
    static const char alphabet[] = "RVCrvchexHEX0123456789._-x";
    QString name;
    for (size_t i = 0; i < size; ++i)
        name.append(QLatin1Char(alphabet[data[i] % (sizeof alphabet - 1)]));
    return name.isEmpty() ? QStringLiteral("RVC.hex") : name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    static HexFileSession session;
    if (size == 0)
        return 0;
    const size_t nameLength = std::min<size_t>(data[0] % 16, size - 1);
    const QString name = safeName(data + 1, nameLength);
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data + 1 + nameLength), qint64(size - 1 - nameLength));
    file.close();

    const qsizetype before = session.lineCount();
    const BrowseOutcome outcome = session.browse(path);
    if (outcome.rows.isEmpty() && outcome.message.isEmpty())
        std::abort();
    if (!outcome.message.isEmpty() && outcome.message != HexFileSession::WrongNameMessage
        && session.lineCount() != before)
        std::abort();
    QFile::remove(path);
    return 0;
}
