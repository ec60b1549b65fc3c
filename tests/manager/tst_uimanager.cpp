/*
 * Drives CUiManager through real windows and checks which window is shown, where it is placed, how
 * the database is backed up, and how the writing lock, the tray setting and toasts behave. Each
 * test starts from the state init restores and opens the window it needs, often the bookshelf,
 * then acts through the manager or by clicking a button. Results are read from the windows, the
 * shared store, the settings file and the backup folder. Windows are partly destroyed later by the
 * event loop, so such checks wait, while hiding is checked at once.
 */
#include "testmain.h"

#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include "common/cappsettings.h"
#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "platform/cwindowplatform.h"
#include "uimanagerfixture.h"

namespace {
// The test rows carry these values as int, so the enum needs no registration with Qt's type
// system.
enum Switch { SignInToShelf, ShelfToCreationAndBack, ToSignIn, SecondSignIn, MissingWindow };

// Reads the style from the database, not from the store, so a test can tell whether a change in
// memory was saved. A missing row gives 0.
int storedStyle()
{
    return dbtest::scalar(QStringLiteral("select style from tb_user where uid = %1").arg(UiManagerFixture::kAuthor))
        .toInt();
}

// The rows of a table in a database file, each row's columns joined; empty
// when the file or the table cannot be read.
QStringList fileRows(const QString &path, const QString &statement)
{
    QStringList rows;
    {
        // A connection of its own name leaves the client's connection to the database untouched.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("read-backup"));
        db.setDatabaseName(path);
        QSqlQuery query(db);
        if (db.open() && query.exec(statement)) {
            while (query.next()) {
                QStringList columns;
                for (int column = 0; column < query.record().count(); ++column)
                    columns.append(query.value(column).toString());
                rows.append(columns.join(QLatin1Char('|')));
            }
        }
    }
    // Qt requires that no database or query object still uses a connection when it is removed. The
    // inner block ends their lifetime first.
    QSqlDatabase::removeDatabase(QStringLiteral("read-backup"));
    return rows;
}

// Works on the settings file through a temporary object, whose destructor writes the change out
// before the function returns. Removing a key differs from setting it to 0, and the tests need the
// key to be truly absent.
void removeSetting(const QString &key)
{
    QSettings(CAppSettings::filePath(TestEnvironment::instance().programDir()), QSettings::IniFormat)
        .remove(QStringLiteral("system/") + key);
}
}

class TestUiManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void switches_data();
    void switches();
    void bookshelfGeometry_data();
    void bookshelfGeometry();
    void fitsByWindowSize();
    void placesSmallWindows();
    void backupNamesAndNeverOverwrites();
    void backupIntoMissingFolderMakesNothing();
    void backupHoldsCommitsStillInTheLog();
    void writingLockRefusesLeaving();
    void writingLockModeKeepsAutoStartAndTopmost();
    void closeToTrayKeepsWindowReachable();
    void shelfCloseButtonWithoutSystemTrayMinimises();
    void shelfMaximiseButtonTogglesWindowSize();
    void toastsFollowWindowMode_data();
    void toastsFollowWindowMode();

private:
    UiManagerFixture f;
    // The writing window is given the address of this book and returns the same pointer from
    // currentBook(), so the book is a member and outlives the single test.
    T_Book m_book{1, QStringLiteral("Book")};
};

void TestUiManager::initTestCase()
{
    QVERIFY(f.start());
}

void TestUiManager::init()
{
    QVERIFY(f.reset());
    // A stored x would make the bookshelf open at a saved place, so tests that do not set one
    // start without it. Window size 1 is the normal size and 2 the enlarged one.
    removeSetting(QStringLiteral("x"));
    removeSetting(QStringLiteral("x1"));
    CPublicManager::instance()->authorInfo.windowSize = 1;
}

void TestUiManager::switches_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("sign-in to bookshelf") << int(SignInToShelf);
    QTest::newRow("bookshelf to writing window and back") << int(ShelfToCreationAndBack);
    QTest::newRow("to sign-in") << int(ToSignIn);
    QTest::newRow("second sign-in window") << int(SecondSignIn);
    QTest::newRow("window missing") << int(MissingWindow);
}

