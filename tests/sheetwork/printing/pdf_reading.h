#pragma once
// Reading a printed PDF back: word boxes through pdftotext -bbox-layout and
// pixels through pdftoppm, both in millimetres from the page's top-left.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <optional>
#include <vector>

namespace pdf_reading {

constexpr double kMmPerPoint = 25.4 / 72;

struct Word {
    int page;  // from 1
    double x, y;  // top-left, mm
    QString text;
};

inline QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

inline std::vector<Word> words(const QString& pdf)
{
    std::vector<Word> found;
    QXmlStreamReader xml(run("pdftotext", {"-bbox-layout", pdf, "-"}));
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page"))
            ++page;
        else if (xml.name() == QLatin1String("word")) {
            const auto attributes = xml.attributes();
            const double x = attributes.value("xMin").toDouble() * kMmPerPoint;
            const double y = attributes.value("yMin").toDouble() * kMmPerPoint;
            found.push_back({page, x, y, xml.readElementText()});
        }
    }
    return found;
}

// The words of one printed line: starting within tolerance of (x, y) and
// running on along y before xLimit, joined in order of x. Spaces split words,
// so they are not part of the result.
inline std::optional<QString> lineAt(const std::vector<Word>& all, int page, double x, double y, double xLimit,
                                     double tolerance = 0.3)
{
    std::vector<Word> inLine;
    for (const Word& word : all)
        if (word.page == page && std::abs(word.y - y) <= tolerance && word.x >= x - tolerance && word.x < xLimit)
            inLine.push_back(word);
    if (inLine.empty())
        return std::nullopt;
    std::sort(inLine.begin(), inLine.end(), [](const Word& a, const Word& b) { return a.x < b.x; });
    if (std::abs(inLine.front().x - x) > tolerance)
        return std::nullopt;
    QString text;
    for (const Word& word : inLine)
        text += word.text;
    return text;
}

// A grey page rendered at 300 dpi.
class Raster {
public:
    static constexpr int kDpi = 300;

    Raster(const QString& pdf, int page, int dpi = kDpi) : dpi_(dpi)
    {
        QTemporaryDir dir;
        const QString prefix = dir.filePath("page");
        run("pdftoppm", {"-r", QString::number(dpi_), "-gray", "-f", QString::number(page), "-l",
                         QString::number(page), "-singlefile", pdf, prefix});
        QFile file(prefix + ".pgm");
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = file.readAll();
        // P5 <width> <height> <max> then one byte per pixel.
        QList<QByteArray> header;
        qsizetype at = 0;
        while (header.size() < 4 && at < bytes.size()) {
            while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
                ++at;
            const qsizetype start = at;
            while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at])))
                ++at;
            header << bytes.mid(start, at - start);
        }
        if (header.size() < 4 || header[0] != "P5")
            return;
        width_ = header[1].toInt();
        height_ = header[2].toInt();
        pixels_ = bytes.mid(at + 1);
    }

    bool valid() const { return width_ > 0 && pixels_.size() >= qsizetype(width_) * height_; }

    // Centre (mm) of the dark pixels in the column at x between y0 and y1;
    // empty when the column is white there.
    std::optional<double> darkCentreInColumn(double xMm, double y0Mm, double y1Mm) const
    {
        const int column = toPixel(xMm);
        double sum = 0;
        int count = 0;
        for (int row = toPixel(y0Mm); row <= toPixel(y1Mm); ++row)
            if (dark(column, row)) {
                sum += row + 0.5;
                ++count;
            }
        if (count == 0)
            return std::nullopt;
        return sum / count * 25.4 / dpi_;
    }

    // Centres (mm) of the solid straight lines running along x (Qt::Horizontal,
    // centres in y) or along y: rows or columns holding one unbroken run of
    // dark pixels at least minRunMm long, neighbours merged into one line.
    // Text never makes such runs, so the frame is found whether or not a
    // renderer kept the text.
    std::vector<double> lineCentres(Qt::Orientation along, double minRunMm = 15) const
    {
        const int lines = along == Qt::Horizontal ? height_ : width_;
        const int length = along == Qt::Horizontal ? width_ : height_;
        const int minRun = static_cast<int>(minRunMm / 25.4 * dpi_);
        std::vector<double> centres;
        double sum = 0;
        int count = 0;
        for (int i = 0; i <= lines; ++i) {
            if (i < lines && longestRun(along, i, length) >= minRun) {
                sum += i + 0.5;
                ++count;
                continue;
            }
            if (count > 0)
                centres.push_back(sum / count * 25.4 / dpi_);
            sum = 0;
            count = 0;
        }
        return centres;
    }

private:
    int longestRun(Qt::Orientation along, int index, int length) const
    {
        int longest = 0, run = 0;
        for (int j = 0; j < length; ++j) {
            const bool isDark = along == Qt::Horizontal ? dark(j, index) : dark(index, j);
            run = isDark ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest;
    }

    int toPixel(double mm) const { return static_cast<int>(mm / 25.4 * dpi_); }
    bool dark(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return false;
        return static_cast<unsigned char>(pixels_[qsizetype(y) * width_ + x]) < 160;
    }

    int dpi_;
    int width_ = 0, height_ = 0;
    QByteArray pixels_;
};

}  // namespace pdf_reading
