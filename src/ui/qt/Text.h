#pragma once
// The screen's side of the text rule: every stored text is cp1252; widgets show Unicode.

#include <QString>
#include <optional>
#include <string>

namespace qb::qt {

QString fromCp1252(const std::string& bytes);
// Multi-line text: CR LF line breaks become the widget's line feeds.
QString fromCp1252Lines(const std::string& bytes);

// The cp1252 form of what the user typed, or nothing when a character has no cp1252 byte;
// badCharacter then receives that character.
std::optional<std::string> toCp1252(const QString& text, QString* badCharacter = nullptr);
std::optional<std::string> toCp1252Lines(const QString& text, QString* badCharacter = nullptr);

// What the user is told when a typed character cannot be stored.
QString unstorableCharacterMessage(const QString& character);

}  // namespace qb::qt
