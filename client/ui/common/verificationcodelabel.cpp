/*
 * Paints a code of kLetterCount letters on a white ground, each in its own random but legible
 * colour, and scatters random points over it. setCode() stores letters and colours and asks for a
 * repaint; paintEvent() draws from them, so the colours last until the next code while the points
 * change with each repaint. A mouse press only emits sigClicked(); a new code has to come through
 * setCode().
 */
#include "ui/common/verificationcodelabel.h"

#include <QFont>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "common/dpiadapter.h"

namespace {

// Used for both painting and the contrast test, which must agree or the letters may not be
// legible.
const QColor kBackground(Qt::white);
// The contrast that large text needs to be read easily.
constexpr double kLeastContrast = 3.0;

// The relative luminance of a colour, its channels taken out of the sRGB curve.
double luminance(const QColor &colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

} // namespace

VerificationCodeLabel::VerificationCodeLabel(QWidget *parent)
    : QLabel(parent)
    , m_noiseCount(width())
    , m_scale(DPIAdapter::instance()->scale())
    , m_random(QRandomGenerator::securelySeeded())
{
}

VerificationCodeLabel::~VerificationCodeLabel() = default;

void VerificationCodeLabel::setCode(const QString &code)
{
    // A code of another length is ignored, and the old one stays.
    if (code.size() != kLetterCount)
        return;
    for (int i = 0; i < kLetterCount; ++i) {
        m_letters[i] = code.at(i);
        m_colors[i] = legibleColour(
            QColor(int(m_random.bounded(255)), int(m_random.bounded(255)), int(m_random.bounded(255))));
    }
    update();
}

double VerificationCodeLabel::contrast(const QColor &first, const QColor &second)
{
    const double a = luminance(first) + 0.05;
    const double b = luminance(second) + 0.05;
    return std::max(a, b) / std::min(a, b);
}

// Random channels alone give pale letters on the white ground almost half of
// the time; such a colour is darkened, keeping its hue, until it reads.
QColor VerificationCodeLabel::legibleColour(QColor colour)
{
    // Ends at the latest at black, which has a contrast of 21. A grey of 200 (about 1.7) goes to
    // 150 (2.96), still too pale, and then to 112 (nearly 5).
    while (contrast(colour, kBackground) < kLeastContrast)
        colour = QColor(colour.red() * 3 / 4, colour.green() * 3 / 4, colour.blue() * 3 / 4);
    return colour;
}

QColor VerificationCodeLabel::letterColour(int index) const
{
    return index >= 0 && index < kLetterCount ? m_colors[index] : QColor();
}

QString VerificationCodeLabel::code() const
{
    QString text;
    for (const QChar letter : m_letters) {
        if (!letter.isNull())
            text.append(letter);
    }
    return text;
}

void VerificationCodeLabel::mousePressEvent(QMouseEvent *event)
{
    emit sigClicked();
    QLabel::mousePressEvent(event);
}

void VerificationCodeLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(int(14 * m_scale));
    painter.setFont(font);
    const int w = width();
    const int h = height();
    for (int i = 0; i < kLetterCount; ++i) {
        if (m_letters[i].isNull())
            continue;
        painter.setPen(m_colors[i]);
        // The y value is the baseline, so the letters stand on the middle line of the label; each
        // starts an eighth of the full width into its column.
        painter.drawText(QPoint((w / kLetterCount) * i + w / 8, h / 2), QString(m_letters[i]));
    }
    paintNoise(painter);
}

void VerificationCodeLabel::paintNoise(QPainter &painter)
{
    const int w = width();
    const int h = height();
    // bounded() needs a range above zero.
    if (w <= 0 || h <= 0)
        return;
    for (int i = 0; i < m_noiseCount; ++i) {
        painter.setPen(m_colors[i % kLetterCount]);
        painter.drawPoint(int(m_random.bounded(w)), int(m_random.bounded(h)));
    }
}
