/*
 * Drives Dialog_ChangeLockPwd through its child widgets and judges it by its error label, its
 * accepted and rejected signals and the stored password. That password sits in the CPublicManager
 * singleton, so it outlives a single test; init() puts a digest of kOld back before each test
 * function and each data row. A test then builds a dialog on the stack in one mode, shows it,
 * sends key events to the fields and presses a button.
 */
#include "testmain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include "common/lockpassword.h"
#include "manager/cpublicmanager.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/lock/dialog_changelockpwd.h"

// The dialog that creates, changes and verifies the lock password, typed
// into as the author does.

namespace {
const QString kOld = QStringLiteral("4321");

// Returns a reference, so a test can both plant a value in the live setting and read back what the
// dialog wrote there.
QString &storedPassword()
{
    return CPublicManager::instance()->userConf.system.pwdLockPwd;
}
}

class TestChangeLockPwd : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void modesShowTheirRows_data();
    void modesShowTheirRows();
    void confirmChecks_data();
    void confirmChecks();
    void noNinthCharacter();
    void clearTextAcceptedOnceThenHashed();
    void cancelAndTitleBarReject();
    void clearInputsEmptiesEverything();

private:
    // These helpers look widgets up by object name. findChild gives null for an unknown name and
    // the result is dereferenced at once, so a widget renamed in the dialog must be renamed here
    // too.
    static QLineEdit *edit(QDialog &dialog, const char *name) { return dialog.findChild<QLineEdit *>(QLatin1String(name)); }
    static QString error(QDialog &dialog) { return dialog.findChild<QLabel *>(QStringLiteral("labelError"))->text(); }
    static void confirm(QDialog &dialog) { dialog.findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click(); }
};

void TestChangeLockPwd::init()
{
    // Undoes what clearTextAcceptedOnceThenHashed leaves behind, so the tests can run in any
    // order. The hash is computed again for each data row, so the iteration count adds to the
    // running time.
    storedPassword() = hashLockPassword(kOld, kLockPasswordMinIterations);
}

void TestChangeLockPwd::modesShowTheirRows_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("original");
    QTest::addColumn<bool>("newRows");
    // The height follows the number of visible rows, 32 pixels each: verify shows one field at
    // 204, create two at 236, change three at 268.
    QTest::newRow("create") << Dialog_ChangeLockPwd::kCreate << "Creat password" << 236 << false << true;
    QTest::newRow("change") << Dialog_ChangeLockPwd::kChange << "Change password" << 268 << true << true;
    QTest::newRow("verify") << Dialog_ChangeLockPwd::kVerify << "Verify password" << 204 << true << false;
}

void TestChangeLockPwd::modesShowTheirRows()
{
    QFETCH(int, mode);
    QFETCH(QString, title);
    QFETCH(int, height);
    QFETCH(bool, original);
    QFETCH(bool, newRows);
    Dialog_ChangeLockPwd dialog(mode);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), title);
    QCOMPARE(dialog.size(), QSize(428, height));
    // isVisible() is also false for a child of a hidden window, so these checks mean something
    // only after the dialog has been shown.
    QCOMPARE(edit(dialog, "lineEditOriginal")->isVisible(), original);
    QCOMPARE(edit(dialog, "lineEditNew")->isVisible(), newRows);
    QCOMPARE(edit(dialog, "lineEditConfirm")->isVisible(), newRows);
    for (const char *name : {"lineEditOriginal", "lineEditNew", "lineEditConfirm"})
        QCOMPARE(edit(dialog, name)->echoMode(), QLineEdit::Password);
}

void TestChangeLockPwd::confirmChecks_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("message");
    const int create = Dialog_ChangeLockPwd::kCreate;
    const int change = Dialog_ChangeLockPwd::kChange;
    const int verify = Dialog_ChangeLockPwd::kVerify;
    // An empty message column stands for success. The create rows leave the original empty
    // although init() has stored a password, so this mode must not ask for it.
    QTest::newRow("create, nothing") << create << "" << "" << "" << "Please enter new password";
    QTest::newRow("create, no repeat") << create << "" << "1234" << "" << "Please enter confirm password";
    QTest::newRow("create, differ") << create << "" << "1234" << "1235" << "Two different passwords";
    QTest::newRow("create, equal") << create << "" << "1234" << "1234" << "";
    // The next two rows fix the order of the checks. Here the new password is missing as well, and
    // in the row after it the two new ones differ, yet the complaint about the original has to
    // win.
    QTest::newRow("change, wrong old before new") << change << "9999" << "" << "" << "The original password is incorrect";
    QTest::newRow("change, no old before new") << change << "" << "1234" << "1235" << "Please enter the original password";
    QTest::newRow("change, right old, differ") << change << kOld << "1234" << "1235" << "Two different passwords";
    QTest::newRow("change, all right") << change << kOld << "1234" << "1234" << "";
    QTest::newRow("verify, empty") << verify << "" << "" << "" << "Please enter the original password";
    QTest::newRow("verify, wrong") << verify << "0" << "" << "" << "The original password is incorrect";
    QTest::newRow("verify, right") << verify << kOld << "" << "" << "";
}

