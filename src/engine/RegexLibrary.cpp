#include "engine/RegexLibrary.h"

#include <cctype>

#include "bregexp/Bregexp.h"
#include "engine/Codec.h"
#include "platform/FileSystem.h"
#include "platform/ProgramPaths.h"
#include "platform/SharedLibrary.h"

namespace velmor::engine {

namespace {

constexpr const char* kLibraryName = "libbregexp.so";
constexpr std::string_view kVersionPrefix = "正規表現 > ";

using CallFunction = int (*)(char*, char*, char*, BRegexp**, char*);
using FreeFunction = void (*)(BRegexp*);
using VersionFunction = char* (*)();

// The line's text in UTF-8, the library's encoding; nullopt when it cannot be converted.
std::optional<std::string> ToLibrary(std::string_view text, Scheme scheme) {
    if (scheme == Scheme::Utf8) {
        return std::string(text);
    }
    const auto u = ToUtf16(text, scheme);
    return u ? FromUtf16(*u, Scheme::Utf8) : std::nullopt;
}

std::optional<std::string> FromLibrary(std::string text, Scheme scheme) {
    if (scheme == Scheme::Utf8) {
        return text;
    }
    const auto u = ToUtf16(text, Scheme::Utf8);
    return u ? FromUtf16(*u, scheme) : std::nullopt;
}

}  // namespace

struct RegexLibrary::Functions {
    CallFunction match;
    CallFunction subst;
    CallFunction trans;
    FreeFunction free;
    VersionFunction version;

    // One call by the library's contract: writable zero-terminated copies, the address of
    // the target's end, a result handle released right after. Returns the result and, when
    // it is > 0, the output text.
    int Call(CallFunction function, std::string command, std::string target,
             std::string& output) const {
        char message[BREGEXP_MESSAGE_SIZE] = {};
        BRegexp* result = nullptr;
        const int status = function(command.data(), target.data(), target.data() + target.size(),
                                    &result, message);
        if (status > 0) {
            output = result != nullptr && result->outp != nullptr ? result->outp : "";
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
    auto libraryCommand = ToLibrary(command, scheme);
    auto libraryText = ToLibrary(text, scheme);
    std::string output;
    return libraryCommand && libraryText &&
           functions_->Call(functions_->match, std::move(*libraryCommand), std::move(*libraryText),
                            output) > 0;
}

std::string RegexLibrary::RunRegexCommand(std::string_view name, std::string_view line,
                                          Scheme scheme) const {
    auto libraryLine = ToLibrary(line, scheme);
    auto libraryName = ToLibrary(name, scheme);
    if (!IsLoaded() || !libraryLine || !libraryName) {
        return std::string(name);
    }
    // s substitutes and tr transliterates, as does y, Perl's other name for tr.
    CallFunction function = functions_->match;
    if (line.starts_with("tr") || (line.starts_with('y') && line.size() > 1 &&
                                   !std::isalnum(static_cast<unsigned char>(line[1])))) {
        function = functions_->trans;
    } else if (line.starts_with('s')) {
        function = functions_->subst;
    }
    std::string output;
    if (functions_->Call(function, std::move(*libraryLine), std::move(*libraryName), output) <= 0) {
        return std::string(name);
    }
    auto converted = FromLibrary(std::move(output), scheme);
    return converted ? std::move(*converted) : std::string(name);
}

}  // namespace velmor::engine
