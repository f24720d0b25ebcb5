#pragma once
// Which encoding a data file is in. Files from Windows are CP932; files from
// Linux editors and Chromebooks are UTF-8, with or without a byte-order mark.
// A file is written back in the encoding it was read in.

#include <QByteArray>
#include <QString>

namespace worksheet {

enum class TextEncoding { Cp932, Utf8, Utf8WithBom };

struct FileText {
    QString text;
    TextEncoding encoding = TextEncoding::Cp932;
};

// UTF-8 when the bytes begin with a UTF-8 byte-order mark, or are valid
// UTF-8 holding at least one multi-byte sequence; CP932 otherwise (also for
// bytes valid in neither, which read as they always have). Never fails.
FileText decodeFileBytes(QByteArrayView bytes);

// Characters the encoding cannot hold (only CP932 has such) are collected
// into *unrepresentable and written as "?".
QByteArray encodeFileText(QStringView text, TextEncoding encoding, QString* unrepresentable = nullptr);

// The print buffer of a UTF-8 file carries the byte-order mark, so it is
// read as UTF-8 even when a shuffle leaves only ASCII lines in it.
TextEncoding printBufferEncoding(TextEncoding dataFileEncoding);

}  // namespace worksheet