void TestUiManager::switches()
{
    QFETCH(int, which);
    CUiManager *ui = f.ui;
    // Found by type alone, without a name, so the test relies on this being the timer for the
    // lock.
    auto *lockTimer = ui->findChild<QTimer *>();
    QVERIFY(lockTimer);
    switch (which) {
    case SignInToShelf: {
        QPointer<Dialog_LoginMain> signIn = f.window<Dialog_LoginMain>();
        QVERIFY(signIn && signIn->isVisible());
        QVERIFY(ui->showBookshelf());
        QVERIFY(f.shown<Widget_Bookshelf>());
        QVERIFY(!signIn->isVisible());
        // The pointer clears itself when the window is destroyed. It is still set right after the
        // switch and becomes null only once events run, so the old window is hidden first and
        // destroyed later.
        QVERIFY(signIn);
        QTRY_VERIFY(!signIn);
        QVERIFY(lockTimer->isActive());
        break;
    }
    case ShelfToCreationAndBack: {
        QPointer<Widget_Bookshelf> shelf = f.shelf();
        ui->openCreation(&m_book);
        QPointer<Widget_Creation> creation = f.window<Widget_Creation>();
        QVERIFY(creation && creation->isVisible());
        QCOMPARE(creation->currentBook(), &m_book);
        QVERIFY(shelf && !shelf->isVisible());
        QCOMPARE(ui->currentWindow().data(), static_cast<QWidget *>(creation));
        // Closing only hides the writing window. Opening the book again below must therefore give
        // the same window and not a second one.
        ui->closeCreation();
        QVERIFY(shelf->isVisible());
        QVERIFY(creation && !creation->isVisible());
        QCOMPARE(ui->currentPage(), 1);
        ui->openCreation(&m_book);
        QCOMPARE(f.window<Widget_Creation>(), creation.data());
        break;
    }
    case ToSignIn: {
        QPointer<Widget_Bookshelf> shelf = f.shelf();
        ui->openCreation(&m_book);
        QPointer<Widget_Creation> creation = f.window<Widget_Creation>();
        ui->showLoginWindow();
        QCOMPARE(ui->signInState(), CUiManager::kSignInWindow);
        QVERIFY(f.shown<Dialog_LoginMain>());
        QVERIFY(!lockTimer->isActive());
        // Unlike going back to the bookshelf, going to sign-in destroys both windows, and the lock
        // timer has already stopped by then.
        QTRY_VERIFY(!shelf && !creation);
        QVERIFY(!ui->currentWindow());
        break;
    }
    case SecondSignIn: {
        f.shelf();
        ui->showLoginWindow();
        const int saved = storedStyle();
        // The style is changed in memory only. If the second call went through the whole switch,
        // it could save the new style or show the hidden window again; neither may happen while
        // sign-in is already the current state.
        CPublicManager::instance()->authorInfo.style = saved + 1;
        f.window<Dialog_LoginMain>()->hide();
        ui->showLoginWindow();
        QCOMPARE(storedStyle(), saved);
        QVERIFY(!f.shown<Dialog_LoginMain>());
        break;
    }
    case MissingWindow: {
        ui->showLoginWindow();
        // Waits until the main windows are really gone. The calls that follow must then do
        // nothing, return empty values and, as the last check shows, create no window.
        QTRY_VERIFY(!ui->currentWindow());
        ui->copyPlainText();
        ui->showCreationChapter(&m_book, nullptr);
        ui->updateCreationChapterText(1, QStringLiteral("x"));
        ui->closeCreation();
        ui->fitWindowToScreen();
        ui->setWindowFullScreen(true);
        ui->minimizeWindow();
        ui->saveChapter();
        ui->showMainWindow();
        QVERIFY(!ui->currentChapter());
        QVERIFY(!ui->isFullScreen());
        QCOMPARE(ui->currentWindowHeight(), 0);
        QVERIFY(!ui->checkPwdLock(PwdLock_Idle));
        QVERIFY(!f.window<Widget_Bookshelf>() && !f.window<Widget_Creation>());
        break;
    }
    }
}

// A stored place counts only if x is present and the width is not 0. The other two rows each break
// one of these conditions and must fall back to the default place.
void TestUiManager::bookshelfGeometry_data()
{
    QTest::addColumn<QVariant>("x");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("stored");
    QTest::newRow("stored") << QVariant(40) << 900 << true;
    QTest::newRow("x with width 0") << QVariant(40) << 0 << false;
    QTest::newRow("no x") << QVariant() << 900 << false;
}

