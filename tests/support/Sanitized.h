#pragma once
// Whether this test build runs under the address sanitizer, where every run of the program costs
// many times as much: the heaviest sweeps then try a sample of their cases (the normal build
// tries them all).

namespace qb::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace qb::test
