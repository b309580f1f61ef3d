#include "RecordingDesktop.h"

void RecordingDesktop::presentMessage(QWidget *, const QString &text, const QString &detail)
{
    messages.append(text);
    details.append(detail);
    if (whileShowing)
        whileShowing(text);
}

QString RecordingDesktop::chooseFileToOpen(QWidget *, const QString &filter)
{
    filters.append(filter);
    return filesToChoose.isEmpty() ? QString() : filesToChoose.takeFirst();
}
