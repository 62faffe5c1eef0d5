#pragma once
// A call made once on the next turn of the event loop, however often it was asked for in
// between: a list that grows by 32,700 entries in one operation is redrawn once.

#include <QObject>
#include <QPointer>
#include <functional>

namespace qb::qt {

class Coalesced {
public:
    Coalesced(QObject* context, std::function<void()> call) : context_(context), call_(std::move(call)) {}
    void request();
    // Runs the call now when one is pending (a user's action must see the current rows).
    void flush();
    bool pending() const { return pending_; }

private:
    QPointer<QObject> context_;
    std::function<void()> call_;
    bool pending_ = false;
};

}  // namespace qb::qt
