#include "DesignPalette.h"

#include <QWidget>

namespace {

struct RoleColour
{
    QPalette::ColorRole role;
    QColor normal;
    QColor disabled;
};

// A classic light desktop: the ground and buttons a light grey, fields
// white, text black; disabled text stays readable on the light ground.
const QColor Ground {239, 239, 239};
const QColor DisabledText {128, 128, 128};

const RoleColour Roles[] = {
    {QPalette::Window, Ground, Ground},
    {QPalette::WindowText, Qt::black, DisabledText},
    {QPalette::Base, Qt::white, Ground},
    {QPalette::AlternateBase, QColor(247, 247, 247), Ground},
    {QPalette::Text, Qt::black, DisabledText},
    {QPalette::PlaceholderText, QColor(0, 0, 0, 128), QColor(0, 0, 0, 64)},
    {QPalette::Button, Ground, Ground},
    {QPalette::ButtonText, Qt::black, DisabledText},
    {QPalette::BrightText, Qt::white, Qt::white},
    {QPalette::Light, Qt::white, Qt::white},
    {QPalette::Midlight, QColor(227, 227, 227), QColor(227, 227, 227)},
    {QPalette::Mid, QColor(184, 184, 184), QColor(184, 184, 184)},
    {QPalette::Dark, QColor(159, 159, 159), QColor(190, 190, 190)},
    {QPalette::Shadow, QColor(118, 118, 118), QColor(177, 177, 177)},
};

} // namespace

QPalette DesignPalette::palette()
{
    // Starts from nothing set, so the roles left out follow the desktop.
    QPalette design;
    design.setResolveMask(0);
    for (const RoleColour &entry : Roles) {
        design.setColor(QPalette::Active, entry.role, entry.normal);
        design.setColor(QPalette::Inactive, entry.role, entry.normal);
        design.setColor(QPalette::Disabled, entry.role, entry.disabled);
    }
    return design;
}

void DesignPalette::apply(QWidget *window)
{
    window->setPalette(palette());
}
