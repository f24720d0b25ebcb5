#pragma once
// The objects of a PDF that Qt's PDF engine has just written, to change a
// few of them and write the file again.
//
// Qt writes every object whole, one after another, and one classic
// cross-reference table at the end; each object's text then runs from its
// offset to the next one's. That is all this reads: it is not a reader of
// PDF files in general, and throws PrinterPageError on a file laid out
// otherwise. Values are read with their place in the object's text, so a
// change rewrites one value and leaves every other byte as Qt wrote it.

#include <QByteArray>

#include <map>
#include <utility>
#include <vector>

namespace platform {

// One value of an object's text: a number, name, string, reference,
// array, dictionary or (in a content stream) an operator.
struct PdfValue {
    enum class Kind { Number, Name, String, HexString, Reference, Array, Dictionary, Keyword };
    Kind kind = Kind::Keyword;
    QByteArray text;  // a name with its slash, a string's bytes, a keyword
    int reference = 0;  // the object a reference points to
    std::vector<PdfValue> items;  // an array's items
    std::vector<std::pair<QByteArray, PdfValue>> entries;  // a dictionary's, keys with their slash
    qsizetype begin = 0, end = 0;  // where the value lies in the text it was read from

    const PdfValue* find(const QByteArray& key) const;
};

// The values of a text one after another, up to its end or the first
// keyword "stream" or "endobj" (left unread). Throws PrinterPageError on
// a value that does not end.
std::vector<PdfValue> readPdfValues(const QByteArray& text);

class PdfObjects {
public:
    explicit PdfObjects(QByteArray pdf);

    // The text between "n 0 obj" and "endobj"; throws when there is none.
    QByteArray object(int number) const;
    // The object's first value: its dictionary for a font or a stream.
    PdfValue value(int number) const;
    // The bytes of a stream object between "stream" and "endstream", as
    // stored; its length must be a number in its dictionary.
    QByteArray streamData(int number) const;
    // Every object in use, in the order of the file.
    std::vector<int> numbers() const;

    void replace(int number, QByteArray text);
    // The file with every object replaced and a cross-reference table of
    // its own.
    QByteArray written() const;

private:
    void readTable(qsizetype table, qsizetype trailer);
    void closeSpans(qsizetype table);
    void readTrailer(qsizetype trailer);

    struct Span {
        qsizetype begin = 0, end = 0;  // "n 0 obj" to the next object or the table
    };
    QByteArray pdf_;
    std::map<int, Span> spans_;
    std::map<int, QByteArray> replaced_;
    qsizetype firstObject_ = 0;
    QByteArray trailer_;  // the trailer's dictionary, as written
    int tableSize_ = 0;  // its /Size
};

// Text with one value (read from it) put in place of another.
QByteArray withValue(const QByteArray& text, const PdfValue& old, const QByteArray& replacement);

}  // namespace platform
