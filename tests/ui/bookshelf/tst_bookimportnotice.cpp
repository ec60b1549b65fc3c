/*
 * Tests the notice shown before a text import, from its wording to what each answer leads to, and
 * then an import that the database refuses. The import cases write a small text file, put a file
 * chooser in place that returns its path, arrange the answer to the notice and call importBook().
 * The outcome is read from the import manager's finished signal, the list model and the shared
 * book lists. The author signed in by initTestCase() serves all cases, while each import case
 * starts from emptied book tables.
 */
#include "testmain.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextEdit>

#include "../../manager/bookjobfixture.h"
#include "../../manager/localauthor.h"
#include "bookshelfwindow.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "modalanswer.h"
#include "ui/bookshelf/cbooklistmodel.h"
#include "ui/bookshelf/dialog_bookimportrule.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/bookshelf/widget_bookshelf_content.h"
#include "ui/bookshelf/widget_bookshelflist.h"

// The notice before a text import, on the shelf's import path with a real
// database: only "确认" leads on to the file chooser and the import, which
// here ends with its report (the test's author has no heading rules).

using namespace bookjob;

namespace {
const QString kPhone = QStringLiteral("13800000049");
const QString kPassword = QStringLiteral("password-49");
}

class TestBookImportNotice : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void exampleIsSixParagraphs();
    void onlyConfirmLeadsOn_data();
    void onlyConfirmLeadsOn();
    void refusedImportLeavesNoTile();

private:
    LocalAuthor m_author;
};

void TestBookImportNotice::initTestCase()
{
    QVERIFY(m_author.signIn(kPhone, kPassword));
    CPublicManager::instance()->authorInfo.uid = int(m_author.uid);
    CUiManager::instance()->setSignInState(CUiManager::kSignInRestored);
    CQssManager::instance()->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
}

void TestBookImportNotice::cleanupTestCase()
{
    // The chooser is static and outlives the test functions, while the ones set here capture local
    // variables by reference. Clearing it leaves no call into variables that are gone.
    Widget_BookShelfList::setImportFileChooser(nullptr);
}

void TestBookImportNotice::exampleIsSixParagraphs()
{
    Dialog_BookImportRule notice;
    QStringList paragraphs;
    // Each paragraph of the document is one text block, so this walk compares both the wording and
    // the number of paragraphs.
    for (QTextBlock block = notice.example()->document()->begin(); block.isValid(); block = block.next())
        paragraphs << block.text();
    QCOMPARE(paragraphs, (QStringList{QStringLiteral("第一卷 第一章"), QStringLiteral("章节内容"),
                                      QStringLiteral("第一卷 第二章"), QStringLiteral("章节内容"),
                                      QStringLiteral("第一卷 第三章"), QStringLiteral("章节内容")}));
    QVERIFY(!notice.example()->isEnabled());
    QCOMPARE(notice.findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("1、导入格式仅支持txt"));
    QCOMPARE(notice.size(), QSize(358, 546));
}

void TestBookImportNotice::onlyConfirmLeadsOn_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("imported");
    // The first column is the text of the button to click, except for "title" and "Escape", which
    // the test handles itself. Only the first row expects an import.
    QTest::newRow("确认") << "确认" << true;
    QTest::newRow("取消") << "取消" << false;
    QTest::newRow("title bar") << "title" << false;
    QTest::newRow("Escape") << "Escape" << false;
}

