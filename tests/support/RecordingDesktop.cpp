#include "RecordingDesktop.h"

void RecordingDesktop::showMessage(QWidget *, const QString &text, const QString &detail)
{
    messages.append(text);
    details.append(detail);
}

QString RecordingDesktop::chooseFileToOpen(QWidget *, const QString &filter)
{
    filters.append(filter);
    return filesToChoose.isEmpty() ? QString() : filesToChoose.takeFirst();
}
