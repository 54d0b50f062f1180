#pragma once

#include <string_view>

namespace velmor::execute {

/// How a message reads: Error for a change that failed or could not start, Information for the
/// rest (a summary of what was done).
enum class MessageKind { Information, Error };

/// Where the executor's messages go: a message box in the window, the terminal in velmor-cli, a
/// recorder in tests.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    /// Shows text (in the active multibyte scheme; it may hold line feeds) and returns once the
    /// user has seen it.
    virtual void ShowMessage(MessageKind kind, std::string_view text) = 0;
};

}  // namespace velmor::execute
