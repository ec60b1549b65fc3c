#ifndef VERIFICATIONCODELABEL_H
#define VERIFICATIONCODELABEL_H

#include <QColor>
#include <QLabel>
#include <QRandomGenerator>

#include <array>

// Draws the four-character picture code the service sent: the letters in
// random colours dark enough to read on white, under dots that move on every
// repaint. A click only asks the page for a new code.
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
    // The colour letter index is drawn in; invalid before the first code.
    QColor letterColour(int index) const;

    // The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
    static double contrast(const QColor &first, const QColor &second);

signals:
    void sigClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void paintNoise(QPainter &painter);
    static QColor legibleColour(QColor colour);

    int m_noiseCount = 0;
    std::array<QChar, kLetterCount> m_letters{};
    std::array<QColor, kLetterCount> m_colors{};
    double m_scale = 1.0;
    // Its own generator, so that the dots never disturb anyone else's sequence.
    QRandomGenerator m_random;
};

#endif