void TestBookImportNotice::onlyConfirmLeadsOn()
{
    QFETCH(QString, answer);
    QFETCH(bool, imported);
    QVERIFY(dbtest::clearBookTables());
    // Loading after the tables were emptied brings the manager in line with the database, so books
    // of an earlier case do not linger in memory.
    QVERIFY(CBookJobManager::instance()->loadBooks());
    const QString path = m_author.dir.filePath(QStringLiteral("灯塔.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QStringLiteral("第一章 开始\n夜里灯亮着。\n第二章 继续\n天亮了。\n").toUtf8());
    // Closing writes out the buffered text, so that the import finds the complete file.
    file.close();
    int asked = 0;
    Widget_BookShelfList::setImportFileChooser([&] {
        ++asked;
        return path;
    });
    Widget_BookShelfList grid;
    grid.initData();
    // The answer has to be arranged before importBook(), because the notice is shown and answered
    // within that call.
    answerModal<Dialog_BookImportRule>([&](Dialog_BookImportRule *notice) {
        if (answer == QLatin1String("Escape"))
            QTest::keyClick(notice, Qt::Key_Escape);
        else if (answer == QLatin1String("title"))
            notice->findChild<QPushButton *>(QStringLiteral("btn_close_popup"))->click();
        else
            clickAnswer(notice, answer);
    });
    // The spy is connected before the import starts, so a report that comes early is counted too.
    QSignalSpy finished(CBookJobManager::instance(), &CBookJobManager::sig_ImportBookFinished);
    grid.importBook();
    // The count tells that the chooser was reached exactly once after a confirmation and not at
    // all after a refusal.
    QCOMPARE(asked, imported ? 1 : 0);
    if (imported) {
        // The report may arrive after importBook() has returned, so the event loop runs for up to
        // 20 seconds until it does. Its first argument is the path of the imported file.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QCOMPARE(finished.first().at(0).toString(), path);
    } else {
        QCOMPARE(finished.count(), 0);
    }
}

// With the heading rules of the translation, an import whose chapters the
// database refuses leaves no tile on the bookshelf window, and the next
// import of the same file gets one.
void TestBookImportNotice::refusedImportLeavesNoTile()
{
    // The translation stays installed for the rest of the process. Test slots run in the order of
    // their declaration, so this case has to stay behind the one that counts on there being no
    // heading rules.
    QVERIFY(TestEnvironment::loadTranslation());
    QVERIFY(dbtest::clearBookTables());
    QVERIFY(CBookJobManager::instance()->loadBooks());
    CUiManager *ui = CUiManager::instance();
    Widget_Bookshelf *window = showBookshelfWindow();
    QVERIFY(window);
    Widget_BookShelfList &grid = *window->getShelfContent()->bookList();
    // The number of rows before the import is the yardstick: the checks below expect the same
    // number after the refusal and one more after the success.
    const int tiles = grid.model()->rowCount();
    const QString path = m_author.dir.filePath(QStringLiteral("雾港.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QStringLiteral("第一章 开始\n夜里灯亮着。\n第二章 继续\n天亮了。\n").toUtf8());
    file.close();
    Widget_BookShelfList::setImportFileChooser([&] { return path; });
    // The trigger aborts each insert into tb_chapter, so the failure comes only when chapters are
    // written, after the file has been chosen. It must be dropped before the second import, which
    // would otherwise fail in the same way.
    QVERIFY(dbtest::exec(QStringLiteral("create trigger refuseImport before insert on tb_chapter "
                                        "begin select raise(abort, 'disk full'); end")));
    QSignalSpy finished(CBookJobManager::instance(), &CBookJobManager::sig_ImportBookFinished);

    answerModal<Dialog_BookImportRule>([](Dialog_BookImportRule *notice) { clickAnswer(notice, QStringLiteral("确认")); });
    grid.importBook();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
    QVERIFY(dbtest::exec(QStringLiteral("drop trigger refuseImport")));
    // The second argument of the signal is the result code of the import.
    QCOMPARE(finished.first().at(1).toInt(), int(CBookJobManager::kImportNotWritten));
    QCOMPARE(grid.model()->rowCount(), tiles);
    // The refused book must be in neither list, and the import flag must be down again before the
    // next attempt.
    QVERIFY(CPublicManager::instance()->bookList.isEmpty());
    QVERIFY(CPublicManager::instance()->recycledBookList.isEmpty());
    QVERIFY(!ui->importFlag());

    answerModal<Dialog_BookImportRule>([](Dialog_BookImportRule *notice) { clickAnswer(notice, QStringLiteral("确认")); });
    grid.importBook();
    // The same spy counts both imports, so the second report makes the count 2 and is the last
    // entry.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 20000);
    QCOMPARE(finished.last().at(1).toInt(), int(CBookJobManager::kImportDone));
    QCOMPARE(grid.model()->rowCount(), tiles + 1);
    // The file has two heading lines, 第一章 and 第二章, each followed by one line of text, hence two
    // chapters.
    QCOMPARE(CPublicManager::instance()->bookList.first()->chapters.size(), 2);
    ui->showLoginWindow();
}

QUILLORY_TEST_MAIN(TestBookImportNotice)
#include "tst_bookimportnotice.moc"
