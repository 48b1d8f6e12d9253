#pragma once
// CanvasWords: the words of a canvas picture. They are the picture's own, or they are borrowed
// from memory the picture keeps alive (a file mapped by ScaledStore), read in place. Borrowed words
// are read-only: anything that changes them, or the size, first copies them into words of the
// picture's own. Copies of a picture share borrowed words.
//
// Reading goes through the const members; the non-const ones are for making a picture and copy
// borrowed words first.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace px {

class CanvasWords {
public:
    using value_type = std::uint32_t;
    using size_type = std::size_t;
    using iterator = std::uint32_t*;
    using const_iterator = const std::uint32_t*;

    CanvasWords() = default;
    CanvasWords(std::initializer_list<std::uint32_t> words) : own_(words) {}
    // Takes words as its own.
    CanvasWords(std::vector<std::uint32_t> words) : own_(std::move(words)) {}
    // Borrows count words at words, which stay valid while keep lives.
    CanvasWords(std::shared_ptr<const void> keep, const std::uint32_t* words, std::size_t count)
        : keep_(std::move(keep)), borrowed_(words), count_(count) {}

    CanvasWords(const CanvasWords&) = default;
    CanvasWords& operator=(const CanvasWords&) = default;
    // A picture moved from is left empty, its borrowed words with the new one.
    CanvasWords(CanvasWords&& other) noexcept
        : own_(std::move(other.own_)),
          keep_(std::move(other.keep_)),
          borrowed_(std::exchange(other.borrowed_, nullptr)),
          count_(std::exchange(other.count_, 0)) {
        other.own_.clear();
    }
    CanvasWords& operator=(CanvasWords&& other) noexcept {
        if (this != &other) {
            own_ = std::move(other.own_);
            other.own_.clear();
            keep_ = std::move(other.keep_);
            borrowed_ = std::exchange(other.borrowed_, nullptr);
            count_ = std::exchange(other.count_, 0);
        }
        return *this;
    }
    ~CanvasWords() = default;

    bool borrowed() const { return borrowed_ != nullptr; }
    std::size_t size() const { return borrowed_ ? count_ : own_.size(); }
    bool empty() const { return size() == 0; }
    std::size_t capacity() const { return borrowed_ ? count_ : own_.capacity(); }

    const std::uint32_t* data() const { return borrowed_ ? borrowed_ : own_.data(); }
    std::uint32_t* data() { return mine().data(); }
    const std::uint32_t& operator[](std::size_t i) const { return data()[i]; }
    std::uint32_t& operator[](std::size_t i) { return mine()[i]; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size(); }
    iterator begin() { return data(); }
    iterator end() { return data() + size(); }
    const std::uint32_t& front() const { return data()[0]; }
    const std::uint32_t& back() const { return data()[size() - 1]; }

    void resize(std::size_t n) { mine().resize(n); }
    void resize(std::size_t n, std::uint32_t word) { mine().resize(n, word); }
    void reserve(std::size_t n) { mine().reserve(n); }
    void assign(std::size_t n, std::uint32_t word) {
        drop();
        own_.assign(n, word);
    }
    void clear() {
        drop();
        own_.clear();
    }

    bool operator==(const CanvasWords& other) const {
        return size() == other.size() && std::equal(begin(), end(), other.begin());
    }

private:
    // The words as the picture's own, copied out of borrowed ones first.
    std::vector<std::uint32_t>& mine() {
        if (borrowed_) {
            own_.assign(borrowed_, borrowed_ + count_);
            drop();
        }
        return own_;
    }
    void drop() {
        keep_.reset();
        borrowed_ = nullptr;
        count_ = 0;
    }

    std::vector<std::uint32_t> own_;
    std::shared_ptr<const void> keep_;
    const std::uint32_t* borrowed_ = nullptr;
    std::size_t count_ = 0;
};

}  // namespace px
