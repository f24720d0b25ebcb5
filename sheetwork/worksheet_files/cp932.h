#pragma once
// CP932 (Windows-31J with the NEC and IBM extensions) through ICU.

#include <QByteArray>
#include <QString>

namespace worksheet {

// Invalid bytes become U+FFFD; never fails.
QString decodeCp932(QByteArrayView bytes);

// Encodes text; characters CP932 cannot hold are collected (each once, in
// order) into *unrepresentable and written as "?", as Windows writes them.
// Of duplicate codes (NEC row 13 / JIS X 0208, NEC-selected IBM / IBM
// extensions) one form comes back, the one Windows writes.
QByteArray encodeCp932(QStringView text, QString* unrepresentable = nullptr);

// Lines of a decoded text: CR LF, a lone CR and a lone LF end a line; the
// last line needs no end, and a text ending in a line end has no extra
// empty line after it.
QStringList splitLines(QStringView text);

}  // namespace worksheet
