#pragma once
// CP932 (Windows-31J with the NEC and IBM extensions) through ICU.

#include <QByteArray>
#include <QString>

namespace worksheet {

// Invalid bytes become U+FFFD; never fails. Byte 0x5C reads as the yen
// sign U+00A5, as Japanese Windows shows it.
QString decodeCp932(QByteArrayView bytes);

// Encodes text; characters CP932 cannot hold are collected (each once, in
// order) into *unrepresentable and written as "?", as Windows writes them.
// Both U+00A5 and the backslash are written as byte 0x5C.
// Of duplicate codes (NEC row 13 / JIS X 0208, NEC-selected IBM / IBM
// extensions) one form comes back, the one Windows writes.
QByteArray encodeCp932(QStringView text, QString* unrepresentable = nullptr);

// Lines of a decoded text: CR LF and a lone CR end a line; a lone LF ends a
// line only in a text without any CR LF, else it stays in its line. The
// last line needs no end, and a text ending in a line end has no extra
// empty line after it.
QStringList splitLines(QStringView text);

}  // namespace worksheet
