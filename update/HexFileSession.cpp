#include "HexFileSession.h"

#include "HexFileName.h"
#include "HexRecord.h"
#include "MacRomanLineReader.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Reads the whole file into fresh lines, so that a failure part-way leaves
// the lines held so far untouched.
bool load(const QString &path, HexLines &lines, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        error = file.errorString();
        return false;
    }
    lines.reserveForFile(file.size());
    MacRomanLineReader reader(file);
    while (const auto line = reader.nextRawLine())
        lines.append(*line);
    if (reader.failed()) {
        error = reader.errorString();
        return false;
    }
    return true;
}

} // namespace

BrowseOutcome HexFileSession::browse(const QString &chosenPath)
{
    BrowseOutcome outcome;
    if (chosenPath.isEmpty())
        return outcome;

    const QString name = QFileInfo(chosenPath).fileName();
    if (HexFileName::isAccepted(name)) {
        HexLines fresh;
        QString error;
        if (!load(chosenPath, fresh, error)) {
            outcome.message = UnreadableMessage;
            outcome.detail = chosenPath + QStringLiteral(": ") + error;
            return outcome;
        }
        lines_ = std::move(fresh);
        outcome.rows << LoadedPrefix + name << InfoRow << CountPrefix + QString::number(lines_.count());
    } else {
        outcome.message = WrongNameMessage;
    }
    outcome.rows << (allRecordsValid() ? ChecksumOkRow : ChecksumBadRow);
    return outcome;
}

bool HexFileSession::allRecordsValid() const
{
    for (qsizetype k = 1; k <= lines_.count(); ++k) {
        if (!HexRecord::checksumOk(lines_.raw(k)))
            return false;
    }
    return true;
}
