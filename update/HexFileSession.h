#pragma once

#include "HexLines.h"

#include <QString>
#include <QStringList>

// What one press of the browse button shows: an optional message box,
// shown first, then the rows to append to the report list.
struct BrowseOutcome
{
    QString message;
    QString detail;
    QStringList rows;
};

// The state of the firmware file window: the lines of the last accepted
// file, kept between presses so that a rejected name re-judges them.
class HexFileSession
{
public:
    static inline const QString WrongNameMessage = QStringLiteral("Geen juiste bestandsnaam!");
    static inline const QString UnreadableMessage = QStringLiteral("Het bestand kan niet gelezen worden.");
    static inline const QString LoadedPrefix = QStringLiteral("Bestand geladen:  ");
    static inline const QString InfoRow = QStringLiteral("---Info---------------------------------");
    static inline const QString CountPrefix = QStringLiteral("Aantal regels:");
    static inline const QString ChecksumOkRow = QStringLiteral("Checksum OK");
    static inline const QString ChecksumBadRow = QStringLiteral("Checksum fout. Laat opnieuw file");

    // The result of the file dialog: a path, or empty when it was cancelled.
    BrowseOutcome browse(const QString &chosenPath);

    // AantalStringBytes: the number of lines held.
    qsizetype lineCount() const { return lines_.count(); }
    const HexLines &lines() const { return lines_; }

private:
    bool allRecordsValid() const;

    HexLines lines_;
};
