#pragma once

#include <QObject>

// The stop signals (SIGTERM, SIGINT, SIGHUP) as a Qt signal of the event loop.

namespace velmor::app {

class StopSignalWatch : public QObject {
    Q_OBJECT
  public:
    /// Catches the stop signals from now on; without a pipe for them (a process out of file
    /// descriptors) they keep ending the program at once.
    explicit StopSignalWatch(QObject* parent = nullptr);

  signals:
    /// A stop signal arrived; emitted by the event loop, once for the signals that came together.
    void Received();

  private:
    int fd_ = -1;
};

}  // namespace velmor::app
