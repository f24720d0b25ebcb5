// Writes the program icon as PNG files in the hicolor layout, for the
// desktop menu of an installed menupad; the SVG itself is installed as the
// scalable one.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

QImage drawIcon(QSvgRenderer& renderer, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: menupad_make_icons OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    QSvgRenderer renderer(QStringLiteral(":/menupad/menupad.svg"));
    if (!renderer.isValid()) {
        std::fputs("menupad_make_icons: the icon :/menupad/menupad.svg is not a valid SVG\n", stderr);
        return 1;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString folder = out.filePath(QStringLiteral("%1x%1/apps").arg(size));
        if (!QDir().mkpath(folder)
            || !drawIcon(renderer, size).save(QDir(folder).filePath(QStringLiteral("menupad.png")))) {
            std::fprintf(stderr, "menupad_make_icons: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
