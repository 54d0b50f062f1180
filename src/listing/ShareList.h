#pragma once

#include <string>
#include <string_view>
#include <vector>

// The network shares the user lists in the program folder's "_netdrive.txt" for the folder tree.

namespace velmor::listing {

/// One share of the list. The password is kept only to be handed to a connection request: it is
/// never to be written to a log, a message or a command line.
struct Share {
    std::string path;  ///< "//server/share", without trailing separator
    std::string user;
    std::string password;
};

/// The shares of the list text, in line order. A line counts when it starts with two
/// backslashes or two slashes; it holds the share path (either separator, converted to "/")
/// and optional options "/U<user>" and "/P<password>" (either case), each up to the next space.
/// With backslashes the options start at the first "/"; with slashes at the first " /".
std::vector<Share> ParseShareList(std::string_view text);

/// The shares of the list file; none when the file cannot be read.
std::vector<Share> ReadShareList(const std::string& file);

}  // namespace velmor::listing
