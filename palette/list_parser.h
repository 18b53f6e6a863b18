// SPDX-License-Identifier: MIT
#pragma once

#include <concepts>
#include <cstddef>
#include <string_view>

#include "palette/list_lines.h"
#include "palette/text_arena.h"

namespace palette {

// Where the parser files key lines: key and value as the file's bytes, and how to decode them.
template <typename Sink>
concept KeyLineSink = requires(Sink& sink, std::string_view key, std::string_view value, TextEncoding encoding) {
    { sink.keyLine(key, value, encoding) } -> std::same_as<void>;
};

// Reads a list file's bytes, whole or in pieces, and hands every key line that can be found, in
// file order, to its sink: it decides the encoding from the byte-order mark, passes over empty
// lines and comments, and stops for good at the first group line. It decodes nothing and keeps
// nothing of the lines.
template <KeyLineSink Sink>
class ListParser {
public:
    explicit ListParser(Sink& sink) : sink_(sink) {}

    // Takes the next bytes of the file and returns how many it used; the rest (a line that goes on)
    // must come again at the front of the next call. atEnd: nothing follows these bytes.
    std::size_t feed(std::string_view bytes, bool atEnd) {
        if (done_) return bytes.size();
        std::size_t used = 0;
        if (!started_) {
            if (bytes.size() < byteOrderMark.size() && !atEnd) return 0;  // too early to tell
            started_ = true;
            if (bytes.starts_with(byteOrderMark)) {
                encoding_ = TextEncoding::Utf8;
                used = byteOrderMark.size();
            }
        }
        used += forEachLine(bytes.substr(used), atEnd, [this](std::string_view text) {
            const ListLine line = cutLine(text);
            if (line.kind == LineKind::Group) {
                done_ = true;
                return false;
            }
            if (line.kind == LineKind::Key) sink_.keyLine(line.key, line.value, encoding_);
            return true;
        });
        if (atEnd) done_ = true;
        return used;
    }

    // True once nothing more can be found: after the first group line or the end of the file.
    bool done() const { return done_; }

    TextEncoding encoding() const { return encoding_; }

private:
    Sink& sink_;
    TextEncoding encoding_ = TextEncoding::Latin1;
    bool started_ = false;
    bool done_ = false;
};

}  // namespace palette
