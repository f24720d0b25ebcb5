/*
 * Reads a PDF laid out as Qt writes it (objects one after another, then one classic
 * cross-reference table, trailer and startxref) and writes it back with some objects replaced.
 * Construction finds the table through startxref, records where each in-use object begins, ends
 * each span at the next object's offset, and keeps the trailer dictionary as text. object, value
 * and streamData read a span or its replacement, and replace only records new text. written copies
 * the leading bytes, then every object in file order, and appends a new table with the kept
 * trailer. Any layout it cannot follow throws PrinterPageError.
 */
#include "pdf_objects.h"

#include "printer_page.h"

#include <QList>

#include <algorithm>
#include <optional>
#include <string>

namespace platform {
namespace {

[[noreturn]] void unreadable(const char* why)
{
    throw PrinterPageError(std::string("印刷データを仕上げられません（") + why + "）");
}

bool isWhitespace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/'
        || c == '%';
}

bool isRegular(char c)
{
    return !isWhitespace(c) && !isDelimiter(c);
}

bool startsAt(const QByteArray& text, qsizetype at, QByteArrayView prefix)
{
    // False for a position outside the text, so callers need no range check of their own.
    return at >= 0 && at <= text.size() && QByteArrayView(text).sliced(at).startsWith(prefix);
}

bool isInteger(const QByteArray& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads values from a text, as PDF's syntax writes them.
class ValueReader {
public:
    explicit ValueReader(const QByteArray& text, qsizetype from = 0)
        : text_(text),
          at_(from)
    {
    }

    qsizetype position() const { return at_; }

    // The next value, or none at the end of the text, at a closing
    // bracket (left unread) or at "stream" and "endobj" (left unread).
    std::optional<PdfValue> next()
    {
        skipSpace();
        if (at_ >= text_.size())
            return std::nullopt;
        const char c = text_[at_];
        // A closing bracket or >> ends the current array or dictionary; it is left for
        // expectClosing to check and consume.
        if (c == ']' || c == '}' || (c == '>' && peek(1) == '>'))
            return std::nullopt;
        const qsizetype begin = at_;
        std::optional<PdfValue> value = readOne();
        if (!value)
            return std::nullopt;
        // Offsets into this reader's text, which withValue needs to splice the value later.
        value->begin = begin;
        value->end = at_;
        if (value->kind == PdfValue::Kind::Number && isInteger(value->text))
            foldReference(*value);
        return value;
    }

private:
    char peek(qsizetype ahead) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }

    void skipSpace()
    {
        while (at_ < text_.size()) {
            if (isWhitespace(text_[at_])) {
                ++at_;
            } else if (text_[at_] == '%') {
                while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r')
                    ++at_;
            } else {
                return;
            }
        }
    }

    QByteArray regularRun()
    {
        const qsizetype begin = at_;
        while (at_ < text_.size() && isRegular(text_[at_]))
            ++at_;
        return text_.mid(begin, at_ - begin);
    }

    std::optional<PdfValue> readOne()
    {
        PdfValue value;
        const char c = text_[at_];
        if (c == '/') {
            ++at_;
            value.kind = PdfValue::Kind::Name;
            value.text = '/' + regularRun();
        } else if (c == '<' && peek(1) == '<') {
            at_ += 2;
            value.kind = PdfValue::Kind::Dictionary;
            readEntries(value);
        } else if (c == '<') {
            ++at_;
            value.kind = PdfValue::Kind::HexString;
            value.text = hexString();
        } else if (c == '(') {
            ++at_;
            value.kind = PdfValue::Kind::String;
            value.text = literalString();
        } else if (c == '[' || c == '{') {
            ++at_;
            value.kind = PdfValue::Kind::Array;
            // Braces read as an array too, so a PostScript procedure in a CMap does not stop the
            // reading.
            readItems(value, c == '[' ? ']' : '}');
        } else if (isRegular(c)) {
            value.text = regularRun();
            // Digits, points and signs make a number; any other run, true or null among them, is a
            // keyword.
            const bool number = std::all_of(value.text.begin(), value.text.end(), [](char d) {
                return (d >= '0' && d <= '9') || d == '.' || d == '-' || d == '+';
            });
            value.kind = number ? PdfValue::Kind::Number : PdfValue::Kind::Keyword;
            // Stepped back so the caller sees the keyword again: streamData searches for stream
            // from the reader's position.
            if (value.text == "stream" || value.text == "endobj") {
                at_ -= value.text.size();
                return std::nullopt;
            }
        } else {
            unreadable("PDF の値が読めません");
        }
        return value;
    }

    void readEntries(PdfValue& dictionary)
    {
        while (true) {
            // No key means a closing mark or the end of the text was reached. Only >> is accepted
            // here, so a ] inside a dictionary throws.
            std::optional<PdfValue> key = next();
            if (!key) {
                expectClosing(">>");
                return;
            }
            std::optional<PdfValue> value = next();
            if (key->kind != PdfValue::Kind::Name || !value)
                unreadable("PDF の辞書が読めません");
            dictionary.entries.emplace_back(key->text, std::move(*value));
        }
    }

    void readItems(PdfValue& array, char closing)
    {
        while (std::optional<PdfValue> item = next())
            array.items.push_back(std::move(*item));
        expectClosing(QByteArray(1, closing));
    }

    void expectClosing(const QByteArray& closing)
    {
        skipSpace();
        if (!startsAt(text_, at_, closing))
            unreadable("PDF の値が閉じていません");
        at_ += closing.size();
    }

    QByteArray hexString()
    {
        QByteArray bytes;
        int high = -1;
        for (; at_ < text_.size() && text_[at_] != '>'; ++at_) {
            const int digit = hexDigit(text_[at_]);
            if (digit < 0) {
                if (!isWhitespace(text_[at_]))
                    unreadable("PDF の16進文字列が読めません");
                continue;
            }
            if (high < 0) {
                high = digit;
            } else {
                bytes += char(high << 4 | digit);
                high = -1;
            }
        }
        if (at_ >= text_.size())
            unreadable("PDF の値が閉じていません");
        ++at_;
        // An odd count of digits pads the last one with zero: <ABC> gives bytes AB C0.
        if (high >= 0)
            bytes += char(high << 4);
        return bytes;
    }

    // The bytes of a literal string as written, escapes and all: what a
    // text map or a font's dictionary needs of one is only where it ends.
    QByteArray literalString()
    {
        const qsizetype begin = at_;
        int depth = 1;
        for (; at_ < text_.size(); ++at_) {
            const char c = text_[at_];
            // A backslash skips the next byte, so escaped parentheses leave the depth alone, while
            // unescaped ones nest: (a(b)c) ends at its last parenthesis.
            if (c == '\\')
                ++at_;
            else if (c == '(')
                ++depth;
            else if (c == ')' && --depth == 0)
                break;
        }
        if (at_ >= text_.size())
            unreadable("PDF の値が閉じていません");
        return text_.mid(begin, at_++ - begin);
    }

    // "n g R" read as one reference.
    void foldReference(PdfValue& value)
    {
        // Unless an integer and R follow, the position goes back and the number stands alone: 12 0
        // R becomes a reference to 12, while 12 0 obj stays three values.
        const qsizetype after = at_;
        skipSpace();
        const QByteArray generation = regularRun();
        skipSpace();
        const QByteArray r = regularRun();
        if (isInteger(generation) && r == "R") {
            value.kind = PdfValue::Kind::Reference;
            value.reference = value.text.toInt();
            value.end = at_;
            return;
        }
        at_ = after;
    }

    const QByteArray& text_;
    qsizetype at_;
};

QByteArray objectHeader(int number)
{
    // Only generation 0 is accepted: closeSpans checks that each offset begins with this text.
    return QByteArray::number(number) + " 0 obj";
}

// Where the cross-reference table starts, as "startxref" says.
qsizetype tableOffset(const QByteArray& pdf)
{
    const qsizetype startxref = pdf.lastIndexOf("startxref");
    if (startxref < 0)
        unreadable("PDF の相互参照表がありません");
    bool ok = false;
    // The offset is the first line after the 9 letters of startxref, within 24 bytes. It must lie
    // before startxref and point at xref.
    const qsizetype table = pdf.mid(startxref + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || table < 0 || table >= startxref || !startsAt(pdf, table, "xref"))
        unreadable("PDF の相互参照表がありません");
    return table;
}

QByteArray tenDigits(qsizetype offset)
{
    return QByteArray::number(offset).rightJustified(10, '0');
}

}  // namespace

