#ifndef SCREENSHOTS_H
#define SCREENSHOTS_H

// What the display shows of a widget, for the drawing suites, and keeping
// the pictures for a reader: with QUILLORY_SHOT_DIR set they are saved there.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

// The widget's area of its window as the display shows it.
inline QImage screenshot(QWidget *subject)
{
    QWidget *window = subject->window();
    const QPoint origin = subject->mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), origin.x(), origin.y(), subject->width(), subject->height())
        .toImage();
}

inline void keep(const QImage &shot, const QString &name)
{
    const QString folder = qEnvironmentVariable("QUILLORY_SHOT_DIR");
    if (!folder.isEmpty())
        shot.save(QStringLiteral("%1/%2.png").arg(folder, name));
}

// How many colours a sparse grid over the picture meets; a window drawn
// only in its background meets one or two.
inline int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}

// Pixels whose lightness stands far from the background's: what is drawn
// on it, a glyph or an icon.
inline int contrastingPixels(const QImage &image, const QColor &background)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAbs(image.pixelColor(x, y).lightness() - background.lightness()) > 60;
    }
    return count;
}

// Pixels that stand out from the widget's own background colour, read
// where nothing is drawn: near the middle of its bottom edge.
inline int contrastingPixels(const QImage &image, int threshold = 60)
{
    const QColor background = image.pixelColor(image.width() / 2, image.height() - 3);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAbs(image.pixelColor(x, y).lightness() - background.lightness()) > threshold;
    }
    return count;
}

// Pixels within a few steps of the colour in every channel: a marking drawn
// in it, antialiased.
inline int pixelsNear(const QImage &image, const QColor &wanted)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += qAbs(pixel.red() - wanted.red()) < 40 && qAbs(pixel.green() - wanted.green()) < 40
                     && qAbs(pixel.blue() - wanted.blue()) < 40;
        }
    }
    return count;
}

// Whether a pixel of the area comes within a few steps of the colour:
// glyph cores are drawn in the colour itself, antialiased edges only come
// near it.
inline bool holdsColour(const QImage &image, const QRect &area, const QColor &colour)
{
    constexpr int kTolerance = 6;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - colour.red()) <= kTolerance && qAbs(pixel.green() - colour.green()) <= kTolerance
                && qAbs(pixel.blue() - colour.blue()) <= kTolerance)
                return true;
        }
    }
    return false;
}

// Pixels that stand out from the colour at the picture's middle left edge,
// where a widget draws nothing but its background.
inline int pixelsStandingOut(const QImage &image, int threshold = 60)
{
    const QColor background = image.pixelColor(0, image.height() / 2);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAbs(image.pixelColor(x, y).lightness() - background.lightness()) > threshold;
    }
    return count;
}

// The first of the named children that is hidden, drawn without standing
// out, or cut short by its size; empty when all are legible.
inline QString illegibleChild(const QWidget *root, const QStringList &names, int threshold = 60)
{
    for (const QString &name : names) {
        auto *widget = root->findChild<QWidget *>(name);
        if (!widget || !widget->isVisible() || pixelsStandingOut(screenshot(widget), threshold) <= 10
            || widget->sizeHint().width() > widget->width())
            return name;
    }
    return QString();
}

#endif
