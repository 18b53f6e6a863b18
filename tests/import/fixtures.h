// SPDX-License-Identifier: MIT
// Small palette files made byte by byte, for the import tests and nothing else.
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/source_palette.h"

namespace fixtures {

class Bytes {
public:
    Bytes& text(std::string_view s) { return bytes_.insert(bytes_.end(), s.begin(), s.end()), *this; }
    Bytes& u8(unsigned v) { return bytes_.push_back(static_cast<unsigned char>(v)), *this; }
    Bytes& u16be(unsigned v) { return u8(v >> 8 & 0xFF).u8(v & 0xFF); }
    Bytes& u32be(std::uint32_t v) { return u16be(v >> 16).u16be(v & 0xFFFF); }
    Bytes& u16le(unsigned v) { return u8(v & 0xFF).u8(v >> 8 & 0xFF); }
    Bytes& u32le(std::uint32_t v) { return u16le(v & 0xFFFF).u16le(v >> 16); }
    Bytes& f32be(float v) { return u32be(std::bit_cast<std::uint32_t>(v)); }
    Bytes& utf16be(std::u16string_view s) {
        for (char16_t c : s) u16be(c);
        return *this;
    }
    Bytes& append(const Bytes& other) { return bytes_.insert(bytes_.end(), other.bytes_.begin(), other.bytes_.end()), *this; }
    std::size_t size() const { return bytes_.size(); }
    std::span<const unsigned char> span() const { return bytes_; }
    std::string str() const { return std::string(bytes_.begin(), bytes_.end()); }
    // The first n bytes only: a file cut short.
    Bytes cut(std::size_t n) const {
        Bytes b;
        b.bytes_.assign(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(std::min(n, bytes_.size())));
        return b;
    }

private:
    std::vector<unsigned char> bytes_;
};

// ASE: a name block body (units including the terminating zero).
inline Bytes aseName(std::u16string_view name) {
    return Bytes().u16be(static_cast<unsigned>(name.size() + 1)).utf16be(name).u16be(0);
}

inline Bytes aseBlock(unsigned type, const Bytes& body) {
    return Bytes().u16be(type).u32be(static_cast<std::uint32_t>(body.size())).append(body);
}

inline Bytes aseColour(std::u16string_view name, std::string_view model, std::initializer_list<float> values) {
    Bytes body = aseName(name);
    body.text(model);
    for (float v : values) body.f32be(v);
    body.u16be(2);  // a normal colour
    return aseBlock(0x0001, body);
}

inline Bytes aseFile(std::uint32_t blockCount, std::initializer_list<Bytes> blocks) {
    Bytes file;
    file.text("ASEF").u16be(1).u16be(0).u32be(blockCount);
    for (const Bytes& b : blocks) file.append(b);
    return file;
}

struct AcoColour {
    unsigned space, w, x, y, z;
    std::u16string name;
};

inline Bytes acoSection(unsigned version, std::initializer_list<AcoColour> colours) {
    Bytes b;
    b.u16be(version).u16be(static_cast<unsigned>(colours.size()));
    for (const AcoColour& c : colours) {
        b.u16be(c.space).u16be(c.w).u16be(c.x).u16be(c.y).u16be(c.z);
        if (version == 2) b.u32be(static_cast<std::uint32_t>(c.name.size() + 1)).utf16be(c.name).u16be(0);
    }
    return b;
}

inline Bytes riffPal(std::initializer_list<importing::Rgb> colours) {
    Bytes data;
    data.u16le(0x300).u16le(static_cast<unsigned>(colours.size()));
    for (const auto& c : colours) data.u8(c.red).u8(c.green).u8(c.blue).u8(0);
    Bytes file;
    file.text("RIFF").u32le(static_cast<std::uint32_t>(4 + 8 + data.size())).text("PAL ").text("data");
    file.u32le(static_cast<std::uint32_t>(data.size())).append(data);
    return file;
}

// The codes of a palette's colours, "RRGGBB", to compare with a row of a table.
inline std::vector<std::string> codes(const importing::SourcePalette& palette) {
    std::vector<std::string> out;
    constexpr char digits[] = "0123456789ABCDEF";
    for (const auto& c : palette.colours) {
        out.push_back({digits[c.red >> 4], digits[c.red & 15], digits[c.green >> 4], digits[c.green & 15],
                       digits[c.blue >> 4], digits[c.blue & 15]});
    }
    return out;
}

}  // namespace fixtures
