/*
 * Finishes each Type0 font of a PDF that Qt wrote. The subset-tagged name in the font's descriptor
 * is copied into the /BaseFont of the font and of its one descendant. Then, when the untagged
 * PostScript name is a drawing font, its ToUnicode stream is rebuilt. The rebuild reads Qt's map
 * to learn the code each glyph carries, and writes for each glyph the whole text the drawing font
 * gives that code. Every edit goes through PdfObjects, so untouched bytes stay as written.
 */
#include "pdf_fonts.h"

#include "pdf_objects.h"
#include "printer_page.h"

#include <QString>

#include <string>
#include <vector>

namespace platform {
namespace {

// A CMap block holds at most this many entries.
constexpr std::size_t kCMapBlock = 100;

// Bytes as one big-endian number: <304B> gives 0x304B, and an empty string gives 0.
unsigned bigEndian(const QByteArray& bytes)
{
    unsigned value = 0;
    for (const char byte : bytes)
        value = value << 8 | static_cast<unsigned char>(byte);
    return value;
}

// The code Qt's text map gives each glyph (CID), from the operands of its
// bfrange and bfchar blocks.
class QtTextMapReader {
public:
    std::map<unsigned, char16_t> codes;

    void read(const QByteArray& textMap)
    {
        // Operands pile up until a keyword. Only endbfrange and endbfchar use them, and any
        // keyword, a begin marker too, clears the pile.
        for (PdfValue& value : readPdfValues(textMap)) {
            if (value.kind != PdfValue::Kind::Keyword) {
                operands_.push_back(std::move(value));
                continue;
            }
            if (value.text == "endbfrange")
                readRanges();
            else if (value.text == "endbfchar")
                readCharacters();
            operands_.clear();
        }
    }

private:
    void readRanges()
    {
        // Groups of three: first CID, last CID, then either a starting code raised by one per CID
        // or an array of codes; an incomplete last group is ignored. <0005> <0007> <0041> maps
        // CIDs 5, 6, 7 to 0x41, 0x42, 0x43.
        for (std::size_t i = 0; i + 2 < operands_.size(); i += 3) {
            const unsigned first = bigEndian(operands_[i].text);
            const unsigned last = bigEndian(operands_[i + 1].text);
            const PdfValue& target = operands_[i + 2];
            for (unsigned cid = first; cid <= last; ++cid) {
                if (target.kind == PdfValue::Kind::Array) {
                    // An array shorter than its range leaves the extra CIDs unmapped.
                    if (cid - first < target.items.size())
                        codes[cid] = char16_t(bigEndian(target.items[cid - first].text));
                } else {
                    codes[cid] = char16_t(bigEndian(target.text) + (cid - first));
                }
            }
        }
    }
    void readCharacters()
    {
        for (std::size_t i = 0; i + 1 < operands_.size(); i += 2)
            codes[bigEndian(operands_[i].text)] = char16_t(bigEndian(operands_[i + 1].text));
    }

