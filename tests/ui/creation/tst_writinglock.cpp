/*
 * Drives the writing-lock dialog with mouse clicks and typed keys, then compares its fields, the
 * tips it raises, the tb_lock row and the lock kept in memory. init() empties the table and puts
 * known progress in the shared configuration before each test, since both outlast a dialog.
 * goals() takes each limit from both sides, and the other tests cover the form's state when it
 * opens and when the kind of goal changes.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "../../manager/bookjobfixture.h"
#include "dbtestutil.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "testmain.h"
#include "ui/creation/dialog_writinglock.h"

// The writing-lock dialog over a real database: which goals it takes, what
// it stores and what the author can type.

namespace {
// Compared word for word with the tips shown. The table below tests these limits as 10 to 1440
// minutes and 1000 to 200000 words.
const QString kMinutesText = QStringLiteral("锁定时间最小10分钟，最大24小时");
const QString kWordsText = QStringLiteral("锁定字数最少1000字，最多20万字");

template <typename T>
T *child(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

// Chooses the kind as the author does and types over the field's text.
void typeGoal(QWidget *dialog, bool minutes, const QString &text)
{
    // The kind comes first, because the field of the kind not chosen is disabled and would take no
    // keys.
    QTest::mouseClick(child<QRadioButton>(dialog, minutes ? "radioButtonTime" : "radioButtonWords"), Qt::LeftButton);
    auto *field = child<QLineEdit>(dialog, minutes ? "lineEditTime" : "lineEditWords");
    field->setFocus();
    field->selectAll();
    // Clears the old text by key, so an empty goal, for which keyClicks sends nothing, leaves the
    // field empty.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

QVariantList lockRow()
{
    QVariantList row;
    // The order of the columns must match the lists in goals_data(), since the two are compared as
    // whole lists.
    for (const char *column : {"lockType", "lockWords", "lockTime", "writeWords", "writeTime"}) {
        row << dbtest::scalar(QStringLiteral("select %1 from tb_lock where uid = %2")
                                  .arg(QLatin1String(column))
                                  .arg(bookjob::kAuthor))
                   .toInt();
    }
    return row;
}
}

class TestWritingLock : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void goals_data();
    void goals();
    void switchingKindResetsTheOther();
    void formAtFirst();
};

void TestWritingLock::initTestCase()
{
    QVERIFY(TestEnvironment::loadTranslation());
    QVERIFY(COrvaneDb::instance()->init());
}

void TestWritingLock::init()
{
    CPublicManager *store = CPublicManager::instance();
    // lockRow() reads the row by this author's id, so the dialog has to store under the same one.
    store->authorInfo.uid = bookjob::kAuthor;
    T_WritingLock progress;
    // Two different values that are not zero, so a saved row shows that existing progress was kept
    // and that words and time were not swapped.
    progress.writeWords = 55;
    progress.writeTime = 66;
    // Assigning a whole new lock also drops the kind set by an earlier test, which the refused
    // goals need to find at 0.
    store->userConf.lock = progress;
    QVERIFY(dbtest::exec(QStringLiteral("delete from tb_lock")));
}

void TestWritingLock::goals_data()
{
    QTest::addColumn<bool>("minutes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QVariantList>("row");
    const QVariantList none;
    QTest::newRow("9 minutes") << true << "9" << "9" << kMinutesText << none;
    QTest::newRow("1441 minutes") << true << "1441" << "1441" << kMinutesText << none;
    // The list reads as kind, goal in words, goal in minutes, words written and time written. Ten
    // minutes is stored as kind 2 with 0 words and 10 minutes, followed by the 55 and 66 from
    // init().
    QTest::newRow("10 minutes") << true << "10" << "10" << QString() << QVariantList{2, 0, 10, 55, 66};
    QTest::newRow("1440 minutes") << true << "1440" << "1440" << QString() << QVariantList{2, 0, 1440, 55, 66};
    QTest::newRow("999 words") << false << "999" << "999" << kWordsText << none;
    QTest::newRow("200001 words") << false << "200001" << "200001" << kWordsText << none;
    QTest::newRow("1000 words") << false << "1000" << "1000" << QString() << QVariantList{1, 1000, 0, 55, 66};
    QTest::newRow("200000 words") << false << "200000" << "200000" << QString() << QVariantList{1, 200000, 0, 55, 66};
    // The field drops the minus, the point and the x as they are typed. "-15.00x" leaves 1500,
    // which is in range and is stored as a words goal.
    QTest::newRow("no sign or point") << false << "-15.00x" << "1500" << QString() << QVariantList{1, 1500, 0, 55, 66};
}

void TestWritingLock::goals()
{
    QFETCH(bool, minutes);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, toast);
    QFETCH(QVariantList, row);
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    Dialog_WritingLock dialog;
    dialog.show();
    typeGoal(&dialog, minutes, typed);
    QCOMPARE(child<QLineEdit>(&dialog, minutes ? "lineEditTime" : "lineEditWords")->text(), shown);
    auto *confirm = child<QPushButton>(&dialog, "btnConfirm");
    // The button is enabled for goals out of range too; the limits are applied when it is clicked.
    QVERIFY(confirm->isEnabled());
    QTest::mouseClick(confirm, Qt::LeftButton);
    // Either a tip is expected and shown, or neither. Without this, first() below could be called
    // on an empty list.
    QCOMPARE(tips.isEmpty(), toast.isEmpty());
    if (!toast.isEmpty()) {
        QCOMPARE(tips.first().at(0).toString(), toast);
        QCOMPARE(tips.first().at(2).toInt(), 1000);
        // A refused goal leaves the dialog open and changes neither the table nor the lock in
        // memory.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dbtest::countRows(QStringLiteral("select count(*) from tb_lock")), 0);
        QCOMPARE(CPublicManager::instance()->userConf.lock.lockType, 0);
        return;
    }
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(lockRow(), row);
    // The kind in memory must agree with the stored one, or the lock would differ after a restart.
    QCOMPARE(CPublicManager::instance()->userConf.lock.lockType, row.first().toInt());
    QVERIFY(CUiManager::instance()->isLocked());
}

void TestWritingLock::switchingKindResetsTheOther()
{
    Dialog_WritingLock dialog;
    dialog.show();
    typeGoal(&dialog, false, QStringLiteral("3000"));
    QTest::mouseClick(child<QRadioButton>(&dialog, "radioButtonTime"), Qt::LeftButton);
    // The words goal goes from 3000 back to 0 when the other kind is chosen, so only one goal can
    // be set at a time. Confirm is disabled with it, as no minutes have been typed yet.
    QCOMPARE(child<QLineEdit>(&dialog, "lineEditWords")->text(), QStringLiteral("0"));
    QVERIFY(!child<QLineEdit>(&dialog, "lineEditWords")->isEnabled());
    QVERIFY(child<QLineEdit>(&dialog, "lineEditTime")->isEnabled());
    QVERIFY(!child<QPushButton>(&dialog, "btnConfirm")->isEnabled());
    // The same switch the other way round, to show that the reset works for both kinds.
    typeGoal(&dialog, true, QStringLiteral("30"));
    QTest::mouseClick(child<QRadioButton>(&dialog, "radioButtonWords"), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>(&dialog, "lineEditTime")->text(), QStringLiteral("0"));
    QVERIFY(!child<QPushButton>(&dialog, "btnConfirm")->isEnabled());
    // An emptied field cannot be confirmed.
    typeGoal(&dialog, false, QString());
    QVERIFY(!child<QPushButton>(&dialog, "btnConfirm")->isEnabled());
}

void TestWritingLock::formAtFirst()
{
    // The dialog is never shown here, so the constructor alone must set up this state.
    Dialog_WritingLock dialog;
    QVERIFY(child<QRadioButton>(&dialog, "radioButtonWords")->isChecked());
    QVERIFY(!child<QLineEdit>(&dialog, "lineEditTime")->isEnabled());
    QVERIFY(!child<QPushButton>(&dialog, "btnConfirm")->isEnabled());
    QVERIFY(!child<QPlainTextEdit>(&dialog, "plainTextEdit")->isEnabled());
    QCOMPARE(child<QLabel>(&dialog, "CommonLabelTitle")->text(), QStringLiteral("锁定"));
}

QUILLORY_TEST_MAIN(TestWritingLock)
#include "tst_writinglock.moc"
