#pragma once

class QEvent;

// Ctrl+Enter or Shift+Enter in a text box runs the rename. The modifier is often let go before
// Enter, so the press decides and the release of Enter runs it; the box sees neither.

namespace velmor::app {

class ExecuteKey {
  public:
    enum class Outcome {
        NotMine,  ///< any other key or event: the box handles it
        Swallow,  ///< part of the execute key: the box must not see it
        Execute,  ///< the execute key was released: run the rename
    };

    /// What event, sent to the text box, means.
    Outcome Handle(const QEvent& event);

  private:
    bool down_ = false;  ///< Enter was pressed with Ctrl or Shift and not released yet
};

}  // namespace velmor::app
