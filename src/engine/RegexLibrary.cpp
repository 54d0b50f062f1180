#include "engine/RegexLibrary.h"

#include <cctype>

#include "bregexp/Bregexp.h"
#include "engine/Codec.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/ProgramPaths.h"
#include "platform/SharedLibrary.h"

namespace velmor::engine {

namespace {

constexpr const char* kLibraryName = "libbregexp.so";
constexpr std::string_view kVersionPrefix = "正規表現 > ";

using CallFunction = int (*)(char*, char*, char*, BRegexp**, char*);
using FreeFunction = void (*)(BRegexp*);
using VersionFunction = char* (*)();

// text in UTF-8, the library's encoding, written into a buffer that keeps its capacity from
// call to call; false when the text cannot be converted.
bool ToLibrary(std::string_view text, Scheme scheme, std::string& buffer) {
    if (scheme == Scheme::Utf8) {
        buffer.assign(text);
        return true;
    }
    const auto u = ToUtf16(text, scheme);
    auto converted = u ? FromUtf16(*u, Scheme::Utf8) : std::nullopt;
    if (converted) {
        buffer = std::move(*converted);
    }
    return converted.has_value();
}

// The library's UTF-8 output written over text in the scheme (keeping text's capacity); false,
// leaving text alone, when the scheme cannot hold it.
bool FromLibrary(std::string_view output, Scheme scheme, std::string& text) {
    if (scheme == Scheme::Utf8) {
        text.assign(output);
        return true;
    }
    const auto u = ToUtf16(output, Scheme::Utf8);
    auto converted = u ? FromUtf16(*u, scheme) : std::nullopt;
    if (converted) {
        text = std::move(*converted);
    }
    return converted.has_value();
}

}  // namespace

struct RegexLibrary::Functions {
    CallFunction match;
    CallFunction subst;
    CallFunction trans;
    FreeFunction free;
    VersionFunction version;

    // The function that runs a command line: s substitutes and tr transliterates, as does y,
    // Perl's other name for tr; anything else matches.
    CallFunction For(std::string_view line) const {
        if (line.starts_with("tr") || (line.starts_with('y') && line.size() > 1 &&
                                       !std::isalnum(static_cast<unsigned char>(line[1])))) {
            return trans;
        }
        return line.starts_with('s') ? subst : match;
    }

    // One call by the library's contract: writable zero-terminated command and target, the
    // address of the target's end, a result handle released right after. A UTF-8 target is
    // handed over in place (the library only reads it); everything else goes through buffers
    // that keep their capacity from call to call. Returns the result; when it is > 0 and
    // output is given, the output text goes there (unless the scheme cannot hold it); when it
    // is < 0 and reason is given, the library's message goes there.
    int Call(CallFunction function, std::string_view command, std::string& target, Scheme scheme,
             std::string* output, std::string* reason = nullptr) const {
        thread_local std::string commandBuffer;
        thread_local std::string targetBuffer;
        std::string* libraryTarget = &target;
        if (!ToLibrary(command, scheme, commandBuffer)) {
            return 0;
        }
        if (scheme != Scheme::Utf8) {
            if (!ToLibrary(target, scheme, targetBuffer)) {
                return 0;
            }
            libraryTarget = &targetBuffer;
        }
        char message[BREGEXP_MESSAGE_SIZE];
        BRegexp* result = nullptr;
        const int status =
            function(commandBuffer.data(), libraryTarget->data(),
                     libraryTarget->data() + libraryTarget->size(), &result, message);
        if (status > 0 && output != nullptr) {
            const bool hasText = result != nullptr && result->outp != nullptr;
            FromLibrary(
                hasText ? std::string_view(result->outp,
                                           static_cast<std::size_t>(result->outendp - result->outp))
                        : std::string_view(),
                scheme, *output);
        }
        if (status < 0 && reason != nullptr) {
            reason->assign(message);
        }
        if (result != nullptr) {
            free(result);
        }
        return status;
    }
};

RegexLibrary::RegexLibrary() = default;
RegexLibrary::~RegexLibrary() = default;

std::shared_ptr<const RegexLibrary> RegexLibrary::Load(const std::vector<std::string>& folders) {
    auto regex = std::make_shared<RegexLibrary>();
    for (const std::string& folder : folders) {
        const std::string path = platform::JoinPath(folder, kLibraryName);
        if (folder.empty() || !platform::EntryExists(path)) {
            continue;
        }
        auto library = platform::SharedLibrary::Open(path);
        if (!library) {
            continue;
        }
        Functions functions{
            reinterpret_cast<CallFunction>(library->Symbol("BMatch")),
            reinterpret_cast<CallFunction>(library->Symbol("BSubst")),
            reinterpret_cast<CallFunction>(library->Symbol("BTrans")),
            reinterpret_cast<FreeFunction>(library->Symbol("BRegfree")),
            reinterpret_cast<VersionFunction>(library->Symbol("BRegexpVersion")),
        };
        // A library lacking any of the five is as good as none.
        if (functions.match && functions.subst && functions.trans && functions.free &&
            functions.version) {
            regex->library_ = std::move(library);
            regex->functions_ = std::make_unique<Functions>(functions);
            break;
        }
    }
    return regex;
}

std::vector<std::string> RegexLibrary::DefaultFolders() {
    return {platform::ExecutableFolder(), platform::InstalledLibraryFolder()};
}

bool RegexLibrary::IsLoaded() const {
    return functions_ != nullptr;
}

std::string RegexLibrary::VersionText() const {
    if (!IsLoaded()) {
        return std::string(kVersionPrefix) + "DLL NotFound";
    }
    const char* raw = functions_->version();
    std::string version = raw != nullptr ? raw : "";
    // Up to its fourth blank; a shorter text loses its last character.
    std::size_t blank = std::string::npos;
    for (int n = 0; n < 4; ++n) {
        blank = version.find(' ', blank == std::string::npos ? 0 : blank + 1);
        if (blank == std::string::npos) {
            break;
        }
    }
    if (blank != std::string::npos) {
        version.resize(blank);
    } else if (!version.empty()) {
        version.pop_back();
    }
    return std::string(kVersionPrefix) + version;
}

bool RegexLibrary::Match(std::string_view command, std::string_view text, Scheme scheme) const {
    if (!IsLoaded()) {
        return false;
    }
    std::string target(text);
    return functions_->Call(functions_->match, command, target, scheme, nullptr) > 0;
}

void RegexLibrary::RunRegexCommand(std::string& name, std::string_view line, Scheme scheme) const {
    if (!IsLoaded()) {
        return;
    }
    // The output is copied out of the result, so name may be target and output at once.
    functions_->Call(functions_->For(line), line, name, scheme, &name);
}

std::string RegexLibrary::Rejection(std::string_view line, Scheme scheme) const {
    std::string reason;
    if (IsLoaded()) {
        // A rejection lies in the command alone, so any target shows it.
        std::string target;
        functions_->Call(functions_->For(line), line, target, scheme, nullptr, &reason);
    }
    return reason;
}

}  // namespace velmor::engine
