#pragma once

#include <QString>

#include <optional>

// A wait given on the command line or in a config file, in seconds. Every
// front end takes the same range, so a value that works for one works for
// all.
namespace WaitSeconds {
inline constexpr double Shortest = 0.1;
inline constexpr double Longest = 3600.0;

// The seconds in text, or nothing when it is no number in the range.
std::optional<double> parse(const QString &text);
// The one-line refusal of text given to --option.
QString refusal(const QString &text, const QString &option);
} // namespace WaitSeconds
