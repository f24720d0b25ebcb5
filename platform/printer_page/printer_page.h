#pragma once
// The shared printer page: one object whose settings stay in force until
// changed. The first output opens a document; endDocument() sends it.
// Positions are millimetres from the top-left corner of the printable area.
// Every operation reports a failure by throwing PrinterPageError; the print
// job catches it at one level and shows its one message.

#include <QColor>
#include <QString>
#include <stdexcept>

namespace platform {

class PrinterPageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class LineMode { Segment = 6, Box = 22 };
enum class DrawStyle { Solid = 0, Dotted = 2 };
enum class Orientation { Portrait = 1, Landscape = 2 };

inline constexpr int kScaleModeMillimetres = 6;

class PrinterPage {
public:
    virtual ~PrinterPage() = default;

    virtual void setScaleMode(int mode) = 0;  // only 6 (millimetres) is supported

    virtual QString fontName() const = 0;
    virtual void setFontName(const QString& face) = 0;
    virtual void setFontSize(float points) = 0;
    virtual void setFontBold(bool on) = 0;
    virtual void setFontItalic(bool on) = 0;
    virtual void setFontStrikethru(bool on) = 0;
    virtual void setFontUnderline(bool on) = 0;
    virtual void setForeColor(QRgb rgb) = 0;

    virtual void setCurrentX(float mm) = 0;
    virtual void setCurrentY(float mm) = 0;
    virtual void printText(const QString& text) = 0;

    virtual void setDrawWidth(int dots) = 0;
    virtual void setDrawStyle(DrawStyle style) = 0;
    virtual void line(LineMode mode, float x1, float y1, float x2, float y2, QRgb colour) = 0;

    virtual void endDocument() = 0;
    // Throws away a document that was started but not ended: nothing of it
    // reaches the printer. Never throws.
    virtual void abortDocument() noexcept = 0;

    virtual void setCopies(int copies) = 0;
    virtual void setOrientation(Orientation orientation) = 0;

    // The default printer's name; empty when there is none. Never blocks long.
    virtual QString deviceName() const = 0;
};

inline const QString kDefaultVerticalFace = QStringLiteral("@ＭＳ 明朝");

}  // namespace platform
