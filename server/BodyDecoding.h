// Undoes a request body's Content-Encoding (gzip, deflate, br) under the same cap as a plain
// body: inflation stops as soon as the output would pass the cap, so a small compressed body
// can never become a large one in memory.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

enum class BodyDecodeStatus { Ok, TooLarge, Unsupported, Corrupt };

struct DecodedBody {
    BodyDecodeStatus status = BodyDecodeStatus::Ok;
    std::string text;
};

// contentEncoding is the header's value ("" or "identity": the body as it is).
DecodedBody DecodeBody(std::string_view contentEncoding, std::string body, size_t maxBytes);
