/*
 * Checks, decodes and converts text between UTF-8, cp1252 and the sets iconv knows.
 * utf8SequenceLength is the test by which the functions that walk UTF-8 step: it tells them how
 * far to move on, or that the byte at hand begins no valid sequence. Conversions by iconv go
 * through openConverter and convert, for a named set as well as for nearest forms. toCp1252Nearest
 * first tries the table conversion of the whole text and goes character by character only when
 * that fails. The one state kept between calls is a Transliterator for each thread.
 */
#include "platform/Charset.h"

#include <iconv.h>
#include <locale.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/Cp1252.h"

namespace qb {

// The first byte fixes the length and the range allowed for the second. cont checks the bounds
// before it reads, so a sequence cut off by the end gives 0: E2 82 AC gives 3, E2 82 alone gives
// 0. The first byte is read unchecked.
std::size_t utf8SequenceLength(std::string_view bytes) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const auto cont = [&](std::size_t i) { return i < bytes.size() && (b(i) & 0xC0) == 0x80; };
    const unsigned char b0 = b(0);
    if (b0 < 0x80) return 1;
    // C0 and C1 could only begin overlong forms of ASCII, so two-byte sequences start at C2.
    if (b0 >= 0xC2 && b0 <= 0xDF) return cont(1) ? 2 : 0;
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (!cont(1) || !cont(2)) return 0;
        // E0 with a second byte below A0 would be a value under U+0800, which fits two bytes; ED
        // with A0 or more would be a surrogate.
        if ((b0 == 0xE0 && b(1) < 0xA0) || (b0 == 0xED && b(1) >= 0xA0)) return 0;
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3)) return 0;
        // F0 with a second byte below 90 would be a value under U+10000; F4 with 90 or more would
        // pass U+10FFFF.
        if ((b0 == 0xF0 && b(1) < 0x90) || (b0 == 0xF4 && b(1) >= 0x90)) return 0;
        return 4;
    }
    return 0;
}

namespace {

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using Converter = std::unique_ptr<void, IconvCloser>;

// The target comes first, as in iconv_open. The result is null when the system has no such
// conversion.
Converter openConverter(const std::string& to, const std::string& from) {
    const iconv_t cd = iconv_open(to.c_str(), from.c_str());
    // iconv_open's failure is the handle (iconv_t)-1.
    return Converter(reinterpret_cast<std::intptr_t>(cd) == -1 ? nullptr : cd);
}

// Runs the converter over all of in; false when it meets a byte it cannot convert.
bool convert(void* cd, std::string_view in, std::string& out) {
    char* inAt = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    char buffer[1024];
    while (true) {
        char* outAt = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t r =
            iconv(static_cast<iconv_t>(cd), inLeft ? &inAt : nullptr, &inLeft, &outAt, &outLeft);
        // Appended before the result is looked at, because a full buffer is reported as an error
        // too. After a real failure out therefore holds the part converted so far, which both
        // callers discard.
        out.append(buffer, static_cast<std::size_t>(outAt - buffer));
        if (r != static_cast<std::size_t>(-1)) {
            if (inLeft == 0) break;
            continue;
        }
        // E2BIG only says that the buffer is full: iconv has moved inAt and inLeft, so the next
        // round goes on from there.
        if (errno != E2BIG) return false;
    }
    return true;
}

// The nearest forms come from the transliteration tables of a locale; the C.UTF-8 locale of
// the C library has them whatever the user's locale is, so a memo reads the same everywhere.
class Transliterator {
public:
    Transliterator() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {}
    ~Transliterator() {
        if (locale_) freelocale(locale_);
    }
    Transliterator(const Transliterator&) = delete;
    Transliterator& operator=(const Transliterator&) = delete;

    // The cp1252 form of one UTF-8 character, "?" when there is none.
    std::string nearest(std::string_view character) {
        // uselocale changes the calling thread only. The locale must be in force while the
        // converter runs, and the earlier one is put back before returning. If newlocale failed,
        // the thread's own locale serves.
        const locale_t previous = locale_ ? uselocale(locale_) : nullptr;
        if (!converter_) converter_ = openConverter("CP1252//TRANSLIT", "UTF-8");
        std::string out;
        const bool done = converter_ && convert(converter_.get(), character, out);
        if (previous) uselocale(previous);
        // A combining mark has the empty form: the letter before it stands for both.
        return done ? out : "?";
    }

private:
    locale_t locale_;
    Converter converter_;
};

}  // namespace

bool isUtf8WithNonAscii(std::string_view bytes) {
    bool beyondAscii = false;
    for (std::size_t i = 0; i < bytes.size();) {
        // Runs of ASCII are passed over eight bytes at a time.
        for (std::uint64_t word; i + 8 <= bytes.size(); i += 8) {
            std::memcpy(&word, bytes.data() + i, 8);
            if (word & 0x8080808080808080ull) break;
        }
        // The word loop can stop exactly at the end, where bytes[i] may not be read.
        if (i >= bytes.size()) break;
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = utf8SequenceLength(bytes.substr(i));
        if (n == 0) return false;
        beyondAscii = true;
        i += n;
    }
    return beyondAscii;
}

std::string utf8OrCp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = utf8SequenceLength(bytes.substr(i));
        // Only one byte is given up, so a valid sequence right after it is still recognised: E9 C3
        // A9 becomes "éé".
        if (n == 0) {
            appendCp1252AsUtf8(out, bytes.substr(i, 1));
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::optional<std::string> decodeCharset(std::string_view bytes, std::string_view charset) {
    const Converter cd = openConverter("UTF-8", std::string(charset));
    if (!cd) return std::nullopt;
    std::string out;
    out.reserve(bytes.size() * 2);
    // All or nothing: one byte that cannot be converted discards the whole text.
    if (!convert(cd.get(), bytes, out)) return std::nullopt;
    return out;
}

Cp1252Text toCp1252Nearest(std::string_view utf8) {
    Cp1252Text result;
    if (auto whole = utf8ToCp1252(utf8)) {
        result.bytes = std::move(*whole);
        return result;
    }
    // Kept for the life of the thread, so the locale and the converter are set up once, and no two
    // threads share a converter's state.
    thread_local Transliterator transliterator;
    result.bytes.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n = utf8SequenceLength(utf8.substr(i));
        if (n == 0) {
            result.bytes += '?';
            ++result.replaced;
            ++i;
            continue;
        }
        const std::string_view character = utf8.substr(i, n);
        i += n;
        if (n == 1) {
            result.bytes += character;
        } else if (auto byte = utf8ToCp1252(character)) {
            result.bytes += *byte;
        } else {
            // The nearest form may be several bytes or none, but replaced counts characters: "→"
            // adds two bytes and one to the count.
            result.bytes += transliterator.nearest(character);
            ++result.replaced;
        }
    }
    return result;
}

}  // namespace qb
