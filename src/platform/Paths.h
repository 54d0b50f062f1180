#pragma once

#include <string>
#include <string_view>

// The one set of path texts that every layer uses: joining, the parent folder, the last
// component. Pure text: nothing here looks at the disk. Separators are "/" only; trailing
// separators are ignored ("/a/b/" names b), and a run of separators counts as one.
//
//   path      ParentFolder   LastComponent
//   ""        ""             ""
//   "/"       "/"            ""
//   "name"    ""             "name"
//   "a/b"     "a"            "b"
//   "/a/b/"   "/a"           "b"

namespace velmor::platform {

/// a and b joined by exactly one "/" (a's trailing and b's leading slashes dropped, so "/" and
/// "a" give "/a"); b unchanged when a is empty.
std::string JoinPath(const std::string& a, const std::string& b);

/// The folder that holds the last component of path: "/" for a component right below the
/// root (and for "/" itself), "" when path has no folder part ("name", "").
/// JoinPath(ParentFolder(p), LastComponent(p)) names the same entry as p.
std::string ParentFolder(std::string_view path);

/// The last component of path, without trailing separators: "" for "" and "/".
std::string_view LastComponent(std::string_view path);

/// path after the folder oldFolder became newFolder: newFolder when path is oldFolder, the same
/// place below newFolder when path lies below oldFolder, path itself otherwise.
std::string MovedPath(const std::string& path, const std::string& oldFolder,
                      const std::string& newFolder);

/// path without its trailing separators; "/" (and "//"...) stays "/", the root.
std::string_view WithoutTrailingSlashes(std::string_view path);

}  // namespace velmor::platform
