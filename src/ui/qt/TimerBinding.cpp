/*
 * Keeps a QTimer in step with a form's Timer: state changes of the Timer call sync(), and timeouts
 * go through the host to tick(). The window's loading is not observed here, so its owner must call
 * sync() when that changes.
 */
#include "ui/qt/TimerBinding.h"

namespace qb::qt {

TimerBinding::TimerBinding(Timer& timer, QtHost& host, std::function<bool()> windowLoaded)
    : timer_(timer), windowLoaded_(std::move(windowLoaded)) {
    qtTimer_.setObjectName(QString::fromStdString(timer.name()));
    qtTimer_.setTimerType(Qt::CoarseTimer);
    QObject::connect(&qtTimer_, &QTimer::timeout, [this, &host] { host.forward([this] { timer_.tick(); }); });
    timer_.onStateChanged = [this] { sync(); };
    sync();
}

// The callback captures this, so it must not outlive the binding.
TimerBinding::~TimerBinding() { timer_.onStateChanged = nullptr; }

void TimerBinding::sync() {
    if (!timer_.running() || (windowLoaded_ && !windowLoaded_())) {
        qtTimer_.stop();
        interval_ = -1;
        return;
    }
    // Starting again restarts the count, as a change of interval or enabling does.
    if (!qtTimer_.isActive() || interval_ != timer_.interval()) {
        interval_ = timer_.interval();
        qtTimer_.start(interval_);
    }
}

}  // namespace qb::qt
