#include "pdf_fonts.h"

#include "printer_page.h"

#include <QString>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <vector>

namespace platform {
namespace {

// A CMap block holds at most this many entries.
constexpr std::size_t kCMapBlock = 100;

unsigned bigEndian(const std::string& bytes)
{
    unsigned value = 0;
    for (const char byte : bytes)
        value = value << 8 | static_cast<unsigned char>(byte);
    return value;
}

// Reads the code Qt's text map gives each glyph (CID), from the operands of
// its bfrange and bfchar blocks.
class QtTextMapReader : public QPDFObjectHandle::ParserCallbacks {
public:
    std::map<unsigned, char16_t> codes;

    void handleObject(QPDFObjectHandle object) override
    {
        if (!object.isOperator()) {
            operands_.push_back(object);
            return;
        }
        const std::string name = object.getOperatorValue();
        if (name == "endbfrange")
            readRanges();
        else if (name == "endbfchar")
            readCharacters();
        operands_.clear();
    }
    void handleEOF() override {}

private:
    void readRanges()
    {
        for (std::size_t i = 0; i + 2 < operands_.size(); i += 3) {
            const unsigned first = bigEndian(operands_[i].getStringValue());
            const unsigned last = bigEndian(operands_[i + 1].getStringValue());
            QPDFObjectHandle target = operands_[i + 2];
            for (unsigned cid = first; cid <= last; ++cid) {
                if (target.isArray())
                    codes[cid] = char16_t(bigEndian(target.getArrayItem(int(cid - first)).getStringValue()));
                else
                    codes[cid] = char16_t(bigEndian(target.getStringValue()) + (cid - first));
            }
        }
    }
    void readCharacters()
    {
        for (std::size_t i = 0; i + 1 < operands_.size(); i += 2)
            codes[bigEndian(operands_[i].getStringValue())] = char16_t(bigEndian(operands_[i + 1].getStringValue()));
    }

    std::vector<QPDFObjectHandle> operands_;
};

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
bool hasSubsetTag(const std::string& name)
{
    if (name.size() < 8 || name[0] != '/' || name[7] != '+')
        return false;
    for (std::size_t i = 1; i < 7; ++i)
        if (name[i] < 'A' || name[i] > 'Z')
            return false;
    return true;
}

void finishFont(QPDFObjectHandle font, const DrawingFontTexts& texts)
{
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    if (!descendants.isArray() || descendants.getArrayNItems() != 1)
        return;
    QPDFObjectHandle descendant = descendants.getArrayItem(0);
    QPDFObjectHandle fontName = descendant.getKeyIfDict("/FontDescriptor").getKeyIfDict("/FontName");
    QPDFObjectHandle baseFont = font.getKey("/BaseFont");
    if (!fontName.isName() || !baseFont.isName() || !hasSubsetTag(fontName.getName()))
        return;
    const std::string name = baseFont.getName().substr(1);
    font.replaceKey("/BaseFont", fontName);
    descendant.replaceKey("/BaseFont", fontName);

    const auto text = texts.find(QByteArray::fromStdString(name));
    QPDFObjectHandle toUnicode = font.getKey("/ToUnicode");
    if (text == texts.end() || !toUnicode.isStream())
        return;
    QtTextMapReader reader;
    QPDFObjectHandle::parseContentStream(toUnicode, &reader);
    toUnicode.replaceStreamData(textMap(reader.codes, text->second), QPDFObjectHandle::newNull(),
                                QPDFObjectHandle::newNull());
}

}  // namespace

QByteArray finishFonts(const QByteArray& pdf, const DrawingFontTexts& texts)
{
    try {
        QPDF document;
        document.processMemoryFile("sheet.pdf", pdf.constData(), std::size_t(pdf.size()));
        for (QPDFObjectHandle object : document.getAllObjects())
            if (object.isDictionaryOfType("/Font", "/Type0"))
                finishFont(object, texts);
        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(written->getBuffer()), qsizetype(written->getSize()));
    } catch (const std::exception& failure) {
        throw PrinterPageError(std::string("印刷データを仕上げられません（") + failure.what() + "）");
    }
}

}  // namespace platform
