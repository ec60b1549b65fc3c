/*
 * Plays an author's keys and clicks into Dialog_Remuneration and reads back its field, confirm
 * button, error label and result. The rows of each _data function feed the test of the same name,
 * which builds a fresh dialog per row, so no row inherits the text or result of another.
 * Characters are filtered while typing but the range is checked on confirm, so a bad rate can
 * stand in the field until the button is clicked.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "testmain.h"
#include "ui/creation/dialog_remuneration.h"

// The pay-rate dialog as the author types into it: what the field lets
// through, which rates close it accepted and what a set rate shows.

namespace {
const QString kRangeText = QStringLiteral("稿费设置范围:0.01元 - 10000元");

QLineEdit *rateField(QWidget *dialog) { return dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit")); }
QPushButton *confirm(QWidget *dialog) { return dialog->findChild<QPushButton *>(QStringLiteral("btnConfirm")); }
QString errorLine(QWidget *dialog) { return dialog->findChild<QLabel *>(QStringLiteral("lb_error"))->text(); }
}

class TestRemuneration : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void typedRates_data();
    void typedRates();
    void setRatesShowWhole_data();
    void setRatesShowWhole();
    void closingRejects_data();
    void closingRejects();
};

void TestRemuneration::initTestCase()
{
    // A failure here stops the run before the first row, because Qt Test skips the test functions
    // once initTestCase fails.
    QVERIFY(TestEnvironment::loadTranslation());
}

void TestRemuneration::typedRates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("lowest") << "0.01" << "0.01" << true;
    QTest::newRow("highest") << "10000" << "10000" << true;
    QTest::newRow("zero") << "0" << "0" << false;
    QTest::newRow("under a cent") << "0.009" << "0.009" << false;
    QTest::newRow("two points") << "1.2.3" << "1.2.3" << false;
    // The field takes five characters, so both 9s after the point are dropped; 9999. still reads
    // as a number inside the range.
    QTest::newRow("six characters cut to five") << "9999.99" << "9999." << true;
    QTest::newRow("no minus sign") << "-5" << "5" << true;
    QTest::newRow("no letters") << "a1b2" << "12" << true;
}

void TestRemuneration::typedRates()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, accepted);
    Dialog_Remuneration dialog;
    dialog.show();
    // An empty field offers nothing to confirm, while a rate outside the range leaves the button
    // enabled and is refused by the click.
    QVERIFY(!confirm(&dialog)->isEnabled());
    QTest::keyClicks(rateField(&dialog), typed);
    QCOMPARE(rateField(&dialog)->text(), shown);
    QVERIFY(confirm(&dialog)->isEnabled());
    QTest::mouseClick(confirm(&dialog), Qt::LeftButton);
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    QCOMPARE(dialog.isVisible(), !accepted);
    QCOMPARE(errorLine(&dialog), accepted ? QString() : kRangeText);
    if (accepted)
        return;
    // Typing again clears the message; emptying the field disables confirm.
    QTest::keyClick(rateField(&dialog), Qt::Key_Backspace);
    // For the zero row the Backspace already empties the field, and for 0.009 it leaves 0.00; both
    // must drop the message.
    QVERIFY(errorLine(&dialog).isEmpty());
    rateField(&dialog)->clear();
    QVERIFY(!confirm(&dialog)->isEnabled());
}

void TestRemuneration::setRatesShowWhole_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("shown");
    QTest::newRow("two decimals") << 12.5 << "12.50";
    QTest::newRow("one decimal where two do not fit") << 1234.5 << "1234.5";
    QTest::newRow("whole where decimals do not fit") << 10000.0 << "10000";
    // Seven characters, two more than typing allows, so the setter has to get past the limit
    // without losing the cents.
    QTest::newRow("cents kept past the limit") << 1234.56 << "1234.56";
    QTest::newRow("lowest") << 0.01 << "0.01";
}

// A set rate is never cut by the field's limit, so confirming it unchanged
// keeps it.
void TestRemuneration::setRatesShowWhole()
{
    QFETCH(double, rate);
    QFETCH(QString, shown);
    Dialog_Remuneration dialog;
    dialog.show();
    dialog.setRemuneration(rate);
    QCOMPARE(rateField(&dialog)->text(), shown);
    QVERIFY(confirm(&dialog)->isEnabled());
    QTest::mouseClick(confirm(&dialog), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.remuneration(), rate);
}

void TestRemuneration::closingRejects_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("cancel") << "btnCancel";
    QTest::newRow("title bar close") << "btn_close_popup";
}

void TestRemuneration::closingRejects()
{
    QFETCH(QString, button);
    Dialog_Remuneration dialog;
    dialog.show();
    dialog.setRemuneration(20);
    auto *close = dialog.findChild<QPushButton *>(button);
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    // Rejected is 0, which is also the result of a dialog that was never closed, so the visibility
    // check after it is what shows that the click worked.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
}

QUILLORY_TEST_MAIN(TestRemuneration)
#include "tst_remuneration.moc"