const PdfValue* PdfValue::find(const QByteArray& key) const
{
    for (const auto& [name, value] : entries)
        if (name == key)
            return &value;
    return nullptr;
}

std::vector<PdfValue> readPdfValues(const QByteArray& text)
{
    std::vector<PdfValue> values;
    ValueReader reader(text);
    while (std::optional<PdfValue> value = reader.next())
        values.push_back(std::move(*value));
    return values;
}

PdfObjects::PdfObjects(QByteArray pdf)
    : pdf_(std::move(pdf))
{
    // The order matters: closeSpans needs every begin from readTable, and the trailer is searched
    // for only after the table.
    const qsizetype table = tableOffset(pdf_);
    const qsizetype trailer = pdf_.indexOf("trailer", table);
    if (trailer < 0)
        unreadable("PDF のトレーラーがありません");
    readTable(table, trailer);
    closeSpans(table);
    readTrailer(trailer);
}

// Subsections: "first count", then count lines "offset generation n|f".
void PdfObjects::readTable(qsizetype table, qsizetype trailer)
{
    const QList<QByteArray> words = pdf_.mid(table + 4, trailer - table - 4).simplified().split(' ');
    bool ok = false;
    for (qsizetype at = 0; at + 1 < words.size();) {
        const int first = words[at].toInt(&ok);
        const int count = ok ? words[at + 1].toInt(&ok) : 0;
        // Each subsection must have its count times three words left, or the table throws before
        // reading past the list.
        if (!ok || count < 0 || at + 2 + 3 * qsizetype(count) > words.size())
            unreadable("PDF の相互参照表が読めません");
        at += 2;
        for (int k = 0; k < count; ++k, at += 3) {
            // Free (f) entries are skipped, so only in-use objects get a span; a number listed
            // twice keeps the later offset.
            if (words[at + 2] != "n")
                continue;
            const qsizetype offset = words[at].toLongLong(&ok);
            // An offset must be positive and lie before the table.
            if (!ok || offset <= 0 || offset >= table)
                unreadable("PDF の相互参照表が読めません");
            spans_[first + k].begin = offset;
        }
    }
}

