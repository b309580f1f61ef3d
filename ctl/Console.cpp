#include "Console.h"

#include <unistd.h>

Console::Console(std::FILE *out, std::FILE *err)
    : out_(out)
    , err_(err)
    , outIsTerminal_(::isatty(::fileno(out)) == 1)
{ }

void Console::write(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    // Whoever reads a pipe sees each line as it happens, and the two streams
    // stay in order.
    std::fflush(stream);
}

void Console::print(const QString &line)
{
    endProgress();
    write(out_, line + QLatin1Char('\n'));
}

void Console::error(const QString &message)
{
    endProgress();
    write(err_, QStringLiteral("rvc-ctl: ") + message + QLatin1Char('\n'));
}

void Console::progress(const QString &line)
{
    if (!outIsTerminal_) {
        write(out_, line + QLatin1Char('\n'));
        return;
    }
    // Back to the start of the line and clear what a longer text left.
    write(out_, QStringLiteral("\r\x1b[K") + line);
    progressShown_ = true;
}

void Console::endProgress()
{
    if (!progressShown_)
        return;
    progressShown_ = false;
    write(out_, QStringLiteral("\n"));
}