// An error keeps the dialog open with what was typed; no error accepts it.
void TestChangeLockPwd::confirmChecks()
{
    QFETCH(int, mode);
    QFETCH(QString, original);
    QFETCH(QString, typed);
    QFETCH(QString, again);
    QFETCH(QString, message);
    Dialog_ChangeLockPwd dialog(mode);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    // keyClicks sends nothing for an empty string, so a field that the mode hides, whose column is
    // empty, receives no keys.
    QTest::keyClicks(edit(dialog, "lineEditOriginal"), original);
    QTest::keyClicks(edit(dialog, "lineEditNew"), typed);
    QTest::keyClicks(edit(dialog, "lineEditConfirm"), again);
    confirm(dialog);
    QCOMPARE(error(dialog), message);
    // For "create, differ" the message is not empty and no accepted signal may come; for "create,
    // equal" exactly one must.
    QCOMPARE(accepted.count(), message.isEmpty() ? 1 : 0);
    QCOMPARE(edit(dialog, "lineEditOriginal")->text(), original);
    // newPassword() gives the text of the new field even after a refusal: "change, no old before
    // new" still returns 1234. Verify mode has no new password to compare.
    if (mode != Dialog_ChangeLockPwd::kVerify)
        QCOMPARE(dialog.newPassword(), typed);
}

void TestChangeLockPwd::noNinthCharacter()
{
    Dialog_ChangeLockPwd dialog(Dialog_ChangeLockPwd::kChange);
    dialog.show();
    // Change mode is the one that shows all three fields, so a single dialog covers the length
    // limit of each.
    for (const char *name : {"lineEditOriginal", "lineEditNew", "lineEditConfirm"}) {
        QTest::keyClicks(edit(dialog, name), QStringLiteral("123456789"));
        QCOMPARE(edit(dialog, name)->text(), QStringLiteral("12345678"));
    }
}

// A password an earlier version kept in the clear opens the dialog once and
// is a digest from then on, which the same password still opens.
void TestChangeLockPwd::clearTextAcceptedOnceThenHashed()
{
    storedPassword() = QStringLiteral("abc");
    // The first run meets the clear text and the second the digest that the first run left in the
    // setting. The setting must therefore not be reset between the runs, and each run needs a new
    // dialog.
    for (int run = 0; run < 2; ++run) {
        Dialog_ChangeLockPwd dialog(Dialog_ChangeLockPwd::kVerify);
        dialog.show();
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QTest::keyClicks(edit(dialog, "lineEditOriginal"), QStringLiteral("abc"));
        confirm(dialog);
        QCOMPARE(accepted.count(), 1);
        QVERIFY(isLockPasswordHash(storedPassword()));
        QVERIFY(!storedPassword().contains(QLatin1String("abc")));
    }
}

void TestChangeLockPwd::cancelAndTitleBarReject()
{
    for (const bool viaTitleBar : {false, true}) {
        Dialog_ChangeLockPwd dialog(Dialog_ChangeLockPwd::kCreate);
        dialog.show();
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        // Emitting the title bar's signal stands in for a click on its close button, so this pass
        // covers the connection to the dialog and not the button itself.
        if (viaTitleBar)
            emit dialog.findChild<CBaseTitleBar *>()->sig_close();
        else
            dialog.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        // Dialog and spy are new in each pass, so the expected count is 1 both times.
        QCOMPARE(rejected.count(), 1);
    }
}

void TestChangeLockPwd::clearInputsEmptiesEverything()
{
    Dialog_ChangeLockPwd dialog(Dialog_ChangeLockPwd::kVerify);
    dialog.show();
    // A wrong password is confirmed first so that there is an error to remove; without it the
    // check after clearInputs() would pass on a label that was empty all along.
    QTest::keyClicks(edit(dialog, "lineEditOriginal"), QStringLiteral("9"));
    confirm(dialog);
    QVERIFY(!error(dialog).isEmpty());
    dialog.clearInputs();
    QVERIFY(error(dialog).isEmpty());
    QVERIFY(edit(dialog, "lineEditOriginal")->text().isEmpty());
}

// The moc include below is needed because the Q_OBJECT class is declared in this source file;
// without it the meta-object code is missing and the program does not link.
QUILLORY_TEST_MAIN(TestChangeLockPwd)
#include "tst_changelockpwd.moc"
