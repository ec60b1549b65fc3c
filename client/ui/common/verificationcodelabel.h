#ifndef VERIFICATIONCODELABEL_H
#define VERIFICATIONCODELABEL_H

#include <QColor>
#include <QLabel>
#include <QRandomGenerator>

#include <array>

// Draws the four-character picture code the service sent: the letters in
// random colours on white, under dots that move on every repaint. A click
// only asks the page for a new code.
class VerificationCodeLabel : public QLabel
{
    Q_OBJECT
public:
    static constexpr int kLetterCount = 4;

    explicit VerificationCodeLabel(QWidget *parent = nullptr);
    ~VerificationCodeLabel() override;

    // Anything but exactly four characters is ignored.
    void setCode(const QString &code);
    QString code() const;

signals:
    void sigClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void paintNoise(QPainter &painter);

    int m_noiseCount = 0;
    std::array<QChar, kLetterCount> m_letters{};
    std::array<QColor, kLetterCount> m_colors{};
    double m_scale = 1.0;
    // Its own generator, so that the dots never disturb anyone else's sequence.
    QRandomGenerator m_random;
};

#endif
