#pragma once
// A printer page that records every call with its values, for tests.
// Positions are kept as the single-precision reals a printer receives.

#include "printer_page.h"

#include <optional>
#include <vector>

namespace platform {

struct RecordedCall {
    QString op;  // "ScaleMode", "FontName", "FontSize", "Bold", "Italic", "Strikethru",
                 // "Underline", "ForeColor", "CurrentX", "CurrentY", "Print",
                 // "DrawWidth", "DrawStyle", "Line", "EndDoc", "AbortDoc", "Copies",
                 // "Orientation"
    QString text;  // Print, FontName
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // Line corners; CurrentX/CurrentY/FontSize in x1
    int value = 0;  // ScaleMode, DrawWidth, DrawStyle, Line mode, Copies, Orientation, flags
    QRgb colour = 0;  // ForeColor, Line
};

class RecordingPrinterPage final : public PrinterPage {
public:
    std::vector<RecordedCall> calls;
    // When set, the n-th call (counted from 0) throws PrinterPageError.
    int failAtCall = -1;

    void setScaleMode(int mode) override;
    QString fontName() const override { return reportedFontName.value_or(fontName_); }
    void setFontName(const QString& face) override;
    void setFontSize(float points) override;
    void setFontBold(bool on) override;
    void setFontItalic(bool on) override;
    void setFontStrikethru(bool on) override;
    void setFontUnderline(bool on) override;
    void setForeColor(QRgb rgb) override;
    void setCurrentX(float mm) override;
    void setCurrentY(float mm) override;
    void printText(const QString& text) override;
    void setDrawWidth(int dots) override;
    void setDrawStyle(DrawStyle style) override;
    void line(LineMode mode, float x1, float y1, float x2, float y2, QRgb colour) override;
    void endDocument() override;
    void abortDocument() noexcept override;
    void setCopies(int copies) override;
    void setOrientation(Orientation orientation) override;
    QString deviceName() const override { return device; }

    QString device = QStringLiteral("recorder");
    // Name reported by fontName(); a real printer may report another name
    // than the one set, so tests can override it.
    std::optional<QString> reportedFontName;

private:
    RecordedCall& record(const QString& op);
    QString fontName_ = kDefaultVerticalFace;
};

}  // namespace platform
