#pragma once

#include <link/NullReplyEffects.h>
#include <link/Protocol.h>

#include <array>
#include <optional>

// What the link reports, kept for the command that asked: rvc-ctl has no
// windows to write into, so every effect that carries news is recorded and
// the rest (indicators, captions, repaints, beeps) has nothing to do.
class LinkRecorder : public NullReplyEffects
{
public:
    bool polarityFieldIsRed() override { return polarityRed_; }
    void setPolarityFieldRed(bool red) override { polarityRed_ = red; }
    void markSensor(int position) override;
    void showVersion(const QString &text) override { version_ = text; }
    void applySettingsBlockA(const std::array<int, 8> &bytes) override { blockA_ = bytes; }
    void applySettingsBlockB(const std::array<int, 5> &bytes) override { blockB_ = bytes; }

    // The version text as the settings window shows it; empty until answer 20.
    const QString &version() const { return version_; }
    const std::optional<std::array<int, 8>> &blockA() const { return blockA_; }
    const std::optional<std::array<int, 5>> &blockB() const { return blockB_; }
    // Forgets the blocks, so the next ones are known to be fresh.
    void forgetBlocks();
    // Positions 1..48 marked by the sensor test rule.
    bool isMarked(int position) const;

private:
    QString version_;
    std::optional<std::array<int, 8>> blockA_;
    std::optional<std::array<int, 5>> blockB_;
    std::array<bool, Protocol::PositionCount + 1> marked_ {};
    bool polarityRed_ = false;
};
