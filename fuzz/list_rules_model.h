// SPDX-License-Identifier: MIT
#pragma once
// The list file's line rules read the slow way, one byte and one line at a time, with none of the
// reader's shortcuts: what the fuzz targets hold the fast reader and its layers against.
#include <string>
#include <string_view>
#include <vector>

#include "palette/list_parser.h"

namespace list_rules_model {

struct KeyLine {
    std::string key, value;
    palette::TextEncoding encoding;
    bool operator==(const KeyLine&) const = default;
};

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }
inline bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

inline std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Every key line before the first group, in file order, with the file's encoding.
inline std::vector<KeyLine> keyLines(std::string_view bytes) {
    auto encoding = palette::TextEncoding::Latin1;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        encoding = palette::TextEncoding::Utf8;
        bytes.remove_prefix(3);
    }
    std::vector<KeyLine> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = at;
        while (end < bytes.size() && !isLineEnd(bytes[end])) ++end;
        const std::string_view line = trimBlanks(bytes.substr(at, end - at));
        at = end;
        while (at < bytes.size() && isLineEnd(bytes[at])) ++at;
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') break;
        const std::size_t eq = line.find('=');
        lines.push_back({std::string(trimBlanks(line.substr(0, eq))),
                         std::string(eq == std::string_view::npos ? std::string_view() : trimBlanks(line.substr(eq + 1))),
                         encoding});
    }
    return lines;
}

}  // namespace list_rules_model
