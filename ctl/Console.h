#pragma once

#include <QString>

#include <cstdio>

// Where rvc-ctl writes: results on standard output, one line per message on
// standard error. On a terminal a progress line is rewritten in place;
// anywhere else every progress step is a line of its own, so a log or a
// pipe reads cleanly.
class Console
{
public:
    explicit Console(std::FILE *out = stdout, std::FILE *err = stderr);

    void print(const QString &line);
    // "rvc-ctl: " and the message, on standard error.
    void error(const QString &message);
    void progress(const QString &line);
    // Ends a progress line still standing on the terminal.
    void endProgress();

    bool outIsTerminal() const { return outIsTerminal_; }

private:
    void write(std::FILE *stream, const QString &text);

    std::FILE *out_ = nullptr;
    std::FILE *err_ = nullptr;
    bool outIsTerminal_ = false;
    bool progressShown_ = false;
};
