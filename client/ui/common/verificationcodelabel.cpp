#include "ui/common/verificationcodelabel.h"

#include <QFont>
#include <QMouseEvent>
#include <QPainter>

#include "common/dpiadapter.h"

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
    if (code.size() != kLetterCount)
        return;
    for (int i = 0; i < kLetterCount; ++i) {
        m_letters[i] = code.at(i);
        m_colors[i] = QColor(int(m_random.bounded(255)), int(m_random.bounded(255)), int(m_random.bounded(255)));
    }
    update();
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
    painter.fillRect(rect(), Qt::white);
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(int(14 * m_scale));
    painter.setFont(font);
    const int w = width();
    const int h = height();
    for (int i = 0; i < kLetterCount; ++i) {
        if (m_letters[i].isNull())
            continue;
        painter.setPen(m_colors[i]);
        painter.drawText(QPoint((w / kLetterCount) * i + w / 8, h / 2), QString(m_letters[i]));
    }
    paintNoise(painter);
}

void VerificationCodeLabel::paintNoise(QPainter &painter)
{
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return;
    for (int i = 0; i < m_noiseCount; ++i) {
        painter.setPen(m_colors[i % kLetterCount]);
        painter.drawPoint(int(m_random.bounded(w)), int(m_random.bounded(h)));
    }
}