// Each object runs to the next one in the file, the last to the table.
void PdfObjects::closeSpans(qsizetype table)
{
    std::vector<std::pair<qsizetype, int>> byOffset;
    for (const auto& [number, span] : spans_)
        byOffset.emplace_back(span.begin, number);
    // Sorted by offset, each object ends where the next begins: objects at 15, 80 and 200 with the
    // table at 500 span 15–80, 80–200 and 200–500.
    std::sort(byOffset.begin(), byOffset.end());
    for (std::size_t k = 0; k < byOffset.size(); ++k) {
        const auto [offset, number] = byOffset[k];
        spans_[number].end = k + 1 < byOffset.size() ? byOffset[k + 1].first : table;
        // Every offset must start with its own header, so a table that disagrees with the objects
        // throws.
        if (!startsAt(pdf_, offset, objectHeader(number)))
            unreadable("PDF のオブジェクトが相互参照表の位置にありません");
    }
    firstObject_ = byOffset.empty() ? table : byOffset.front().first;
}

void PdfObjects::readTrailer(qsizetype trailer)
{
    ValueReader reader(pdf_, trailer + 7);
    const std::optional<PdfValue> dictionary = reader.next();
    if (!dictionary || dictionary->kind != PdfValue::Kind::Dictionary)
        unreadable("PDF のトレーラーが読めません");
    trailer_ = pdf_.mid(dictionary->begin, dictionary->end - dictionary->begin);
    // A missing or non-number /Size leaves 0, and written then sizes the table from the highest
    // object number.
    if (const PdfValue* size = dictionary->find("/Size"); size && size->kind == PdfValue::Kind::Number)
        tableSize_ = size->text.toInt();
}

