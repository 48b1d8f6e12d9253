/*
 * Stores and edits pixels as packed bytes, and writes them to PAM or PNG files without a
 * compression library. Float colours are clamped and rounded to bytes on their way in, and access
 * by coordinate checks the bounds first, so callers may draw past the borders. blur works on a
 * premultiplied float copy and converts back at the end. writePng builds the whole file in memory:
 * rows go through storedZlib into a single IDAT chunk, and putChunk adds the length and checksum.
 */
#include "engine/paint/PixelImage.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "engine/paint/BoxBlur.h"

namespace px {

namespace {

// Rounds to nearest by adding a half before the truncating cast: 0.5 becomes 127.5 + 0.5 = 128.
// The clamp comes first because converting a float outside the byte range is undefined.
std::uint8_t toByte(float v) {
    v = v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
    return static_cast<std::uint8_t>(v * 255.f + 0.5f);
}

Rgba8 toRgba8(Color c) {
    return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
}

// CRC-32 (ISO 3309) as PNG chunks need it.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    // Built once, on the first call. Each entry is the result of running one byte value through
    // eight single-bit steps, so the loop below needs one lookup per byte.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Inverting on entry and on return lets an earlier result be passed as crc to continue over
    // more data; the default 0 starts afresh with all bits set.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// The length counts the body alone, while the checksum covers type and body, hence typeStart.
// Exactly four characters of type are read.
void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
    putBigEndian(out, std::uint32_t(body.size()));
    const std::size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    putBigEndian(out, crc32(out.data() + typeStart, out.size() - typeStart));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::vector<std::uint8_t> storedZlib(const std::vector<std::uint8_t>& raw) {
    // The two zlib header bytes must form a multiple of 31 when read as one big-endian number:
    // 0x7801 = 30721 = 31 * 991.
    std::vector<std::uint8_t> out{0x78, 0x01};
    std::size_t offset = 0;
    // The body runs at least once, so empty input still yields the final block that a deflate
    // stream needs.
    do {
        // A stored block has a 16-bit length, so 65535 is its limit: 70000 bytes become blocks of
        // 65535 and 4465.
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - offset);
        const bool last = offset + length == raw.size();
        // Bit 0 marks the final block, and the two zero bits above it select the stored type. The
        // rest pads to a byte boundary, where the length begins.
        out.push_back(last ? 1 : 0);
        out.push_back(std::uint8_t(length & 0xff));
        out.push_back(std::uint8_t(length >> 8));
        // The length is repeated with its bits inverted, low byte first, as the format demands for
        // a stored block.
        out.push_back(std::uint8_t(~length & 0xff));
        out.push_back(std::uint8_t((~length >> 8) & 0xff));
        out.insert(out.end(), raw.begin() + std::ptrdiff_t(offset),
                   raw.begin() + std::ptrdiff_t(offset + length));
        offset += length;
    } while (offset < raw.size());
    std::uint32_t a = 1, b = 0;  // Adler-32 of the raw bytes
    for (std::uint8_t byte : raw) {
        // Reducing at each byte keeps both sums below 65521, so each fits in its 16-bit half of
        // the checksum.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBigEndian(out, (b << 16) | a);
    return out;
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& header,
               const std::vector<std::uint8_t>& body) {
    // If the open fails, the stream is in a failed state, the writes do nothing and the result is
    // false.
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    file.write(reinterpret_cast<const char*>(body.data()), std::streamsize(body.size()));
    return bool(file);
}

}  // namespace

// width_ and height_ are declared before pixels_ and so are initialised first, which lets the
// buffer size use the clamped values. The cast makes the multiplication run in size_t rather than
// int.
PixelImage::PixelImage(int width, int height, Color fill)
    : width_(std::max(0, width)), height_(std::max(0, height)), pixels_(std::size_t(width_) * height_ * 4) {
    // The parameter hides the method of the same name, hence this->.
    if (!(toRgba8(fill) == Rgba8{})) this->fill(fill);  // the pixels start transparent black
}

Rgba8 PixelImage::pixel(int x, int y) const {
    if (!contains(x, y)) return {};
    const std::uint8_t* p = &pixels_[(std::size_t(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Color PixelImage::at(int x, int y) const {
    Rgba8 p = pixel(x, y);
    return Color::rgb8(p.r, p.g, p.b, p.a);
}

void PixelImage::set(int x, int y, Color c) {
    set(x, y, toRgba8(c));
}

void PixelImage::set(int x, int y, Rgba8 c) {
    if (!contains(x, y)) return;
    std::uint8_t* p = &pixels_[(std::size_t(y) * width_ + x) * 4];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

void PixelImage::fill(Color c) {
    const Rgba8 v = toRgba8(c);
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = v.r, pixels_[i + 1] = v.g, pixels_[i + 2] = v.b, pixels_[i + 3] = v.a;
    }
}

void PixelImage::blend(int x, int y, Color c, float coverage) {
    if (!contains(x, y)) return;
    blendInto(&pixels_[(std::size_t(y) * width_ + x) * 4], c, coverage);
}

PixelImage PixelImage::flippedHorizontally() const {
    PixelImage out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.set(width_ - 1 - x, y, pixel(x, y));
    return out;
}

PixelImage PixelImage::flippedVertically() const {
    PixelImage out(width_, height_);
    const std::size_t rowBytes = std::size_t(width_) * 4;
    // Rows are packed, so each is copied whole: row 0 lands in row height_ - 1.
    for (int y = 0; y < height_; ++y)
        std::copy_n(pixels_.begin() + std::ptrdiff_t(y * rowBytes), rowBytes,
                    out.pixels_.begin() + std::ptrdiff_t((height_ - 1 - y) * rowBytes));
    return out;
}

PixelImage PixelImage::crop(int x, int y, int width, int height) const {
    // The constructor clamps negative sizes, so the loops use the size of out. x and y may be
    // negative: crop(-2, 0, 4, 1) gives two transparent pixels, then pixels 0 and 1 of row 0.
    PixelImage out(width, height);
    for (int row = 0; row < out.height_; ++row)
        for (int column = 0; column < out.width_; ++column) out.set(column, row, pixel(x + column, y + row));
    return out;
}

void PixelImage::blur(float radius) {
    // The negated comparison also returns for a NaN radius.
    if (!(radius > 0.f) || pixels_.empty()) return;
    constexpr float toUnit = 1.f / 255.f;
    std::vector<float> premultiplied(pixels_.size());
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        // Weighting by alpha keeps the colour of transparent pixels out of the average. Opaque
        // white mixed equally with transparent black gives colour 0.5 and alpha 0.5, which divides
        // back to white, not grey.
        const float a = pixels_[i + 3] * toUnit;
        premultiplied[i] = pixels_[i] * toUnit * a;
        premultiplied[i + 1] = pixels_[i + 1] * toUnit * a;
        premultiplied[i + 2] = pixels_[i + 2] * toUnit * a;
        premultiplied[i + 3] = a;
    }
    BoxBlur::gaussian(premultiplied, width_, height_, 4, radius * 0.5f);
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        const float a = premultiplied[i + 3];
        // Guards the division; alpha this small rounds to 0 anyway, and the pixel becomes
        // transparent black.
        const float inverse = a > 1e-6f ? 1.f / a : 0.f;
        pixels_[i] = toByte(premultiplied[i] * inverse);
        pixels_[i + 1] = toByte(premultiplied[i + 1] * inverse);
        pixels_[i + 2] = toByte(premultiplied[i + 2] * inverse);
        pixels_[i + 3] = toByte(a);
    }
}

bool PixelImage::writePam(const std::string& path) const {
    const std::string text = "P7\nWIDTH " + std::to_string(width_) + "\nHEIGHT " + std::to_string(height_) +
                             "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    return writeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()), pixels_);
}

bool PixelImage::writePng(const std::string& path) const {
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    putBigEndian(header, std::uint32_t(width_));
    putBigEndian(header, std::uint32_t(height_));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive, no interlace
    putChunk(png, "IHDR", header);
    // Each row starts with filter type 0 (none).
    const std::size_t rowBytes = std::size_t(width_) * 4;
    std::vector<std::uint8_t> raw;
    // One extra byte per row holds the filter type: a row of 3 pixels takes 13 bytes.
    raw.reserve((rowBytes + 1) * height_);
    for (int y = 0; y < height_; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), pixels_.begin() + std::ptrdiff_t(y * rowBytes),
                   pixels_.begin() + std::ptrdiff_t((y + 1) * rowBytes));
    }
    putChunk(png, "IDAT", storedZlib(raw));
    // Must come last. Its empty body still gets a length of 0 and a checksum over the four type
    // letters.
    putChunk(png, "IEND", {});
    return writeFile(path, png, {});
}

}  // namespace px
