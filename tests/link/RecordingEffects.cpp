/*
 * Test doubles that write each effect call and each port action as one line of text in a string
 * list, so a test can compare the whole sequence. RecordingPort holds its list by reference, so it
 * can share the effects' list and the order of sends and closes among the effects shows in one
 * place.
 */
#include "RecordingEffects.h"

namespace {

// Maps the three backgrounds to words; any other value gives an empty name.
QString colourName(ReplyEffects::StatusBackground background)
{
    switch (background) {
    case ReplyEffects::StatusBackground::Red:
        return QStringLiteral("red");
    case ReplyEffects::StatusBackground::LightRed:
        return QStringLiteral("light red");
    case ReplyEffects::StatusBackground::DarkGreen:
        return QStringLiteral("dark green");
    }
    return {};
}

// Writes the values as decimal numbers separated by spaces, so a block starting 50, 50, 3 reads
// "50 50 3".
template<size_t N> QString joined(const std::array<int, N> &bytes)
{
    QStringList parts;
    for (int byte : bytes)
        parts << QString::number(byte);
    return parts.join(QLatin1Char(' '));
}

} // namespace

void RecordingEffects::setRvcIndicator(bool green)
{
    calls << QStringLiteral("RVC %1").arg(green ? "green" : "red");
}

void RecordingEffects::setCommIndicator(bool green)
{
    calls << QStringLiteral("Comm %1").arg(green ? "green" : "red");
}

void RecordingEffects::setPortSelectorEnabled(bool enabled)
{
    calls << QStringLiteral("port selector %1").arg(enabled ? "enabled" : "disabled");
}

void RecordingEffects::setConnectCaption(const QString &caption)
{
    calls << QStringLiteral("caption ") + caption;
}

void RecordingEffects::showCurrentPosition(int position)
{
    calls << QStringLiteral("position %1").arg(position);
}

void RecordingEffects::setStatus(const std::optional<QString> &text, StatusBackground background)
{
    // When the text is to be left alone, the line says "unchanged", which keeps it apart from an
    // empty text.
    calls << QStringLiteral("status %1 on %2").arg(text.value_or(QStringLiteral("unchanged")), colourName(background));
}

void RecordingEffects::setPolarityFieldRed(bool red)
{
    // The state is stored as well as recorded, because polarityFieldIsRed reads it back.
    polarityRed = red;
    calls << QStringLiteral("polarity %1").arg(red ? "red" : "dark green");
}

void RecordingEffects::repaintDisc()
{
    calls << QStringLiteral("repaint");
}

void RecordingEffects::markSensor(int position)
{
    calls << QStringLiteral("mark %1").arg(position);
}

void RecordingEffects::showVersion(const QString &text)
{
    calls << QStringLiteral("version ") + text;
}

void RecordingEffects::applySettingsBlockA(const std::array<int, 8> &bytes)
{
    calls << QStringLiteral("block A ") + joined(bytes);
}

void RecordingEffects::applySettingsBlockB(const std::array<int, 5> &bytes)
{
    calls << QStringLiteral("block B ") + joined(bytes);
}

void RecordingEffects::beep()
{
    calls << QStringLiteral("beep");
}

// Always succeeds and ignores the location and the failure output; only the open state and the
// line are kept.
bool RecordingPort::open(const QString &, PortOpenFailure *)
{
    open_ = true;
    calls_ << QStringLiteral("open port");
    return true;
}

void RecordingPort::close()
{
    open_ = false;
    calls_ << QStringLiteral("close port");
}

void RecordingPort::write(const QByteArray &bytes)
{
    // Bytes are written as upper-case hex separated by spaces, the same form hexName gives, such
    // as "send C1 03 00 42".
    calls_ << QStringLiteral("send ") + QString::fromLatin1(bytes.toHex(' ').toUpper());
}
