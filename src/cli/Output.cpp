/*
 * Gathers output in memory, writes it in large chunks and remembers a failure until the end.
 * Callers append to the buffer and call Flush; Finish has to come last, as it writes the rest and
 * turns a failure into the exit status.
 */
#include "cli/Output.h"

#include <cerrno>

#include "cli/Commands.h"

namespace velmor::cli {

namespace {

constexpr std::size_t kChunk = 1 << 16;

// The order matters: FormatOptionSpecs hands out only the first element when --null is not wanted.
constexpr OptionSpec kFormatSpecs[] = {{"--json", false}, {"--null", false, '0'}};

}  // namespace

const char* const kFormatOptionsHelp =
    "Output options:\n"
    "  --json               one JSON object a line (see the manual page for its fields)\n"
    "  -0, --null           every field as it is, each ended by a NUL byte, instead of\n"
    "                       escaped fields separated by TABs\n";

std::span<const OptionSpec> FormatOptionSpecs(bool withNull) {
    return std::span<const OptionSpec>(kFormatSpecs).first(withNull ? 2 : 1);
}

std::string ReadFormat(const ParsedArgs& parsed, Format& format) {
    const bool json = parsed.Has("--json");
    const bool null = parsed.Has("--null");
    if (json && null) {
        return "--json and --null do not go together";
    }
    format = json ? Format::Json : null ? Format::Null : Format::Text;
    return "";
}

Output::Output(std::FILE* out) : out_(out) {
    // The extra room lets the text that crosses kChunk fit without a new allocation if it is no
    // longer than 1024 bytes.
    buffer_.reserve(kChunk + 1024);
}

void Output::Add(std::string_view text) {
    buffer_ += text;
    Flush();
}

void Output::Flush() {
    if (buffer_.size() >= kChunk) {
        Write();
    }
}

void Output::Write() {
    // After a failure nothing more is written, but the buffer is still cleared, so it cannot grow
    // without end.
    if (!failed_ && std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) {
        failed_ = true;
        // EPIPE is seen only where SIGPIPE does not end the process first.
        readerGone_ = errno == EPIPE;
    }
    buffer_.clear();
}

int Output::Finish(std::FILE* err) {
    Write();
    // The stream may have kept the data in its own buffer, so an error can first show here.
    if (!failed_ && std::fflush(out_) != 0) {
        failed_ = true;
        readerGone_ = errno == EPIPE;
    }
    // A reader that has gone gets its own status and no message.
    if (readerGone_) {
        return kReaderGoneStatus;
    }
    if (failed_) {
        std::fputs("velmor-cli: cannot write the output\n", err);
        return kOutputFailedStatus;
    }
    return 0;
}

}  // namespace velmor::cli
