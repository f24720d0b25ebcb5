#include "recording_printer_page.h"

namespace platform {

RecordedCall& RecordingPrinterPage::record(const QString& op)
{
    if (failAtCall >= 0 && static_cast<int>(calls.size()) == failAtCall)
        throw PrinterPageError("recorded failure at " + op.toStdString());
    calls.push_back(RecordedCall{op, {}});
    return calls.back();
}

void RecordingPrinterPage::setScaleMode(int mode)
{
    record("ScaleMode").value = mode;
}

void RecordingPrinterPage::setFontName(const QString& face)
{
    record("FontName").text = face;
    fontName_ = face;
}

void RecordingPrinterPage::setFontSize(float points)
{
    record("FontSize").x1 = points;
}
void RecordingPrinterPage::setFontBold(bool on)
{
    record("Bold").value = on;
}
void RecordingPrinterPage::setFontItalic(bool on)
{
    record("Italic").value = on;
}
void RecordingPrinterPage::setFontStrikethru(bool on)
{
    record("Strikethru").value = on;
}
void RecordingPrinterPage::setFontUnderline(bool on)
{
    record("Underline").value = on;
}
void RecordingPrinterPage::setForeColor(QRgb rgb)
{
    record("ForeColor").colour = rgb;
}
void RecordingPrinterPage::setCurrentX(float mm)
{
    record("CurrentX").x1 = mm;
}
void RecordingPrinterPage::setCurrentY(float mm)
{
    record("CurrentY").x1 = mm;
}
void RecordingPrinterPage::printText(const QString& text)
{
    record("Print").text = text;
}
void RecordingPrinterPage::setDrawWidth(int dots)
{
    record("DrawWidth").value = dots;
}
void RecordingPrinterPage::setDrawStyle(DrawStyle style)
{
    record("DrawStyle").value = static_cast<int>(style);
}

void RecordingPrinterPage::line(LineMode mode, float x1, float y1, float x2, float y2, QRgb colour)
{
    RecordedCall& call = record("Line");
    call.value = static_cast<int>(mode);
    call.x1 = x1;
    call.y1 = y1;
    call.x2 = x2;
    call.y2 = y2;
    call.colour = colour;
}

void RecordingPrinterPage::endDocument()
{
    record("EndDoc");
}

void RecordingPrinterPage::abortDocument() noexcept
{
    calls.push_back(RecordedCall{"AbortDoc", {}});
}

void RecordingPrinterPage::setCopies(int copies)
{
    record("Copies").value = copies;
}
void RecordingPrinterPage::setOrientation(Orientation orientation)
{
    record("Orientation").value = static_cast<int>(orientation);
}

}  // namespace platform