QByteArray PdfObjects::object(int number) const
{
    // A replacement wins, so later reads see earlier edits.
    if (const auto replaced = replaced_.find(number); replaced != replaced_.end())
        return replaced->second;
    const auto span = spans_.find(number);
    if (span == spans_.end())
        unreadable("PDF のオブジェクトがありません");
    const qsizetype begin = span->second.begin + objectHeader(number).size();
    // The object ends at the last endobj before its span's end; an end below begin means none lies
    // within the span.
    const qsizetype end = pdf_.lastIndexOf("endobj", span->second.end - 1);
    if (end < begin)
        unreadable("PDF のオブジェクトが閉じていません");
    return pdf_.mid(begin, end - begin);
}

PdfValue PdfObjects::value(int number) const
{
    const QByteArray text = object(number);
    ValueReader reader(text);
    // Only the first value is read: a stream object gives its dictionary, not its data.
    std::optional<PdfValue> value = reader.next();
    if (!value)
        unreadable("PDF のオブジェクトが空です");
    return std::move(*value);
}

QByteArray PdfObjects::streamData(int number) const
{
    const QByteArray text = object(number);
    ValueReader reader(text);
    const std::optional<PdfValue> dictionary = reader.next();
    const PdfValue* length = dictionary ? dictionary->find("/Length") : nullptr;
    // A /Length given as a reference reads as a Reference and throws here.
    if (!length || length->kind != PdfValue::Kind::Number)
        unreadable("PDF のストリームの長さが読めません");
    // Searched from the end of the dictionary, so the word stream inside a key or string there is
    // not mistaken for it.
    qsizetype begin = text.indexOf("stream", reader.position());
    if (begin < 0)
        unreadable("PDF のストリームがありません");
    begin += 6;
    // The end-of-line after stream, CRLF or LF, is not part of the data.
    if (startsAt(text, begin, "\r\n"))
        begin += 2;
    else if (startsAt(text, begin, "\n"))
        begin += 1;
    const qsizetype size = length->text.toLongLong();
    if (size < 0 || begin + size > text.size())
        unreadable("PDF のストリームが途中で切れています");
    return text.mid(begin, size);
}

std::vector<int> PdfObjects::numbers() const
{
    std::vector<int> numbers;
    for (const auto& [number, span] : spans_)
        numbers.push_back(number);
    // Ordered by file offset, not by number, so written keeps the original order.
    std::sort(numbers.begin(), numbers.end(), [this](int a, int b) { return spans_.at(a).begin < spans_.at(b).begin; });
    return numbers;
}

void PdfObjects::replace(int number, QByteArray text)
{
    // Only a listed object can be replaced; no new objects are added.
    if (!spans_.contains(number))
        unreadable("PDF のオブジェクトがありません");
    replaced_[number] = std::move(text);
}

QByteArray PdfObjects::written() const
{
    QByteArray out = pdf_.left(firstObject_);
    out.reserve(pdf_.size() + 4096);
    // Offsets are taken in the output, since a replaced object shifts every object after it.
    std::map<int, qsizetype> offsets;
    for (const int number : numbers()) {
        offsets[number] = out.size();
        const Span& span = spans_.at(number);
        // A replaced object gets its header and endobj; an untouched one is copied with whatever
        // lies up to the next object.
        if (const auto replaced = replaced_.find(number); replaced != replaced_.end())
            out += objectHeader(number) + replaced->second + "endobj\n";
        else
            out += pdf_.mid(span.begin, span.end - span.begin);
    }
    // The table runs from 0 to the larger of /Size and the highest object plus one: /Size 9 with
    // objects up to 11 gives 12 entries.
    const int size = std::max(tableSize_, offsets.empty() ? 1 : offsets.rbegin()->first + 1);
    const qsizetype table = out.size();
    out += "xref\n0 " + QByteArray::number(size) + "\n";
    for (int number = 0; number < size; ++number) {
        const auto offset = offsets.find(number);
        // Numbers with no object become free entries of generation 65535.
        out +=
            offset == offsets.end() ? QByteArray("0000000000 65535 f \n") : tenDigits(offset->second) + " 00000 n \n";
    }
    out += "trailer\n" + trailer_ + "\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    return out;
}

QByteArray withValue(const QByteArray& text, const PdfValue& old, const QByteArray& replacement)
{
    return text.left(old.begin) + replacement + text.mid(old.end);
}

}  // namespace platform