void TestUiManager::bookshelfGeometry()
{
    QFETCH(QVariant, x);
    QFETCH(int, width);
    QFETCH(bool, stored);
    if (x.isValid())
        TestEnvironment::instance().setSetting(QStringLiteral("x"), x);
    TestEnvironment::instance().setSetting(QStringLiteral("y"), 30);
    TestEnvironment::instance().setSetting(QStringLiteral("width"), width);
    TestEnvironment::instance().setSetting(QStringLiteral("height"), 600);

    Widget_Bookshelf *shelf = f.shelf();
    QVERIFY(shelf);
    // The fallback is the default size centred on the primary screen's available area. Each half
    // is rounded down separately, as in the code under test, so an odd size does not cause a
    // difference of one pixel.
    const QRect expected = [&] {
        if (stored)
            return QRect(40, 30, 900, 600);
        const QSize size = DPIAdapter::instance()->windowSize();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        return QRect(QPoint(area.x() + area.width() / 2 - size.width() / 2,
                            area.y() + area.height() / 2 - size.height() / 2),
                     size);
    }();
    QCOMPARE(shelf->geometry(), expected);
    QCOMPARE(shelf->property("CG").toRect(), expected);
}

void TestUiManager::fitsByWindowSize()
{
    Widget_Bookshelf *shelf = f.shelf();
    const QRect normal(60, 50, 900, 600);
    shelf->setProperty("CG", normal);
    f.ui->fitWindowToScreen();
    QCOMPARE(shelf->geometry(), normal);

    const QScreen *screen = QGuiApplication::primaryScreen();
    // The expected rectangle below starts at 0,0, which holds only if no panel takes space from
    // the screen. This makes that condition explicit.
    QCOMPARE(screen->availableGeometry(), screen->geometry());
    f.ui->toggleWindowSize();
    QCOMPARE(CPublicManager::instance()->authorInfo.windowSize, 2);
    const QRect area = screen->availableGeometry();
    // The enlarged window stays 2 pixels short of the full height, so a screen of 1080 gives 1078.
    QCOMPARE(shelf->geometry(), QRect(0, 0, area.width(), area.height() - 2));

    f.ui->toggleWindowSize();
    QCOMPARE(shelf->geometry(), normal);
}

void TestUiManager::placesSmallWindows()
{
    Widget_Bookshelf *shelf = f.shelf();
    shelf->setGeometry(100, 100, 800, 600);
    QWidget popup;
    popup.resize(200, 100);

    f.ui->centerWidget(&popup, nullptr);
    // Half the difference in size is added to the bookshelf's position: (800 - 200) / 2 = 300 and
    // (600 - 100) / 2 = 250.
    QCOMPARE(popup.pos(), QPoint(shelf->x() + 300, shelf->y() + 250));
    QWidget over;
    // Odd sizes show the rounding: (501 - 200) / 2 and (301 - 100) / 2 drop the half and give 150
    // and 100.
    over.resize(501, 301);
    f.ui->centerWidget(&popup, &over);
    QCOMPARE(popup.pos(), QPoint(150, 100));

    // With the cursor at y 650 the popup, 100 high, goes above it to 550; at y 200 there is room
    // and it starts at the cursor. Mode 1 leaves it at the cursor even at 650.
    QCursor::setPos(300, 650);
    f.ui->moveToCursor(&popup, 0);
    QCOMPARE(popup.pos(), QPoint(300, 550));
    QCursor::setPos(300, 200);
    f.ui->moveToCursor(&popup, 0);
    QCOMPARE(popup.pos(), QPoint(300, 200));
    QCursor::setPos(300, 650);
    f.ui->moveToCursor(&popup, 1);
    QCOMPARE(popup.pos(), QPoint(300, 650));
}

