#include "brotli-decode.h"

#include <brotli/decode.h>

#include <memory>

namespace kobrel {
namespace {

struct DecoderDeleter {
    void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> brotliDecode(std::span<const std::uint8_t> stream) {
    std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) return std::nullopt;

    // Start at the stored length and grow: text compresses about fourfold, so this settles in a
    // few doublings without ever over-allocating much for already-compressed files.
    std::vector<std::uint8_t> out(stream.size() < 64 ? 64 : stream.size());
    std::size_t availableIn = stream.size();
    const std::uint8_t* nextIn = stream.data();
    std::size_t written = 0;
    for (;;) {
        std::size_t availableOut = out.size() - written;
        std::uint8_t* nextOut = out.data() + written;
        const BrotliDecoderResult result = BrotliDecoderDecompressStream(
            decoder.get(), &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
        written = out.size() - availableOut;
        switch (result) {
            case BROTLI_DECODER_RESULT_SUCCESS:
                if (availableIn != 0) return std::nullopt;  // bytes after the stream's end
                out.resize(written);
                return out;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
                out.resize(out.size() * 2);
                break;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // truncated: all input was given
            case BROTLI_DECODER_RESULT_ERROR:
            default:
                return std::nullopt;
        }
    }
}

}  // namespace kobrel
