#pragma once
// Which encoding a data file is in. Files from Windows are CP932, or UTF-16
// with a byte-order mark when Notepad saved them as "Unicode"; files from
// Linux editors and Chromebooks are UTF-8, with or without a byte-order mark.
// A file is written back in the encoding it was read in.

#include <QByteArray>
#include <QString>

namespace worksheet {

enum class TextEncoding { Cp932, Utf8, Utf8WithBom, Utf16LeWithBom, Utf16BeWithBom };

struct FileText {
    QString text;
    TextEncoding encoding = TextEncoding::Cp932;
};

// By the byte-order mark when there is one (UTF-8, UTF-16 either way);
// else UTF-8 when the bytes are valid UTF-8 holding at least one multi-byte
// sequence, or mostly so (see below); CP932 otherwise (also for bytes
// read well in neither, which read as they always have). Bytes that cannot
// be read become U+FFFD. Never fails.
//
// Mostly UTF-8: a UTF-8 file damaged in a few bytes still reads as UTF-8
// when CP932 cannot read the bytes either and the valid multi-byte UTF-8
// sequences are at least kMostlyUtf8Ratio times the invalid ones. CP932
// Japanese text has far fewer valid UTF-8 sequences than invalid ones (one to
// four at most in the sample bank), a UTF-8 sheet some two hundred valid ones.
FileText decodeFileBytes(QByteArrayView bytes);
inline constexpr int kMostlyUtf8Ratio = 8;

// Characters the encoding cannot hold (only CP932 has such) are collected
// into *unrepresentable and written as "?".
QByteArray encodeFileText(QStringView text, TextEncoding encoding, QString* unrepresentable = nullptr);

// The print buffer of a file in any encoding but CP932 is UTF-8 with the
// byte-order mark, so it is read as UTF-8 even when a shuffle leaves only
// ASCII lines in it.
TextEncoding printBufferEncoding(TextEncoding dataFileEncoding);

// The byte-order mark the encoding writes at the start of a file; empty
// for CP932 and UTF-8 without one.
QByteArray byteOrderMark(TextEncoding encoding);

}  // namespace worksheet