void TestUiManager::backupNamesAndNeverOverwrites()
{
    const QString database = appDataPath() + QStringLiteral("/data/db/wrt.db");
    const QString users = QStringLiteral("select * from tb_user order by uid");
    const QStringList content = fileRows(database, users);
    QVERIFY(!content.isEmpty());
    QRegularExpression name(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d\\.db$"));

    // Both backups must fall in one second.
    QTRY_VERIFY(QTime::currentTime().msec() < 300);
    const QString second = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss"));
    f.ui->backupsDb();
    QCOMPARE(f.backupFiles(), QStringList{second + QStringLiteral(".db")});
    QVERIFY(name.match(f.backupFiles().constFirst()).hasMatch());
    QFile first(f.backups.filePath(f.backupFiles().constFirst()));
    QCOMPARE(fileRows(first.fileName(), users), content);

    // The finished backup is replaced by a short marker, so a second backup written over it would
    // be noticed by its content.
    QVERIFY(first.open(QIODevice::WriteOnly | QIODevice::Truncate));
    first.write("first backup");
    first.close();
    f.ui->backupsDb();
    // Checked after the second backup: had the second passed, the name would have been different
    // and nothing would have been there to overwrite.
    QCOMPARE(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss")), second);
    QCOMPARE(f.backupFiles().size(), 1);
    QVERIFY(first.open(QIODevice::ReadOnly));
    QCOMPARE(first.readAll(), QByteArray("first backup"));
}

void TestUiManager::backupIntoMissingFolderMakesNothing()
{
    const QString missing = f.backups.filePath(QStringLiteral("missing"));
    TestEnvironment::instance().setSetting(QStringLiteral("backup"), missing);
    f.ui->backupsDb();
    // The missing folder must not be created, and the backup must not end up in the usual folder
    // instead.
    QVERIFY(!QDir(missing).exists());
    QCOMPARE(f.backupFiles(), QStringList());
}

// A second connection keeps a burst of commits in the client's write-ahead
// log, none checkpointed into the database file; the backup must hold every
// one.
void TestUiManager::backupHoldsCommitsStillInTheLog()
{
    const QString database = appDataPath() + QStringLiteral("/data/db/wrt.db");
    const QString writer = QStringLiteral("log-writer");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), writer);
        db.setDatabaseName(database);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("pragma journal_mode = wal")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("wal"));
        QVERIFY(query.exec(QStringLiteral("pragma wal_autocheckpoint = 0")));
        QVERIFY(query.exec(QStringLiteral("create table burst_rows (n integer)")));
        // Each insert runs outside a transaction and so is a commit of its own. With automatic
        // checkpoints off they stay in the log, and its size is checked before the backup is made.
        for (int n = 1; n <= 100; ++n)
            QVERIFY(query.exec(QStringLiteral("insert into burst_rows values (%1)").arg(n)));
        QVERIFY(QFileInfo(database + QStringLiteral("-wal")).size() > 0);

        // Made while the writing connection is still open, since closing a connection can move the
        // log into the database file. A plain copy of that file could miss the rows.
        f.ui->backupsDb();
        QCOMPARE(f.backupFiles().size(), 1);
        const QString backup = f.backups.filePath(f.backupFiles().constFirst());
        // 100 rows with the sum 100 * 101 / 2 = 5050 prove that none is missing or doubled.
        QCOMPARE(fileRows(backup, QStringLiteral("select count(*), sum(n) from burst_rows")),
                 QStringList{QStringLiteral("100|5050")});
        QCOMPARE(fileRows(backup, QStringLiteral("select uid from tb_user")),
                 fileRows(database, QStringLiteral("select uid from tb_user")));

        // The database is shared by the whole run, so the extra table must not remain in it.
        QVERIFY(query.exec(QStringLiteral("drop table burst_rows")));
    }
    QSqlDatabase::removeDatabase(writer);
}

void TestUiManager::writingLockRefusesLeaving()
{
    Widget_Bookshelf *shelf = f.shelf();
    f.ui->createTrayIcon();
    CPublicManager::instance()->userConf.lock.lockType = 1;
    // With the tray setting off, closing would quit the client, so only the lock keeps the window
    // here.
    UiManagerFixture::system().isTray = 0;

    f.ui->closeMainWindow();
    QVERIFY(shelf->isVisible());
    QCOMPARE(UiManagerFixture::toastOn(shelf), QStringLiteral("Currently locked"));

    // The tray's menu, among the other windows' menus.
    QMenu *tray = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *menu = qobject_cast<QMenu *>(window);
        if (menu && !menu->actions().isEmpty() && menu->actions().first()->text() == QStringLiteral("Main Client"))
            tray = menu;
    }
    QVERIFY(tray);
    QCOMPARE(tray->actions().size(), 2);
    tray->actions().at(1)->trigger();
    // That nothing happens cannot be waited for, so events get 50 ms to carry out whatever the
    // menu action may have queued.
    QTest::qWait(50);
    QCOMPARE(f.backupFiles(), QStringList());

    // Hides the toast of the first refusal, so the text read below must come from the boss key.
    shelf->findChild<Widget_ClientTips *>()->hide();
    emit f.bossKey()->activated(f.bossKey());
    QVERIFY(shelf->isVisible());
    QCOMPARE(UiManagerFixture::toastOn(shelf), QStringLiteral("Currently locked"));
    CPublicManager::instance()->userConf.lock.lockType = 0;
}

