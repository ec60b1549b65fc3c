/*
 * Runs the program's whole life in a child process and checks from outside that quitting ends it
 * in order. The parent test removes the database file, points the backup setting at a folder for
 * the mode and starts the child with one mode string. There runChild signs an author in, closes a
 * window in the way the mode names and returns a distinct exit code for each step that fails.
 * Afterwards the parent looks at the exit code, the number of backup files and, through its own
 * connection, the style that the child had changed only in memory.
 */
#include "testmain.h"

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "childprocess.h"
#include "windowclose.h"
#include "common/helpers.h"
#include "common/lockpassword.h"
#include "common/qxtglobalshortcut.h"
#include "db/corvanedb.h"
#include "manager/cbookjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "ui/lock/dialog_unlock.h"

namespace {
constexpr int kAuthor = 7;
// The child sets this style in memory only, after its row is stored, so reading it back from the
// file shows that the quit path saved the author.
constexpr int kSavedStyle = 4;
const QString kCloseShelf = QStringLiteral("close-shelf");
const QString kCloseUnlock = QStringLiteral("close-unlock");
const QString kWindowManagerClose = QStringLiteral("window-manager-close");
const QString kWindowManagerCloseWriting = QStringLiteral("window-manager-close-writing");

// showBookshelf does not return while the unlock dialog is open, so the click has to come from a
// timer. The function re-arms itself every 10 ms until the active modal widget is the dialog; with
// no modal widget the cast gives null and it simply waits on.
void closeUnlockDialogWhenShown()
{
    auto *dialog = qobject_cast<Dialog_Unlock *>(QApplication::activeModalWidget());
    if (!dialog) {
        QTimer::singleShot(10, [] { closeUnlockDialogWhenShown(); });
        return;
    }
    dialog->findChild<QPushButton *>(QStringLiteral("btn_close_popup"))->click();
}

// A book of one chapter on the author's shelf, opened in the writing window.
QWidget *openWritingWindow()
{
    // Without a connection argument the query uses the default connection, which must already be
    // open. The volume and chapter name local book 1 and volume 1 by number, which fits a database
    // file that started out fresh.
    QSqlQuery query;
    const bool laid = query.exec(QStringLiteral("insert into tb_book(authorId,bookName,status,lastEditChapterId) "
                                                "values(%1,'book',1,1)")
                                     .arg(kAuthor))
        && query.exec(QStringLiteral("insert into tb_volume(localBookId,bookId,orderNum,volumeName) values(1,0,1,'v')"))
        && query.exec(QStringLiteral("insert into tb_chapter(localBookId,bookId,localVolumeId,orderNum,name,content,"
                                     "status) values(1,0,1,1,'chapter','text',1)"));
    if (!laid || !CBookJobManager::instance()->loadBooks() || CPublicManager::instance()->bookList.isEmpty())
        return nullptr;
    CUiManager *ui = CUiManager::instance();
    ui->openCreation(CPublicManager::instance()->bookList.first());
    QWidget *window = ui->currentWindow();
    return window && window->inherits("Widget_Creation") ? window : nullptr;
}

// The program from a signed-in start to its own end: the bookshelf's close
// button or the window manager's close (Alt+F4) with the close action
// "quit", or closing the unlock dialog at start. The real event loop runs and
// ends, and the process then leaves main.
int runChild(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // As the program: only its own quit ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    const QString mode = QString::fromLocal8Bit(argv[2]);
    if (!COrvaneDb::instance()->init())
        return 2;
    CPublicManager *store = CPublicManager::instance();
    store->authorInfo.uid = kAuthor;
    store->userConf.uid = kAuthor;
    if (!COrvaneDb::instance()->addUser(&store->authorInfo, &store->userConf))
        return 3;
    store->userConf.system.isTray = 0;
    CUiManager *ui = CUiManager::instance();
    ui->createTrayIcon();
    ui->setSignInState(CUiManager::kSignInRestored);
    if (mode == kCloseUnlock) {
        store->userConf.system.pwdLockType = 1;
        store->userConf.system.pwdLockPwd = hashLockPassword(QStringLiteral("4321"), kLockPasswordMinIterations);
        QTimer::singleShot(0, [] { closeUnlockDialogWhenShown(); });
        // Here a shown bookshelf is the failure: closing the dialog must keep the author out, and
        // app.exec() below still has to be ended by the quit.
        if (ui->showBookshelf())
            return 4;
    } else {
        if (!ui->showBookshelf())
            return 5;
        store->authorInfo.style = kSavedStyle;
        QWidget *shelf = ui->currentWindow();
        if (mode == kWindowManagerCloseWriting) {
            QWidget *writing = openWritingWindow();
            if (!writing || !QTest::qWaitForWindowExposed(writing) || !requestWindowClose(writing->winId()))
                return 8;
        } else if (mode == kWindowManagerClose) {
            if (!QTest::qWaitForWindowExposed(shelf) || !requestWindowClose(shelf->winId()))
                return 7;
        } else {
            auto *close = shelf->findChild<QPushButton *>(QStringLiteral("btn_close"));
            // Queued so that the click lands inside app.exec(); QApplication::quit does nothing
            // before that loop runs.
            QTimer::singleShot(0, close, [close] { QTest::mouseClick(close, Qt::LeftButton); });
        }
    }
    const int code = app.exec();
    // The manager lives on past the application object: nothing of it may
    // still reach the display or the event loop.
    if (ui->findChild<QTimer *>() || ui->findChild<QxtGlobalShortcut *>())
        return 6;
    return code;
}

// Gives -1 when the file, the query or the row fails, which can't be mistaken for a stored style
// of 4.
int storedStyle(const QString &database)
{
    int style = -1;
    {
        // The inner scope destroys the query and the connection before removeDatabase, as Qt
        // requires: a connection still in use there brings a warning and may leak.
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        connection.setDatabaseName(database);
        if (connection.open()) {
            QSqlQuery query(connection);
            if (query.exec(QStringLiteral("select style from tb_user where uid = %1").arg(kAuthor)) && query.next())
                style = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return style;
}
}

class TestUiManagerQuit : public QObject
{
    Q_OBJECT
private slots:
    void quitsCleanly_data();
    void quitsCleanly();
};

void TestUiManagerQuit::quitsCleanly_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("bookshelf closed with isTray 0") << kCloseShelf;
    QTest::newRow("bookshelf closed by the window manager with isTray 0") << kWindowManagerClose;
    QTest::newRow("writing window closed by the window manager with isTray 0") << kWindowManagerCloseWriting;
    QTest::newRow("unlock dialog closed at start") << kCloseUnlock;
}

void TestUiManagerQuit::quitsCleanly()
{
    QFETCH(QString, mode);
    // One folder per mode, so that the count of one backup file below isn't raised by the other
    // rows.
    const QDir backups(TestEnvironment::instance().userDataRoot() + QStringLiteral("/backups-") + mode);
    QVERIFY(QDir().mkpath(backups.path()));
    TestEnvironment::instance().setSetting(QStringLiteral("backup"), backups.path());
    const QString database = appDataPath() + QStringLiteral("/data/db/wrt.db");
    QFile::remove(database);

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (mode == kWindowManagerCloseWriting) {
        // The writing window holds the directory page, whose texts live in
        // the QML engine's own heap: the leak check reads them all as lost.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS"))
                               .replace(QStringLiteral("detect_leaks=1"), QStringLiteral("detect_leaks=0")));
        child.setProcessEnvironment(environment);
    }
    ChildProcess::start(child, {mode});
    QVERIFY(child.waitForFinished(60000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(backups.entryList(QDir::Files).size(), 1);
    if (mode != kCloseUnlock)
        QCOMPARE(storedStyle(database), kSavedStyle);
}

QUILLORY_TEST_MAIN_WITH_CHILD(TestUiManagerQuit, runChild, 1)
#include "tst_uimanagerquit_x11.moc"
