// A fixed, portable hash of values' bit patterns (64-bit FNV-1a), for
// checksums of the game's state that must come out the same with every
// compiler, standard library and in the browser. Not std::hash, whose
// results are the library's own.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace topple {

class Fnv1a {
public:
    static constexpr uint64_t kOffset = 0xcbf29ce484222325ull;
    static constexpr uint64_t kPrime = 0x100000001b3ull;

    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= kPrime;
        }
    }
    // Fixed-width values, least significant byte first whatever the machine.
    void U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) Byte(static_cast<unsigned char>(v >> (8 * i)));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) Byte(static_cast<unsigned char>(v >> (8 * i)));
    }
    void Int(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void Bool(bool v) { Byte(v ? 1 : 0); }
    void Float(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U32(bits);
    }
    void Text(std::string_view s) {
        U64(s.size());
        Bytes(s.data(), s.size());
    }
    uint64_t value() const { return h_; }

private:
    void Byte(unsigned char b) {
        h_ ^= b;
        h_ *= kPrime;
    }
    uint64_t h_ = kOffset;
};

}  // namespace topple
