// Capped request-body decompression; see BodyDecoding.h.
#include "server/BodyDecoding.h"

#include <brotli/decode.h>
#include <zlib.h>

#include <cctype>
#include <memory>

namespace {
// Drops spaces and tabs wherever they stand, so " GZip " becomes "gzip". A list such as "gzip, br"
// becomes "gzip,br", which matches no coding in DecodeBody and ends as Unsupported.
std::string Lower(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t')
            out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

// windowBits 15 + 32 reads both the gzip and the zlib wrapper; -15 is a raw deflate stream,
// which some clients send as "deflate".
DecodedBody Inflate(const std::string& body, size_t maxBytes, int windowBits)
{
    // Zeroed because inflateInit2 reads the allocator and input fields; null allocators select
    // zlib's own.
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK)
        return {BodyDecodeStatus::Corrupt, {}};
    // Created only after a successful init, so inflateEnd runs exactly once on every return below.
    std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&stream, inflateEnd);
    // The cast only satisfies zlib's non-const pointer type; inflate reads the input and does not
    // write to it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    std::string out;
    char chunk[64 * 1024];
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        int result = inflate(&stream, Z_NO_FLUSH);
        size_t produced = sizeof chunk - stream.avail_out;
        // Checked before appending, so out never passes maxBytes and the excess is at most the one
        // 64 KiB chunk. Output of exactly maxBytes is still accepted.
        if (out.size() + produced > maxBytes)
            return {BodyDecodeStatus::TooLarge, {}};
        out.append(chunk, produced);
        if (result == Z_STREAM_END)
            return {BodyDecodeStatus::Ok, std::move(out)};
        // With no input left and nothing produced before the end marker, the body was cut short. A
        // full chunk with no input left goes round again, since zlib may still hold output.
        if (result != Z_OK || (produced == 0 && stream.avail_in == 0))
            return {BodyDecodeStatus::Corrupt, {}};
    }
}

// The decoder advances in and availableIn itself, so each turn resumes where the last one stopped;
// only the output chunk is reset. The state's deleter frees it on every return.
DecodedBody Unbrotli(const std::string& body, size_t maxBytes)
{
    std::unique_ptr<BrotliDecoderState, void (*)(BrotliDecoderState*)> state(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance);
    if (!state)
        return {BodyDecodeStatus::Corrupt, {}};
    const uint8_t* in = reinterpret_cast<const uint8_t*>(body.data());
    size_t availableIn = body.size();
    std::string out;
    uint8_t chunk[64 * 1024];
    for (;;) {
        uint8_t* next = chunk;
        size_t availableOut = sizeof chunk;
        BrotliDecoderResult result = BrotliDecoderDecompressStream(state.get(), &availableIn, &in, &availableOut, &next, nullptr);
        size_t produced = sizeof chunk - availableOut;
        if (out.size() + produced > maxBytes)
            return {BodyDecodeStatus::TooLarge, {}};
        out.append(reinterpret_cast<const char*>(chunk), produced);
        if (result == BROTLI_DECODER_RESULT_SUCCESS)
            return {BodyDecodeStatus::Ok, std::move(out)};
        // The whole body was handed over at the start, so a request for more input means it is
        // truncated. The one result left, more output pending, is what keeps the loop going.
        if (result == BROTLI_DECODER_RESULT_ERROR || result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT)
            return {BodyDecodeStatus::Corrupt, {}};
    }
}
}  // namespace

// The body is taken by value so that an unencoded one can be moved into the result instead of
// copied.
DecodedBody DecodeBody(std::string_view contentEncoding, std::string body, size_t maxBytes)
{
    std::string coding = Lower(contentEncoding);
    if (coding.empty() || coding == "identity")
        return body.size() > maxBytes ? DecodedBody{BodyDecodeStatus::TooLarge, {}}
                                      : DecodedBody{BodyDecodeStatus::Ok, std::move(body)};
    if (coding == "gzip" || coding == "x-gzip")
        return Inflate(body, maxBytes, 15 + 32);
    if (coding == "deflate") {
        // Tries the wrapped form first and falls back to raw deflate only on Corrupt. TooLarge is
        // final: a second attempt would only repeat the work. The retry starts from the untouched
        // body with an empty output.
        DecodedBody wrapped = Inflate(body, maxBytes, 15 + 32);
        return wrapped.status == BodyDecodeStatus::Corrupt ? Inflate(body, maxBytes, -15) : wrapped;
    }
    if (coding == "br")
        return Unbrotli(body, maxBytes);
    return {BodyDecodeStatus::Unsupported, {}};
}
