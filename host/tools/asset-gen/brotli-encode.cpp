/*
 * Compresses a byte buffer with Brotli at maximum quality into a buffer sized by the encoder's
 * worst-case bound, then trims it to the bytes written.
 */
#include "brotli-encode.h"

#include <brotli/encode.h>

#include <stdexcept>

namespace kobrel::assetgen {

std::vector<std::uint8_t> brotliEncode(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(data.size()));
    std::size_t size = out.size();
    if (out.empty() ||
        BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                              data.size(), data.data(), &size, out.data()) != BROTLI_TRUE) {
        throw std::runtime_error("brotli compression failed");
    }
    // The encoder has set size to the actual compressed length.
    out.resize(size);
    return out;
}

}  // namespace kobrel::assetgen
