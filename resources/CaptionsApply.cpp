#include "Captions.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace Captions {
namespace {

void setCaption(QWidget *control, const QString &caption)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(caption);
    else if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(caption);
    else if (auto *field = qobject_cast<QLineEdit *>(control))
        field->setText(caption);
}

} // namespace

bool apply(Window window, QWidget *root, int taal)
{
    if (!hasCaptions(taal))
        return false;
    for (const Entry &entry : all()) {
        if (entry.window != window)
            continue;
        const QString caption = QString::fromUtf8(entry.texts[static_cast<size_t>(taal - 1)]);
        const QLatin1StringView target(entry.target);
        if (target == QLatin1StringView(Title)) {
            root->setWindowTitle(caption);
        } else if (auto *control = root->findChild<QWidget *>(target)) {
            setCaption(control, caption);
        }
    }
    return true;
}

} // namespace Captions