    std::vector<PdfValue> operands_;
};

// Each UTF-16 unit becomes four uppercase hex digits, so a character beyond the Basic Multilingual
// Plane gives its two surrogates: U+20BB7 becomes D842DFB7.
std::string hex(const QString& text)
{
    std::string digits;
    for (const QChar unit : text)
        digits += QString::asprintf("%04X", unit.unicode()).toStdString();
    return digits;
}

// A text map from each glyph (CID) to the whole text its code stands for.
std::string textMap(const std::map<unsigned, char16_t>& codes, const DrawingFontText& text)
{
    std::vector<std::string> entries;
    for (const auto& [cid, code] : codes) {
        // Entries for CID 0 or code 0 are left out.
        if (cid == 0 || code == 0)
            continue;
        // A code the drawing font does not know stays what Qt wrote.
        const auto found = text.find(code);
        const QString characters = found != text.end()
            ? QString::fromUcs4(found->second.data(), qsizetype(found->second.size()))
            : QString(QChar(code));
        entries.push_back("<" + QString::asprintf("%04X", cid).toStdString() + "> <" + hex(characters) + ">\n");
    }
    std::string map = "/CIDInit /ProcSet findresource begin\n"
                      "12 dict begin\n"
                      "begincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n"
                      "/CMapType 2 def\n"
                      "1 begincodespacerange\n"
                      "<0000> <FFFF>\n"
                      "endcodespacerange\n";
    // Entries go out in blocks of at most kCMapBlock, each headed by its count: 250 entries give
    // blocks of 100, 100 and 50, and no entries give no block.
    for (std::size_t start = 0; start < entries.size(); start += kCMapBlock) {
        const std::size_t end = std::min(entries.size(), start + kCMapBlock);
        map += std::to_string(end - start) + " beginbfchar\n";
        for (std::size_t i = start; i < end; ++i)
            map += entries[i];
        map += "endbfchar\n";
    }
    map += "endcmap\n"
           "CMapName currentdict /CMap defineresource pop\n"
           "end\n"
           "end\n";
    return map;
}

// ABCDEF+Name, as a subset's name begins.
bool hasSubsetTag(const QByteArray& name)
{
    // Names keep their slash, so the tag fills indices 1 to 6 and the plus sign index 7:
    // /ABCDEF+Name passes, while /ABCDE+Name and /abcdef+Name fail.
    if (name.size() < 8 || name[0] != '/' || name[7] != '+')
        return false;
    for (qsizetype i = 1; i < 7; ++i)
        if (name[i] < 'A' || name[i] > 'Z')
            return false;
    return true;
}

bool isType0Font(const PdfValue& value)
{
    const PdfValue* type = value.find("/Type");
    const PdfValue* subtype = value.find("/Subtype");
    return type && type->text == "/Font" && subtype && subtype->text == "/Type0";
}

const PdfValue* referenceIn(const PdfValue& dictionary, const QByteArray& key)
{
    const PdfValue* value = dictionary.find(key);
    return value && value->kind == PdfValue::Kind::Reference ? value : nullptr;
}

// The text map of a drawing font, with each glyph's whole text.
void rewriteTextMap(PdfObjects& objects, int toUnicode, const DrawingFontText& text)
{
    // The map is parsed as plain text, so any filtered stream throws rather than being misread.
    if (objects.value(toUnicode).find("/Filter"))
        throw PrinterPageError("印刷データを仕上げられません（文字の対応表が圧縮されています）");
    QtTextMapReader reader;
    reader.read(objects.streamData(toUnicode));
    const std::string map = textMap(reader.codes, text);
    // The whole object is replaced by a fresh dictionary holding only /Length, the map's byte
    // count, followed by the new stream.
    objects.replace(toUnicode,
                    "\n<< /Length " + QByteArray::number(qsizetype(map.size())) + " >>\nstream\n"
                        + QByteArray::fromStdString(map) + "\nendstream\n");
}

void finishFont(PdfObjects& objects, int number, const PdfValue& font, const DrawingFontTexts& texts)
{
    const PdfValue* descendants = font.find("/DescendantFonts");
    // A font of any other shape than one referenced descendant with a referenced descriptor is
    // left as Qt wrote it.
    if (!descendants || descendants->kind != PdfValue::Kind::Array || descendants->items.size() != 1
        || descendants->items[0].kind != PdfValue::Kind::Reference)
        return;
    const int descendantNumber = descendants->items[0].reference;
    const PdfValue descendant = objects.value(descendantNumber);
    const PdfValue* descriptorReference = referenceIn(descendant, "/FontDescriptor");
    if (!descriptorReference)
        return;
    const PdfValue descriptor = objects.value(descriptorReference->reference);
    const PdfValue* fontName = descriptor.find("/FontName");
    const PdfValue* baseFont = font.find("/BaseFont");
    const PdfValue* descendantBaseFont = descendant.find("/BaseFont");
    if (!fontName || !baseFont || !descendantBaseFont || baseFont->kind != PdfValue::Kind::Name
        || !hasSubsetTag(fontName->text))
        return;
    const QByteArray tagged = fontName->text;
    const QByteArray name = baseFont->text.mid(1);
    // withValue splices at the offsets each value was read at, so it is given the same text that
    // font and descendant were read from.
    objects.replace(number, withValue(objects.object(number), *baseFont, tagged));
    objects.replace(descendantNumber, withValue(objects.object(descendantNumber), *descendantBaseFont, tagged));

    const auto text = texts.find(name);
    // Fonts with no ToUnicode reference, or not among the drawing fonts, only gain their tag.
    if (const PdfValue* toUnicode = referenceIn(font, "/ToUnicode"); toUnicode && text != texts.end())
        rewriteTextMap(objects, toUnicode->reference, text->second);
}

}  // namespace

QByteArray finishFonts(const QByteArray& pdf, const DrawingFontTexts& texts)
{
    PdfObjects objects(pdf);
    for (const int number : objects.numbers())
        if (const PdfValue font = objects.value(number); isType0Font(font))
            finishFont(objects, number, font, texts);
    return objects.written();
}

}  // namespace platform
