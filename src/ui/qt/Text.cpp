/*
 * Converts between cp1252 bytes and QString by way of UTF-8, and words the message for a character
 * without a cp1252 byte. The Lines variants wrap the plain conversions and translate the line
 * breaks before or after them.
 */
#include "ui/qt/Text.h"

#include "platform/Cp1252.h"

namespace qb::qt {

QString fromCp1252(const std::string& bytes) { return QString::fromStdString(cp1252ToUtf8(bytes)); }

QString fromCp1252Lines(const std::string& bytes) {
    QString text = fromCp1252(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::optional<std::string> toCp1252(const QString& text, QString* badCharacter) {
    const std::string utf8 = text.toStdString();
    std::size_t bad = 0;
    std::optional<std::string> bytes = utf8ToCp1252(utf8, &bad);
    // badCharacter is written only on failure. A character beyond U+FFFF takes two QString units,
    // so both halves of its surrogate pair are returned.
    if (!bytes && badCharacter) {
        // The offending character starts at byte `bad` of the UTF-8 text.
        const QString tail =
            QString::fromUtf8(utf8.data() + std::min(bad, utf8.size()),
                              static_cast<qsizetype>(utf8.size() - std::min(bad, utf8.size())));
        *badCharacter = tail.isEmpty() ? QString() : tail.left(tail.at(0).isHighSurrogate() ? 2 : 1);
    }
    return bytes;
}

std::optional<std::string> toCp1252Lines(const QString& text, QString* badCharacter) {
    QString crlf = text;
    crlf.replace(QChar::ParagraphSeparator, QChar::LineFeed);
    // Existing CR LF pairs shrink to LF first; otherwise the next replacement would turn them into
    // CR CR LF.
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return toCp1252(crlf, badCharacter);
}

QString unstorableCharacterMessage(const QString& character) {
    return QStringLiteral(
               "The character \"%1\" cannot be stored: Quillbay keeps its texts in the "
               "Western European character set (Windows-1252), which does not have it. "
               "Nothing was changed.")
        .arg(character);
}

}  // namespace qb::qt
