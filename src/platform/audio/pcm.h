// Sampled sound as the mixer plays it, and a named recipe for making one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <new>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace topple {

// Samples in memory of their own (malloc), so that a clip's float samples
// can become its 16-bit ones in place and give back the half they no longer
// need (Pcm16Clip::From): a long loop is never held twice while it is kept.
// Enough of a vector's ways for making and checking clips.
template <typename T>
class SampleBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    SampleBuffer() = default;
    explicit SampleBuffer(std::size_t n, T value = T()) { assign(n, value); }
    SampleBuffer(const T* first, std::size_t n) { Append(first, n); }
    explicit SampleBuffer(const std::vector<T>& v) : SampleBuffer(v.data(), v.size()) {}
    SampleBuffer(std::initializer_list<T> v) : SampleBuffer(v.begin(), v.size()) {}
    SampleBuffer(const SampleBuffer& o) : SampleBuffer(o.data(), o.size()) {}
    SampleBuffer(SampleBuffer&& o) noexcept : data_(o.data_), size_(o.size_), capacity_(o.capacity_) {
        o.data_ = nullptr;
        o.size_ = o.capacity_ = 0;
    }
    SampleBuffer& operator=(SampleBuffer o) noexcept {
        std::swap(data_, o.data_);
        std::swap(size_, o.size_);
        std::swap(capacity_, o.capacity_);
        return *this;
    }
    ~SampleBuffer() { std::free(data_); }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T& front() { return data_[0]; }
    T& back() { return data_[size_ - 1]; }
    const T& front() const { return data_[0]; }
    const T& back() const { return data_[size_ - 1]; }
    operator std::span<T>() { return {data_, size_}; }
    operator std::span<const T>() const { return {data_, size_}; }

    void assign(std::size_t n, T value) {
        size_ = 0;
        Reserve(n);
        std::fill(data_, data_ + n, value);
        size_ = n;
    }
    void resize(std::size_t n, T value = T()) {
        Reserve(n);
        if (n > size_) std::fill(data_ + size_, data_ + n, value);
        size_ = n;
    }
    void push_back(T v) {
        if (size_ == capacity_) Reserve(std::max<std::size_t>(16, capacity_ * 2));
        data_[size_++] = v;
    }
    // Appends [first, last) (only at the end).
    template <typename It>
    void insert(const T* at, It first, It last) {
        if (at != end()) std::abort();
        for (; first != last; ++first) push_back(*first);
    }
    friend bool operator==(const SampleBuffer& a, const SampleBuffer& b) {
        return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
    }

    // The memory itself, for turning samples of one type into another in
    // place: Release() hands it over (the buffer is left empty), Adopt()
    // takes memory from malloc holding `n` samples.
    void* Release() {
        void* p = data_;
        data_ = nullptr;
        size_ = capacity_ = 0;
        return p;
    }
    static SampleBuffer Adopt(void* p, std::size_t n) {
        SampleBuffer b;
        b.data_ = static_cast<T*>(p);
        b.size_ = b.capacity_ = p ? n : 0;
        return b;
    }

private:
    void Append(const T* first, std::size_t n) {
        Reserve(size_ + n);
        std::copy(first, first + n, data_ + size_);
        size_ += n;
    }
    void Reserve(std::size_t n) {
        if (n <= capacity_) return;
        void* p = std::realloc(data_, n * sizeof(T));
        if (!p) {
#if defined(__cpp_exceptions)
            throw std::bad_alloc();
#else
            std::abort();  // as the standard containers do in a build without exceptions
#endif
        }
        data_ = static_cast<T*>(p);
        capacity_ = n;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0, capacity_ = 0;
};

// Interleaved float samples in [-1, 1].
struct PcmClip {
    std::string name;
    SampleBuffer<float> samples;
    int channels = 1;
    int sampleRate = 44100;

    std::size_t Frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    double Seconds() const {
        return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0.0;
    }
};

// A clip as the mixer keeps it: 16-bit samples scaled so that the clip's
// own peak is full scale (a sample's value is samples[i] * unit). Half the
// memory of float; the rounding is at most half a step of the clip's peak,
// below a 16-bit output's own step.
struct Pcm16Clip {
    std::string name;
    SampleBuffer<std::int16_t> samples;
    int channels = 1;
    int sampleRate = 44100;
    float unit = 0.f;

    std::size_t Frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    // Non-finite samples are kept as silence. The float samples become the
    // 16-bit ones in place (the clip is left without samples).
    static Pcm16Clip From(PcmClip&& clip);
};

// Makes a clip a bounded share of the work at a time: each call does one
// share and returns true once `out` holds the finished clip.
using ClipSteps = std::function<bool(PcmClip& out)>;

// A clip by name and how to make it: all at once (`generate`) or in shares
// (`steps`, which gives a fresh maker; preferred when both are given). A
// lazy clip is made once it is first asked for (music: not every loop is
// needed in every session); the others are made ahead, before they are asked
// for, a share at a time (Mixer::MakeStep).
struct SoundDef {
    std::string name;
    std::function<PcmClip()> generate;
    bool lazy = false;
    std::function<ClipSteps()> steps;
};

}  // namespace topple
