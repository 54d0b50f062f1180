#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Text.h"

namespace velmor::platform {
class SharedLibrary;
}

namespace velmor::engine {

/// The regular-expression library libbregexp.so, loaded once at start when present. When it
/// is absent (no file, or a file lacking one of its five functions) every call reports "no
/// match" and command lines with "/" are not run as expressions.
class RegexLibrary {
  public:
    /// The absent library.
    RegexLibrary();
    /// Loads libbregexp.so from the first folder that holds a usable one.
    static std::shared_ptr<const RegexLibrary> Load(const std::vector<std::string>& folders);
    /// The folders Velmor looks in: beside the running program, then the installed one.
    static std::vector<std::string> DefaultFolders();

    ~RegexLibrary();
    RegexLibrary(const RegexLibrary&) = delete;
    RegexLibrary& operator=(const RegexLibrary&) = delete;

    bool IsLoaded() const;

    /// The version line of the About window: "正規表現 > " and the library's version text cut
    /// before its fourth blank, or "正規表現 > DLL NotFound".
    std::string VersionText() const;

    /// Whether the expression command (/re/ or m/re/) matches text; false when absent or
    /// the command is rejected. Both are in the scheme.
    bool Match(std::string_view command, std::string_view text, Scheme scheme) const;

    /// Applies one command line to a working name in place: s… substitutes, tr… (or y…)
    /// transliterates, anything else matches and yields the matched part. A command that
    /// fails or changes nothing leaves the name as it was.
    void RunRegexCommand(std::string& name, std::string_view line, Scheme scheme) const;

    /// Why the library rejects line as RunRegexCommand would run it: the library's message
    /// (English, such as "pattern at 5: missing closing parenthesis"). Empty when the line is
    /// accepted, when the library is absent, or when the line cannot be put in UTF-8.
    std::string Rejection(std::string_view line, Scheme scheme) const;

  private:
    struct Functions;
    std::unique_ptr<platform::SharedLibrary> library_;
    std::unique_ptr<Functions> functions_;
};

}  // namespace velmor::engine