void TestUiManager::writingLockModeKeepsAutoStartAndTopmost()
{
    Widget_Bookshelf *shelf = f.shelf();
    removeSetting(QStringLiteral("exeAuto"));
    f.ui->setWritingLockMode(false, false);
    QCOMPARE(CAppSettings().value(QStringLiteral("exeAuto")).toInt(), 0);
    // A missing value also converts to 0, so this check is needed to show that 0 was really
    // written.
    QVERIFY(!CAppSettings().value(QStringLiteral("exeAuto")).isNull());

    f.ui->setWritingLockMode(true, false);
    QVERIFY(f.ui->isAutoStart());
    QVERIFY(CWindowPlatform::isTopmost(shelf));
    QVERIFY(shelf->isVisible());
    QVERIFY(f.ui->isFullScreen());

    // Leaving the lock mode gives up topmost and full screen but keeps auto start on, so switching
    // the mode off is not a full reversal of switching it on.
    f.ui->setWritingLockMode(false, false);
    QVERIFY(f.ui->isAutoStart());
    QVERIFY(!CWindowPlatform::isTopmost(shelf));
    QVERIFY(shelf->isVisible());
    QVERIFY(!f.ui->isFullScreen());
}

// No system tray here: "to the tray" minimises, so the window comes back.
void TestUiManager::closeToTrayKeepsWindowReachable()
{
    Widget_Bookshelf *shelf = f.shelf();
    UiManagerFixture::system().isTray = 1;
    f.ui->closeMainWindow();
    QVERIFY(shelf->isVisible());
    QVERIFY(shelf->isMinimized());
    // Showing the main window has to undo the minimising, which is what makes the window reachable
    // again.
    f.ui->showMainWindow();
    QVERIFY(!shelf->isMinimized());
    QCOMPARE(f.backupFiles(), QStringList());
}

// The author's click on the bookshelf's own close button with the close
// action "tray" and no system tray: the window must stay reachable. The
// close action "quit" ends the process: tst_uimanagerquit_x11.
void TestUiManager::shelfCloseButtonWithoutSystemTrayMinimises()
{
    Widget_Bookshelf *shelf = f.shelf();
    UiManagerFixture::system().isTray = 1;
    // The click goes through the bookshelf's own button, so its connection to the manager is
    // tested along with the result.
    QTest::mouseClick(shelf->findChild<QPushButton *>(QStringLiteral("btn_close")), Qt::LeftButton);
    QVERIFY(shelf->isVisible());
    QVERIFY(shelf->isMinimized());
    QCOMPARE(f.backupFiles(), QStringList());
}

void TestUiManager::shelfMaximiseButtonTogglesWindowSize()
{
    Widget_Bookshelf *shelf = f.shelf();
    const QRect normal(60, 50, 900, 600);
    shelf->setProperty("CG", normal);
    auto *button = shelf->findChild<QPushButton *>(QStringLiteral("btn_max"));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(CPublicManager::instance()->authorInfo.windowSize, 2);
    // The window is enlarged by setting its geometry and not by the window system's maximised
    // state, so isMaximized() stays false and the button's checked state has to be kept in step
    // separately.
    QVERIFY(!shelf->isMaximized());
    QCOMPARE(shelf->geometry(), QRect(0, 0, area.width(), area.height() - 2));
    QVERIFY(button->isChecked());

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(CPublicManager::instance()->authorInfo.windowSize, 1);
    QCOMPARE(shelf->geometry(), normal);
    QVERIFY(!button->isChecked());
}

void TestUiManager::toastsFollowWindowMode_data()
{
    QTest::addColumn<int>("windows");
    QTest::newRow("bookshelf") << 0;
    QTest::newRow("writing window") << 1;
    QTest::newRow("sign-in window") << 2;
}

void TestUiManager::toastsFollowWindowMode()
{
    QFETCH(int, windows);
    // For the sign-in row no bookshelf is opened, so the pointer is null and toastOn is expected
    // to give an empty text for it.
    Widget_Bookshelf *shelf = windows < 2 ? f.shelf() : nullptr;
    if (windows == 1)
        f.ui->openCreation(&m_book);
    Widget_Creation *creation = f.window<Widget_Creation>();

    f.ui->showSwitchTips(QStringLiteral("on"), true, 1000);
    QCOMPARE(UiManagerFixture::toastOn(shelf), windows == 0 ? QStringLiteral("on") : QString());
    QCOMPARE(UiManagerFixture::toastOn(creation), windows == 1 ? QStringLiteral("on") : QString());
    // The sign-in window gets no toast in the three rows, not even in the last, where no other
    // window was opened.
    QCOMPARE(UiManagerFixture::toastOn(f.window<Dialog_LoginMain>()), QString());
}

QUILLORY_TEST_MAIN(TestUiManager)
#include "tst_uimanager.moc"
