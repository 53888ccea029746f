#pragma once
// Turning the text/uri-list data of a native drop into path texts.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tuckbox::gtk {

// A path as UTF-8 text: bytes that are not valid UTF-8 in the lossless form of
// services/base/utf8.h, which the services map back to the same bytes.
std::string path_text(std::string_view path_bytes);

// The local path named by a file: URI (percent escapes decoded, host empty, "localhost" or
// this machine's name), as path text; nothing for any other URI.
std::optional<std::string> path_from_file_uri(std::string_view uri);

// Every local file path of a text/uri-list (CRLF or LF separated, '#' lines are comments), in
// order, duplicates kept; URIs that do not name a local file are left out.
std::vector<std::string> paths_from_uri_list(std::string_view uri_list);

}  // namespace tuckbox::gtk
