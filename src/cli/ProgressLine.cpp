/*
 * Draws a status text over itself on one terminal line, dropping calls that come too early or too
 * soon after the last drawing, and wipes the line only if one was drawn.
 */
#include "cli/ProgressLine.h"

#include <unistd.h>

namespace velmor::cli {

namespace {

constexpr auto kFirstAfter = std::chrono::seconds(1);
constexpr auto kRedrawAfter = std::chrono::milliseconds(100);
// Back to the start of the line, and the rest of the line wiped.
constexpr std::string_view kWipe = "\r\033[K";

}  // namespace

ProgressLine::ProgressLine(std::FILE* stream, bool shown)
    : stream_(stream), enabled_(shown && isatty(fileno(stream)) == 1) {}

void ProgressLine::Show(std::string_view text) {
    if (!enabled_) {
        return;
    }
    const Clock::time_point now = Clock::now();
    // A dropped text is not kept for later: a call 40 ms after the last drawing leaves the old
    // text until Show is called again.
    if (now - start_ < kFirstAfter || now - drawn_ < kRedrawAfter) {
        return;
    }
    drawn_ = now;
    std::fwrite(kWipe.data(), 1, kWipe.size(), stream_);
    std::fwrite(text.data(), 1, text.size(), stream_);
    std::fflush(stream_);
    onScreen_ = true;
}

void ProgressLine::Clear() {
    if (onScreen_) {
        std::fwrite(kWipe.data(), 1, kWipe.size(), stream_);
        std::fflush(stream_);
        onScreen_ = false;
    }
}

}  // namespace velmor::cli
