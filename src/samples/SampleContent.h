#pragma once
// The files of the sample installation, one builder function each, and the text helpers they
// share. The texts are written here in UTF-8 for the reader and stored in code page 1252, as
// every file of the installation holds them.

#include <string>
#include <string_view>

namespace qb::samples::sample {

// The cp1252 form of the text; throws std::invalid_argument for a character cp1252 lacks.
std::string cp1252(std::string_view utf8);
// cp1252, each "\n" a CR LF: the line breaks of memo texts.
std::string crlf(std::string_view utf8);
// cp1252, each "\n" a DEL byte (7F): the line breaks the mail client stores in message bodies.
std::string del(std::string_view utf8);

// The two screen names' mail stores.
std::string bobMailStore();
std::string anneMailStore();
// The folder outline index of the folder with Bob's unread mail, and how many it holds.
inline constexpr int kBobUnreadFolder = 3;
inline constexpr int kBobUnreadCount = 5;

std::string usersDat();
std::string bobMemoPad();
std::string anneMemoPad();

}  // namespace qb::samples::sample
