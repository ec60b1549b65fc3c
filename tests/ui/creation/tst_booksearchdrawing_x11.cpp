#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <memory>

#include "../../manager/bookjobfixture.h"
#include "manager/cjobmanager.h"
#include "manager/cqssmanager.h"
#include "screenshots.h"
#include "testenvironment.h"
#include "testmain.h"
#include "ui/creation/booksearch/booksearchdlg.h"
#include "ui/creation/booksearch/booksearchform.h"
#include "ui/creation/sub/chapterlistitem.h"

using namespace bookjob;

// The book search dialog as the display shows it in the light, dark, green
// and kraft themes: its default page with its picture, and a result page
// with the matches highlighted. With QUILLORY_SHOT_DIR set the pictures are
// kept.

namespace {
QRect areaOf(QWidget *widget, QWidget *window)
{
    return QRect(widget->mapTo(window, QPoint()), widget->size());
}
}

class TestBookSearchDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void pages_data();
    void pages();
};

void TestBookSearchDrawing::initTestCase()
{
    CQssManager *manager = CQssManager::instance();
    manager->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    manager->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
    manager->setQssStyle(STYLE_GREEN, QStringLiteral(":/res/qss/green.qss"));
    manager->setQssStyle(STYLE_KRAFT, QStringLiteral(":/res/qss/kraft.qss"));
    QVERIFY(COrvaneDb::instance()->init());
    QVERIFY(TestEnvironment::loadTranslation());
}

void TestBookSearchDrawing::cleanup()
{
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
}

void TestBookSearchDrawing::pages_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("search");
    QTest::newRow("light, default page") << int(STYLE_LIGHT) << QString();
    QTest::newRow("dark, default page") << int(STYLE_DARK) << QString();
    QTest::newRow("light, results") << int(STYLE_LIGHT) << QStringLiteral("灯火");
    QTest::newRow("dark, results") << int(STYLE_DARK) << QStringLiteral("灯火");
    QTest::newRow("green, results") << int(STYLE_GREEN) << QStringLiteral("灯火");
    QTest::newRow("kraft, default page") << int(STYLE_KRAFT) << QString();
}

void TestBookSearchDrawing::pages()
{
    QFETCH(int, style);
    QFETCH(QString, search);
    QVERIFY(resetBooks());
    const int localBookId = insertBook(0);
    const int volume = insertVolume(localBookId, 0, 1);
    for (int i = 1; i <= 3; ++i)
        QVERIFY(insertChapter(localBookId, volume, 0, i) > 0);
    QVERIFY(dbtest::exec(QStringLiteral("update tb_chapter set name = '第' || localId || '章 夜行', content = "
                                        "'\u3000\u3000夜色渐深，城中灯火一盏盏亮起。\n\u3000\u3000他推开窗，远处的"
                                        "灯火连成一线。' where localId < 3")));
    T_Book *book = loadBook(localBookId);
    QVERIFY(book && CJobManager::instance()->chapterList(book));
    CQssManager::instance()->applyStyle(style);

    BookSearchDlg dialog;
    dialog.setBook(book, book->chapters.first());
    BookSearchForm *ui = dialog.form();
    if (!search.isEmpty()) {
        ui->btnBook->click();
        ui->lineEditSearch->setText(search);
        QCOMPARE(dialog.matches().size(), 2);
        // The second line of a row shows the text without its indent.
        const QModelIndex first = ui->listView->model()->index(0, 0);
        QVERIFY(first.data().value<T_ChapterListItem>().content.startsWith(QStringLiteral("夜色渐深")));
    }
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QImage shot;
    QVERIFY(QTest::qWaitFor([&] {
        shot = screenshot(&dialog);
        return distinctColours(shot) > 8;
    }));
    keep(shot, QStringLiteral("booksearch-%1-%2").arg(style).arg(search.isEmpty() ? "default" : "results"));
    const QColor inside = shot.pixelColor(areaOf(ui->listView, &dialog).bottomLeft() + QPoint(5, -5));
    QCOMPARE(inside.lightness() > 128, !(style & STYLE_DARK));
    if (search.isEmpty()) {
        // The picture drew: more than the page's own background.
        QVERIFY(distinctColours(shot.copy(areaOf(ui->labelPixmap, &dialog))) > 3);
        return;
    }
    QVERIFY(holdsColour(shot, areaOf(ui->textEdit, &dialog), QColor(QStringLiteral("#FCA315"))));
    QVERIFY(holdsColour(shot, areaOf(ui->textEdit, &dialog), QColor(QStringLiteral("#FFDEAA"))));
}

QUILLORY_TEST_MAIN(TestBookSearchDrawing)
#include "tst_booksearchdrawing_x11.moc"
