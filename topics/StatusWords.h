#pragma once

#include <array>

// The words of ROOT/ID/status, as rvc-mqtt publishes them and every reader
// (the desktop tool's broker list, Home Assistant, the web panel) compares
// them.
namespace StatusWords {
// The RVC answers: commands are carried out.
inline constexpr char Online[] = "online";
// The port is missing or will not open.
inline constexpr char NoDevice[] = "no-device";
// The port is open but the RVC does not answer: only the emergency stop
// still goes to it.
inline constexpr char NoAnswer[] = "no-answer";
// rvc-mqtt is gone: its last will, or its goodbye.
inline constexpr char Offline[] = "offline";

inline constexpr std::array<const char *, 4> All {Online, NoDevice, NoAnswer, Offline};
} // namespace StatusWords
