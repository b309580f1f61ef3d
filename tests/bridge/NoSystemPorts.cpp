// The machine of the random runs has no serial ports of its own: the link's
// port always comes from its factory, yet every new session of the link
// lists the system's ports to resolve its port's name, and listing them
// reads the whole device tree, which costs more than a run itself. This
// definition stands in for the library's in this program alone.
#include <QSerialPortInfo>

QList<QSerialPortInfo> QSerialPortInfo::availablePorts()
{
    return {};
}
