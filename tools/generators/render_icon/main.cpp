// Renders the desktop icon at 128 x 128 pixels into a PNG file: the window icon.

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: render_icon <icon.svg> <output.png>\n");
        return 2;
    }
    const QIcon icon(QString::fromLocal8Bit(argv[1]));
    const QImage image = icon.pixmap(128, 128).toImage();
    if (image.isNull() || image.width() != 128) {
        std::fprintf(stderr, "render_icon: cannot render %s (is the Qt SVG plug-in there?)\n",
                     argv[1]);
        return 1;
    }
    return image.save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
