/*
 * Queues at most one call at a time: request posts a flush, and an earlier direct flush leaves the
 * posted one nothing to do.
 */
#include "ui/qt/Coalesced.h"

#include <QMetaObject>

namespace qb::qt {

void Coalesced::request() {
    if (pending_ || !context_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        context_, [this] { flush(); }, Qt::QueuedConnection);
}

void Coalesced::flush() {
    if (!pending_) return;
    // Cleared before the call, so a request made inside it queues another turn.
    pending_ = false;
    call_();
}

}  // namespace qb::qt
