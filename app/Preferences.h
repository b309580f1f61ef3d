#pragma once

#include <QString>

// The preferences file: the last language and the port selector's row, as
// compact JSON in <application data>/RVC-Config/RVC-Config.json. Written
// only; every start begins in Dutch with no port selected.
namespace Preferences {

// The folder the file goes into; empty when the platform has none.
QString folder();
QString filePath();

// Replaces the file atomically, so a crash never leaves half a file.
// A failure is silent and harms nothing: returns false.
bool save(int portRow, int taal);
bool saveTo(const QString &folder, int portRow, int taal);

} // namespace Preferences
