#include "app/mainwindow/IdleAction.h"

#include <utility>

namespace velmor::app {

IdleAction::IdleAction(QObject* parent) : QObject(parent) {
    // A zero-time timer fires once the event loop has handled everything that was waiting.
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &IdleAction::Run);
}

void IdleAction::Set(std::function<void()> operation) {
    pending_ = std::move(operation);
    timer_.start();
}

void IdleAction::Clear() {
    pending_ = nullptr;
    timer_.stop();
}

void IdleAction::Run() {
    auto operation = std::exchange(pending_, nullptr);
    if (operation) {
        operation();
    }
}

}  // namespace velmor::app
