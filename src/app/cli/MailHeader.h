#pragma once
// Header lines of an exported message as every mail reader takes them: texts in ASCII or as
// RFC 2047 encoded words, and the From, To and Cc fields as lists of addresses, where only a
// display name is ever encoded and a screen name of the mail service is an address at aol.com.

#include <string>
#include <string_view>
#include <vector>

namespace qb::cli {

// Appends "Name: value" and a line break: the value in UTF-8, its controls made blanks (a
// header ends at its line), as RFC 2047 encoded words when it is not plain ASCII or too long
// for one line. Nothing for an empty value.
void appendHeaderLine(std::string& out, std::string_view name, std::string_view cp1252Value);

struct MailAddress {
    std::string name;     // UTF-8; empty when the address stands alone
    std::string address;  // ASCII: local part, "@", domain
};

// Room a caller that writes many headers keeps from one to the next, so that they are written
// without allocating.
struct HeaderScratch {
    std::string text;
    MailAddress address;
    std::string firstAddress;  // of the last address header written; empty when it had none
    std::string line;
};

void appendHeaderLine(std::string& out, std::string_view name, std::string_view cp1252Value,
                      HeaderScratch& scratch);

// The addresses of a stored From, To or Cc (code page 1252), separated by commas: "Name <addr>",
// a bare address, or a screen name, which is the address screenname@aol.com (its blanks left
// out, as the service ignores them; a screen name with blanks keeps them in the display name).
std::vector<MailAddress> parseAddressList(std::string_view cp1252Value);

// Appends "Name: " and the addresses, one a line, a display name beyond ASCII as encoded words
// and one with specials in quotes. Nothing for a value without addresses.
void appendAddressHeader(std::string& out, std::string_view name, std::string_view cp1252Value);
void appendAddressHeader(std::string& out, std::string_view name, std::string_view cp1252Value,
                         HeaderScratch& scratch);

}  // namespace qb::cli
