#pragma once

#include <QByteArray>
#include <QLoggingCategory>

// Every datagram sent and received, as hex bytes with a time stamp; off by
// default, switched on with QT_LOGGING_RULES="rvc.link.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcLink)

namespace LinkTrace {
void sent(const QByteArray &datagram);
void received(int code, const int *payload, int length);
QString hex(const QByteArray &bytes);
} // namespace LinkTrace
