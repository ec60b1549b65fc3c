/*
 * Exercises a picture-code label through its public calls and through what it paints. Painting is
 * judged by grabbing the widget into an image and counting pixels by colour, so no stored
 * reference picture is needed. Before a code is set only white and black may appear; afterwards
 * coloured letters must. The label under test is built afresh in each test, and the table-driven
 * tests take their rows from the function of the same name ending in _data.
 */
#include "testmain.h"

#include <QSignalSpy>

#include "ui/common/verificationcodelabel.h"

namespace {

// Pixels that are neither the white ground nor the black of letters and dots
// drawn before any code has a colour.
int colouredPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The mask drops the alpha byte, so opaque white 0xFFFFFFFF compares equal to 0xFFFFFF
            // and opaque black to 0.
            const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
            if (pixel != 0xFFFFFF && pixel != 0)
                ++count;
        }
    }
    return count;
}

int blackPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == 0;
    }
    return count;
}

} // namespace

class TestVerificationCodeLabel : public QObject
{
    Q_OBJECT
private slots:
    void onlyFourLetters_data();
    void onlyFourLetters();
    void blankBeforeFirstCode();
    void dotsMoveLettersStay();
    void clickOnlySignals();
    void leavesProcessGeneratorAlone();
    void contrastRatio_data();
    void contrastRatio();
    void lettersReadOnWhite();
};

void TestVerificationCodeLabel::onlyFourLetters_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shown");
    QTest::newRow("three") << "abc" << "WX7Z";
    QTest::newRow("five") << "abcde" << "WX7Z";
    QTest::newRow("empty") << "" << "WX7Z";
    QTest::newRow("four") << "k2Pq" << "k2Pq";
}

void TestVerificationCodeLabel::onlyFourLetters()
{
    QFETCH(QString, code);
    QFETCH(QString, shown);
    VerificationCodeLabel label;
    QCOMPARE(label.code(), QString());
    // A known code goes in first, so a refused one shows as WX7Z staying: "abc", "abcde" and the
    // empty string leave it, while "k2Pq" replaces it.
    label.setCode(QStringLiteral("WX7Z"));
    label.setCode(code);
    QCOMPARE(label.code(), shown);
}

void TestVerificationCodeLabel::blankBeforeFirstCode()
{
    QWidget page;
    auto *label = new VerificationCodeLabel(&page);
    label->resize(100, 36);
    const QImage before = label->grab().toImage();
    QCOMPARE(colouredPixels(before), 0);
    QVERIFY(blackPixels(before) > 0);
    // A new child widget is 100 pixels wide: at most 100 dots.
    QVERIFY(blackPixels(before) <= 100);
    // Text set through this call must not bring up coloured letters; without a code the label
    // stays as before.
    label->setText(QStringLiteral("ignored"));
    QCOMPARE(colouredPixels(label->grab().toImage()), 0);
}

void TestVerificationCodeLabel::dotsMoveLettersStay()
{
    VerificationCodeLabel label;
    label.resize(120, 40);
    label.setCode(QStringLiteral("H3mW"));
    const QImage first = label.grab().toImage();
    // Each grab paints the label anew. The pictures must differ although the code does not, so the
    // comparison fails if the dots are kept from one paint to the next.
    const QImage second = label.grab().toImage();
    QVERIFY(colouredPixels(first) > 0);
    QVERIFY(first != second);
    QCOMPARE(label.code(), QStringLiteral("H3mW"));
}

void TestVerificationCodeLabel::clickOnlySignals()
{
    VerificationCodeLabel label;
    label.resize(100, 36);
    label.setCode(QStringLiteral("abcd"));
    QSignalSpy clicked(&label, &VerificationCodeLabel::sigClicked);
    // Three events but two signals: both presses count, whichever button, and the release adds
    // nothing.
    QTest::mousePress(&label, Qt::LeftButton);
    QTest::mouseRelease(&label, Qt::LeftButton);
    QTest::mousePress(&label, Qt::RightButton);
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(label.code(), QStringLiteral("abcd"));
}

void TestVerificationCodeLabel::leavesProcessGeneratorAlone()
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    qsrand(4242);
    const int expected = qrand();
    qsrand(4242);
    {
        VerificationCodeLabel label;
        label.resize(100, 36);
        label.setCode(QStringLiteral("abcd"));
        label.grab();
    }
    QCOMPARE(qrand(), expected);
    QT_WARNING_POP
}

void TestVerificationCodeLabel::contrastRatio_data()
{
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<double>("ratio");
    // The ratio is (lighter + 0.05) / (darker + 0.05) over relative luminance: 1.05 / 0.05 = 21
    // for white and black, and 1.05 / (0.0722 + 0.05) = 8.59 for pure blue on white.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("either order") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("same colour") << QColor(0x51A8FF) << QColor(0x51A8FF) << 1.0;
    QTest::newRow("grey 767676") << QColor(0x767676) << QColor(Qt::white) << 4.54;
    QTest::newRow("pure yellow") << QColor(Qt::yellow) << QColor(Qt::white) << 1.07;
    QTest::newRow("pure blue") << QColor(Qt::blue) << QColor(Qt::white) << 8.59;
}

void TestVerificationCodeLabel::contrastRatio()
{
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(double, ratio);
    // The rows carry two decimals, hence a tolerance of 0.01 instead of an exact comparison.
    QVERIFY2(qAbs(VerificationCodeLabel::contrast(first, second) - ratio) < 0.01,
             qPrintable(QString::number(VerificationCodeLabel::contrast(first, second))));
}

void TestVerificationCodeLabel::lettersReadOnWhite()
{
    VerificationCodeLabel label;
    label.resize(100, 36);
    // Holds distinct colours. 250 rounds of four letters give at most 1000, and setting the same
    // code again has to pick new ones for the count to pass 500.
    QSet<QRgb> colours;
    // Uniform random channels give a pale letter almost every other time.
    for (int code = 0; code < 250; ++code) {
        label.setCode(QStringLiteral("abcd"));
        for (int i = 0; i < VerificationCodeLabel::kLetterCount; ++i) {
            const QColor colour = label.letterColour(i);
            QVERIFY2(VerificationCodeLabel::contrast(colour, Qt::white) >= 3.0, qPrintable(colour.name()));
            colours.insert(colour.rgb());
        }
    }
    // Still random colours, not one safe colour.
    QVERIFY(colours.size() > 500);
    // Indexes just outside 0 to 3 must give an invalid colour.
    QVERIFY(!label.letterColour(-1).isValid() && !label.letterColour(4).isValid());
}

QUILLORY_TEST_MAIN(TestVerificationCodeLabel)
#include "tst_verificationcodelabel.moc"
