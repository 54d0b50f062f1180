/*
 * Bridges stop signals into the event loop: a notifier on the descriptor wakes the lambda, which
 * emits Received once TakeStopSignal reports one.
 */
#include "app/mainwindow/StopSignalWatch.h"

#include <QSocketNotifier>

#include "platform/StopSignals.h"

namespace velmor::app {

StopSignalWatch::StopSignalWatch(QObject* parent)
    : QObject(parent), fd_(platform::CatchStopSignals()) {
    if (fd_ < 0) {
        return;
    }
    // Owned by this object, so it ends with it.
    auto* notifier = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        if (platform::TakeStopSignal(fd_) != 0) {
            emit Received();
        }
    });
}

}  // namespace velmor::app
