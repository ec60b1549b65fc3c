/*
 * Checks how Dialog_Unlock reacts to typing, confirming, Escape, closing and the
 * forgotten-password button. init() stores a digest of kPassword and puts a new, visible dialog in
 * m_dialog before each test function and data row, and the tests reach its widgets by object name.
 * The outcome is read from unlockResult(), which tells closing from forgetting where
 * QDialog::result() is Rejected for both.
 */
#include "testmain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/lockpassword.h"
#include "manager/cpublicmanager.h"
#include "ui/common/rzmessagebox.h"
#include "ui/lock/dialog_unlock.h"

namespace {
const QString kPassword = QStringLiteral("4321");

QString &storedPassword()
{
    return CPublicManager::instance()->userConf.system.pwdLockPwd;
}

// Clicks the message box's button with that caption as soon as it opens.
void answerMessageBox(const QString &caption)
{
    // Until a message box is the active modal widget, the function schedules itself again every 10
    // ms. Once one is found it looks for the caption a single time, so a caption that matches no
    // button leaves the box open.
    auto *box = qobject_cast<RzMessageBox *>(QApplication::activeModalWidget());
    if (!box) {
        QTimer::singleShot(10, [caption] { answerMessageBox(caption); });
        return;
    }
    for (QPushButton *button : box->findChildren<QPushButton *>()) {
        if (button->text() == caption)
            button->click();
    }
}
}

class TestDialogUnlock : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void confirmNeedsText();
    void wrongPasswordKeepsDialogOpen();
    void rightPasswordUnlocks_data();
    void rightPasswordUnlocks();
    void escapeDoesNothing();
    void closeAndForgetGiveTheirCodes_data();
    void closeAndForgetGiveTheirCodes();

private:
    QLineEdit *field() const { return m_dialog->findChild<QLineEdit *>(QStringLiteral("lineEditPwd")); }
    QPushButton *button(const char *name) const { return m_dialog->findChild<QPushButton *>(QLatin1String(name)); }
    QString error() const { return m_dialog->findChild<QLabel *>(QStringLiteral("labelError"))->text(); }

    // Replaced in init(), which deletes the dialog of the previous test or row.
    QScopedPointer<Dialog_Unlock> m_dialog;
};

void TestDialogUnlock::init()
{
    storedPassword() = hashLockPassword(kPassword, kLockPasswordMinIterations);
    m_dialog.reset(new Dialog_Unlock);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.data()));
    // kClosed is the starting value, so a test that expects it after an action shows that the
    // action left the code alone or set it again.
    QCOMPARE(m_dialog->unlockResult(), int(Dialog_Unlock::kClosed));
}

void TestDialogUnlock::confirmNeedsText()
{
    QVERIFY(!button("btnConfirm")->isEnabled());
    QTest::keyClicks(field(), QStringLiteral("123456789"));
    QCOMPARE(field()->text(), QStringLiteral("12345678"));
    QVERIFY(button("btnConfirm")->isEnabled());
    m_dialog->resetInput();
    QCOMPARE(field()->text(), QString());
    QVERIFY(!button("btnConfirm")->isEnabled());
}

void TestDialogUnlock::wrongPasswordKeepsDialogOpen()
{
    QTest::keyClicks(field(), QStringLiteral("1111"));
    QTest::keyClick(field(), Qt::Key_Return);
    QCOMPARE(error(), QStringLiteral("wrong password"));
    QCOMPARE(field()->text(), QStringLiteral("1111"));
    QVERIFY(m_dialog->isVisible());
    // The error belongs to the last attempt, so any edit, here from 1111 to 111, has to remove it.
    QTest::keyClick(field(), Qt::Key_Backspace);
    QCOMPARE(error(), QString());
}

void TestDialogUnlock::rightPasswordUnlocks_data()
{
    QTest::addColumn<bool>("clearText");
    QTest::newRow("digest") << false;
    QTest::newRow("clear text of an earlier version") << true;
}

void TestDialogUnlock::rightPasswordUnlocks()
{
    QFETCH(bool, clearText);
    // init() has already built the dialog at this point, so the setting changes under an open
    // dialog.
    if (clearText)
        storedPassword() = kPassword;
    QTest::keyClicks(field(), kPassword);
    QTest::keyClick(field(), Qt::Key_Enter);
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_dialog->unlockResult(), int(Dialog_Unlock::kUnlocked));
    // The digest row starts out with this true; the clear text row reaches it only if unlocking
    // rewrites the setting.
    QVERIFY(isLockPasswordHash(storedPassword()));
    QVERIFY(checkLockPassword(kPassword, storedPassword()));
}

void TestDialogUnlock::escapeDoesNothing()
{
    // QDialog by default rejects on Escape, which would hide the window.
    QTest::keyClick(field(), Qt::Key_Escape);
    QVERIFY(m_dialog->isVisible());
}

void TestDialogUnlock::closeAndForgetGiveTheirCodes_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("code");
    QTest::newRow("close button") << QString() << false << int(Dialog_Unlock::kClosed);
    QTest::newRow("forgotten, confirmed") << QStringLiteral("Ok") << false << int(Dialog_Unlock::kForgotten);
    // Cancelling gives the same code as the close button, so the open column is what tells the two
    // rows apart.
    QTest::newRow("forgotten, cancelled") << QStringLiteral("Cancel") << true << int(Dialog_Unlock::kClosed);
}

void TestDialogUnlock::closeAndForgetGiveTheirCodes()
{
    QFETCH(QString, answer);
    QFETCH(bool, open);
    QFETCH(int, code);
    if (answer.isEmpty()) {
        button("btn_close_popup")->click();
    } else {
        // The timer must be set before the click: the results are compared right after click()
        // returns, so the box has to be answered while the click is still being handled.
        QTimer::singleShot(0, [answer] { answerMessageBox(answer); });
        button("btnForgotPwd")->click();
    }
    QCOMPARE(m_dialog->isVisible(), open);
    QCOMPARE(m_dialog->unlockResult(), code);
    if (!open)
        QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
}

QUILLORY_TEST_MAIN(TestDialogUnlock)
#include "tst_dialogunlock.moc"
