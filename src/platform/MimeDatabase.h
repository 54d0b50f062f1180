#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace velmor::platform {

/// Descriptions of file types from the freedesktop shared MIME database (the "mime" folder of
/// each data folder: globs2 for the extensions, <type>.xml for the descriptions). Files are
/// read on first use; a missing or unreadable database simply knows no types.
class MimeDatabase {
  public:
    /// Reads the database under dataFolders, earlier folders first; descriptions in language
    /// ("ja", or "" for the default English text).
    MimeDatabase(std::vector<std::string> dataFolders, std::string language);

    /// $XDG_DATA_HOME (default ~/.local/share), then each of $XDG_DATA_DIRS (default
    /// /usr/local/share:/usr/share).
    static std::vector<std::string> DefaultDataFolders();

    /// The type of a file name by the suffix globs ("*." and no wildcard after it), e.g.
    /// "a.txt" gives "text/plain": of the globs that match, the one of highest weight, then the
    /// longest ("a.tar.gz" is a compressed tar, not gzip), then a case-sensitive one before one
    /// that ignores ASCII case. "" when none matches.
    std::string TypeOfName(std::string_view name) const;

    /// The description (the comment) of a type in UTF-8: the one of the language when there is
    /// one, else the default one, trimmed; "" when the type has none.
    std::string Description(std::string_view mimeType) const;

  private:
    struct Glob {
        std::string type;
        int weight = 0;
    };
    void LoadGlobs() const;

    std::vector<std::string> dataFolders_;
    std::string language_;
    mutable bool loaded_ = false;
    // By the glob without its "*": ".tar.gz".
    mutable std::unordered_map<std::string, Glob> exactGlobs_;   // case-sensitive
    mutable std::unordered_map<std::string, Glob> foldedGlobs_;  // by its ASCII lower case
};

}  // namespace velmor::platform
