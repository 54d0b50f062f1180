#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// IdleAction: one slot for a deferred operation, run once the event queue is empty. Setting it
// replaces what is pending, so a burst of events costs one run.

namespace velmor::app {

class IdleAction : public QObject {
    Q_OBJECT
  public:
    explicit IdleAction(QObject* parent = nullptr);

    /// operation runs at the next idle moment unless replaced before; the slot is emptied
    /// before it runs.
    void Set(std::function<void()> operation);
    void Clear();
    bool IsPending() const { return static_cast<bool>(pending_); }

  private:
    void Run();

    QTimer timer_;
    std::function<void()> pending_;
};

}  // namespace velmor::app
