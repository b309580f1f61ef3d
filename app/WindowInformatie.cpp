#include "WindowInformatie.h"

#include "PictureCanvas.h"

#include <platform/Colours.h>
#include <platform/Panel.h>

#include <QLineEdit>
#include <QPainter>

namespace {

// The small arrow at the bottom edge of the panel.
class PopupArrow : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        const QPolygonF arrow {QPointF(1, 5), QPointF(width() - 1, 5), QPointF(width() / 2.0, height() - 4)};
        painter.drawPolygon(arrow);
    }
};

} // namespace

WindowInformatie::WindowInformatie(QWidget *parent)
    : SubWindow(parent)
{
    setObjectName(QStringLiteral("WindowInformatie"));
    setWindowTitle(QStringLiteral("Informatie "));
    resize(448, 598);

    auto *bar = new Panel(Colours::Blue, 0, this);
    bar->setObjectName(QStringLiteral("RectBalk"));
    bar->setGeometry(2, 1, 444, 28);

    auto *header = new QLineEdit(QStringLiteral("Help voor RVC Instellen"), this);
    header->setObjectName(QStringLiteral("TextHeader"));
    header->setReadOnly(true);
    header->setFrame(false);
    header->setGeometry(9, 4, 430, 21);
    header->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    header->setStyleSheet(QStringLiteral("QLineEdit { color: black; background: rgb(0, 0, 255); }"));
    header->setAccessibleName(header->text());

    auto *panel = new Panel(Colours::PanelGrey, 16, this);
    panel->setObjectName(QStringLiteral("RoundRectangle1"));
    panel->setGeometry(2, 31, 444, 565);

    auto *help = new PictureCanvas(QStringLiteral("Help1.jpg"), QColor(), panel);
    help->setObjectName(QStringLiteral("Canvas1"));
    help->setGeometry(7, 6, 430, 540);
    help->setAccessibleName(QStringLiteral("Help voor RVC Instellen"));

    auto *arrow = new PopupArrow(panel);
    arrow->setObjectName(QStringLiteral("PopupArrow1"));
    arrow->setGeometry(216, 547, 12, 17);
}
