// Arbitrary byte streams through the receiver into reply processing, with
// the window effects replaced by checks of what reply processing promises.
#include <Protocol.h>
#include <ReplyEffects.h>
#include <ReplyProcessor.h>
#include <SharedState.h>

#include <cstdint>
#include <cstdlib>

namespace {

class CheckingEffects : public ReplyEffects
{
public:
    explicit CheckingEffects(SharedState &state)
        : state_(state)
    { }

    void setRvcIndicator(bool) override { }
    void setCommIndicator(bool) override { }
    void setPortSelectorEnabled(bool) override { }
    void setConnectCaption(const QString &) override { }
    void closePort() override { }
    void showCurrentPosition(int) override { }
    void setStatus(const std::optional<QString> &, const QColor &) override { }
    bool polarityFieldIsRed() override { return red_; }
    void setPolarityFieldRed(bool red) override { red_ = red; }
    void repaintDisc() override { }
    void markSensor(int position) override
    {
        if (position < 1 || position > Protocol::PositionCount)
            std::abort();
    }
    void showVersion(const QString &) override { }
    void applySettingsBlockA(const std::array<int, 8> &) override { }
    void applySettingsBlockB(const std::array<int, 5> &) override { }
    void beep() override { }
    void sendNext() override
    {
        if (state_.BufferUit.BufferUitTeller() <= 0)
            std::abort();
        const auto datagram = state_.BufferUit.takeOldest();
        if (!datagram || datagram->size() > 12)
            std::abort();
    }

private:
    SharedState &state_;
    bool red_ = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SharedState state;
    CheckingEffects effects(state);
    for (size_t i = 0; i < size; ++i) {
        // Now and then a command joins the queue, as the windows would add it;
        // a full queue must refuse it without harm.
        if (data[i] == 0xFF) {
            state.BufferUit.append(Protocol::CmdDraaiNaar, {1, int(i % 48) + 1, 0});
            continue;
        }
        if (state.Receiver.step(data[i]))
            ReplyProcessor::process(state, effects);
        if (state.Receiver.DatagramInFase() < 0 || state.Receiver.DatagramInFase() > 11)
            std::abort();
        if (state.BufferUit.BufferUitTeller() < 0 || state.BufferUit.BufferUitTeller() > 10)
            std::abort();
    }
    return 0;
}
