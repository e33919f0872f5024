#pragma once

namespace CairoEditor {

// A fired window timer, handed to the editor by its host.
class TimerEvent {
public:
    // What the editor asks of its host to start and stop timers. The host
    // must outlive the editor that holds it.
    class ProviderInterface {
    public:
        virtual ~ProviderInterface() = default;
        // Starts a periodic timer and returns its id; ids are never reused.
        virtual int SetTimer(int periodMilliseconds) = 0;
        virtual void KillTimer(int timerId) = 0;
    };

    explicit TimerEvent(int timerId) : timerId_(timerId) {}
    virtual ~TimerEvent() = default;

    int GetTimerId() const { return timerId_; }

private:
    int timerId_;
};

}  // namespace CairoEditor
