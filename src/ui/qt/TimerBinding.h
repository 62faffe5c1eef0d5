#pragma once
// A QTimer for each timer of the forms: counting while the timer runs, restarted when its
// interval changes or it is enabled again, its ticks forwarded.

#include <QTimer>
#include <functional>

#include "ui/forms/Controls.h"
#include "ui/qt/QtHost.h"

namespace qb::qt {

class TimerBinding {
public:
    // A timer counts only while its window is loaded, as a form's timers exist only then.
    TimerBinding(Timer& timer, QtHost& host, std::function<bool()> windowLoaded = {});
    ~TimerBinding();
    TimerBinding(const TimerBinding&) = delete;
    TimerBinding& operator=(const TimerBinding&) = delete;

    const QTimer& qtTimer() const { return qtTimer_; }
    void sync();

private:
    Timer& timer_;
    std::function<bool()> windowLoaded_;
    QTimer qtTimer_;
    int interval_ = -1;
};

}  // namespace qb::qt
