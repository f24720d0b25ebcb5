#pragma once
// The printer page on a real device: a CUPS queue, or a PDF file.
//
// Printer: each document is rendered once to a temporary PDF and submitted
// to CUPS with copies and collation as job options; a job CUPS refuses is a
// failure. PDF file: every document of the run goes into the one file, each
// starting on a new page; the file appears only when commit() succeeds.
//
// Millimetres count from the top-left corner of the printable area: the
// margins of the printer's page layout for a queue, none for a PDF file.

#include "printer_page.h"

#include <QPageSize>
#include <memory>

class QPrinter;

namespace platform {

class QtPrinterPage final : public PrinterPage {
public:
    // The CUPS default printer (or the named queue).
    static std::unique_ptr<QtPrinterPage> forPrinter(const QString& queueName = {});
    // Every document into one PDF file at path.
    static std::unique_ptr<QtPrinterPage> forPdfFile(const QString& path, const QPageSize& pageSize);
    ~QtPrinterPage() override;

    // For the printer dialog layer: the QPrinter the next document uses.
    // Its printer name, page size and collation are honoured; copies and
    // orientation come from setCopies()/setOrientation(). The dialog may
    // switch it to PDF output (outputFileName): then the documents of the
    // job, counted from this call, are written into that file.
    QPrinter& printer();

    // PDF file: write the file of every ended document; throws
    // PrinterPageError on failure. Nothing is written without it.
    // A document still open (not ended) is not part of the file.
    void commit();

    // Printer: the CUPS job id of the last document sent, 0 before any.
    int lastJobId() const;

    void setScaleMode(int mode) override;
    QString fontName() const override;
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
    QString deviceName() const override;

private:
    struct State;
    explicit QtPrinterPage(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// The CUPS default printer's name, empty when there is none; never hangs.
QString defaultPrinterName();

}  // namespace platform
