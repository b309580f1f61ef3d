#pragma once

#include <QString>

// A bridge started at sign-in or as a service has no terminal anyone reads:
// what it logs also goes to a file, appended, each line with its time, so
// the last start's problems are there to read afterwards.
namespace LogFile {

// From now on every logged line also goes to path; false, with the reason,
// when it cannot be opened for appending.
bool start(const QString &path, QString *error);

} // namespace LogFile
