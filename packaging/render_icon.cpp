// SPDX-License-Identifier: MIT
// Renders the application icon's SVG into the PNG sizes of the hicolor icon
// theme: render_icon <icon.svg> <theme dir> <size>...
// writes <theme dir>/<size>x<size>/apps/<name>.png for every size. Qt's own
// SVG image plug-in draws it, the same renderer that draws the window icon.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: render_icon <icon.svg> <theme dir> <size>...\n");
        return 2;
    }
    const QString svg = args.at(1);
    const QDir theme(args.at(2));
    const QString name = QFileInfo(svg).completeBaseName();

    for (qsizetype i = 3; i < args.size(); ++i) {
        bool ok = false;
        const int size = args.at(i).toInt(&ok);
        if (!ok || size <= 0) {
            std::fprintf(stderr, "render_icon: not a size: %s\n", qPrintable(args.at(i)));
            return 2;
        }
        QImageReader reader(svg, "svg");
        reader.setScaledSize(QSize(size, size));
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull() || image.size() != QSize(size, size)) {
            // Without the SVG image plug-in (libqt6svg6) nothing can be drawn.
            std::fprintf(stderr, "render_icon: cannot render %s at %d: %s\n", qPrintable(svg), size,
                         qPrintable(reader.errorString()));
            return 1;
        }
        const QString dir = QStringLiteral("%1x%1/apps").arg(size);
        if (!theme.mkpath(dir)) {
            std::fprintf(stderr, "render_icon: cannot create %s\n", qPrintable(theme.filePath(dir)));
            return 1;
        }
        const QString out = theme.filePath(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
        if (!image.save(out, "PNG")) {
            std::fprintf(stderr, "render_icon: cannot write %s\n", qPrintable(out));
            return 1;
        }
    }
    return 0;
}
