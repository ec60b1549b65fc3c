/*
 * Opens each window on a real display, photographs it and judges the picture by counting pixels. A
 * test applies the style of its data row, fills the fixture's book through the database or leaves
 * it bare, shows the widget and waits for it to be exposed before taking a screenshot. Counts are
 * compared with loose minimums, because font rendering shifts them, while zero is demanded where
 * nothing may be drawn. The fixture is reset before each row, and the style, which lives in a
 * shared manager, is put back to light after it.
 */
#include <QHoverEvent>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QListView>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextLayout>
#include <QTranslator>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "manager/cqssmanager.h"
#include "screenshots.h"
#include "testmain.h"
#include "ui/creation/sub/dialog_timemachine.h"
#include "ui/creation/sub/widget_comparehint.h"
#include "ui/creation/sub/widget_recyclebin.h"
#include "writingwindow_fixture.h"

// The time machine and the chapter recycle bin as the display shows them,
// light and dark: the time machine filled with versions and the diff in red
// and blue, the bin with its chapters and the chosen one's details, and
// both empty. With QUILLORY_SHOT_DIR set the pictures are kept there.

namespace {
// Only the middle line differs from kPresent, and it differs both ways: this text alone has 才, and
// the other alone has 风也停了， at the front. One comparison therefore has to produce both colours of
// the diff.
const QString kVersion = QStringLiteral("雨下了一整夜，街上没有人。\n天亮的时候，他才回到家里。\n门口的灯还亮着。");
const QString kPresent = QStringLiteral("雨下了一整夜，街上没有人。\n风也停了，天亮的时候，他回到家里。\n门口的灯还亮着。");

template <typename T>
T *child(const QWidget *dialog, const char *name)
{
    // Type and object name must both match, or findChild gives null. The callers use the pointer
    // straight away, so a child renamed in the form has to be renamed here too.
    return dialog->findChild<T *>(QLatin1String(name));
}

// The lines of a plain-text label as it lays them out at its width.
QStringList shownLines(const QLabel *label)
{
    QString text = label->text();
    // QTextLayout does not break at a newline character, only at a line separator. The swap is one
    // character for one, so the positions the lines report still index this text.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, label->font());
    QTextOption option(label->alignment());
    option.setWrapMode(label->wordWrap() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line holds no measured text until its width is set, so this must come before textStart
        // and textLength are read.
        line.setLineWidth(label->contentsRect().width());
        // Trimming drops the separator or space that ends a line, which lets the result be
        // compared with bare sentences.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}
}

class TestTimeMachineDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void filled_data();
    void filled();
    void empty_data();
    void empty();
    void recycleBin_data();
    void recycleBin();

private:
    WritingWindowFixture f;
    // installTranslator keeps only the pointer, so the translator is a member and lives as long as
    // the tests run.
    QTranslator m_translator;
};

void TestTimeMachineDrawing::initTestCase()
{
    CQssManager *manager = CQssManager::instance();
    manager->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    manager->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
    QVERIFY(f.start());
    QVERIFY(m_translator.load(QStringLiteral(":/res/client.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

void TestTimeMachineDrawing::init()
{
    QVERIFY(f.reset(1));
}

void TestTimeMachineDrawing::cleanup()
{
    // QtTest calls this even after a failed check, so a dark row that stops halfway does not pass
    // its style on.
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
}

void TestTimeMachineDrawing::filled_data()
{
    QTest::addColumn<int>("style");
    // The row name is also part of the picture's file name, through currentDataTag.
    QTest::newRow("light") << int(STYLE_LIGHT);
    QTest::newRow("dark") << int(STYLE_DARK);
}

void TestTimeMachineDrawing::filled()
{
    QFETCH(int, style);
    CQssManager::instance()->applyStyle(style);
    T_Chapter *chapter = f.chapter(1);
    QVERIFY(CJobManager::instance()->chapterContent(chapter));
    // Set after the load, so the chapter holds this text when the dialog is built. It is changed
    // in memory only.
    chapter->content = kPresent;
    // The versions are a minute apart, at 1700000000, 1699999940 and 1699999880, so that no two
    // share a creation time.
    for (int n = 0; n < 3; ++n) {
        QVERIFY(bookjob::insertRow(QStringLiteral("insert into tb_contentblade(uid,localBookId,localChapterId,"
                                                  "content,wordCount,createTime) values(%1,%2,%3,'%4',10,%5)")
                                       .arg(bookjob::kAuthor)
                                       .arg(chapter->localBookId)
                                       .arg(chapter->localId)
                                       .arg(kVersion)
                                       .arg(1700000000 - 60 * n)));
    }
    Dialog_TimeMachine dialog(chapter);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *tips = child<QPushButton>(&dialog, "btnTips");
    // The hover is made by hand, moving from outside the button to a point inside it, so the real
    // pointer's position does not matter. sendEvent returns after the event is handled, which is
    // why the hint can be looked up right below.
    QHoverEvent enter(QEvent::HoverEnter, QPointF(2, 2), QPointF(-1, -1));
    QApplication::sendEvent(tips, &enter);
    auto *hint = dialog.findChild<Widget_CompareHint *>();
    QVERIFY(QTest::qWaitForWindowExposed(hint));
    QTest::qWait(50);
    keep(screenshot(&dialog), QStringLiteral("timemachine-%1").arg(QTest::currentDataTag()));
    const QImage legend = screenshot(hint);
    keep(legend, QStringLiteral("timemachine-hint-%1").arg(QTest::currentDataTag()));

    const QImage diff = screenshot(child<QTextBrowser>(&dialog, "text_blade_current_content"));
    const QImage version = screenshot(child<QTextBrowser>(&dialog, "text_blade_content"));
    // Blue and red must both appear in the pane comparing with the present text. The pane holding
    // the stored version must have no red at all, so marks that leak into it fail the test.
    QVERIFY(pixelsNear(diff, QColor(0x1E, 0x90, 0xFF)) > 20);
    QVERIFY(pixelsNear(diff, QColor(0xFF, 0x00, 0x00)) > 20);
    QCOMPARE(pixelsNear(version, QColor(0xFF, 0x00, 0x00)), 0);
    QVERIFY(contrastingPixels(version) > 200);
    QVERIFY(contrastingPixels(screenshot(child<QListView>(&dialog, "listView"))) > 100);
    QVERIFY(pixelsNear(legend, QColor(0x1E, 0x90, 0xFF)) > 10);
    QVERIFY(pixelsNear(legend, QColor(0xFF, 0x00, 0x00)) > 10);
    QVERIFY(contrastingPixels(legend) > 50);
    for (const char *name : {"labelCount", "label_2", "label_3"}) {
        auto *label = child<QLabel>(&dialog, name);
        QVERIFY2(contrastingPixels(screenshot(label)) > 10, name);
        // A label narrower than its size hint would cut its text. The name is passed as the
        // message because the loop would otherwise hide which label failed.
        QVERIFY2(label->sizeHint().width() <= label->width(), name);
    }
    auto *restore = child<QPushButton>(&dialog, "btnRestore");
    QVERIFY(restore->fontMetrics().horizontalAdvance(restore->text()) + restore->iconSize().width() < restore->width());
    // A blank grab has one colour, so more than two means that something is really drawn on the
    // button.
    QVERIFY(distinctColours(screenshot(tips)) > 2);
}

void TestTimeMachineDrawing::empty_data()
{
    filled_data();
}

void TestTimeMachineDrawing::empty()
{
    QFETCH(int, style);
    CQssManager::instance()->applyStyle(style);
    // This test adds no versions, unlike filled(), so the dialog has to show its picture and
    // explanation instead.
    Dialog_TimeMachine dialog(f.chapter(1));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    keep(screenshot(&dialog), QStringLiteral("timemachine-empty-%1").arg(QTest::currentDataTag()));
    QVERIFY(distinctColours(screenshot(child<QLabel>(&dialog, "labelPixmap"))) > 2);
    auto *explain = child<QLabel>(&dialog, "labelExplain");
    QVERIFY(contrastingPixels(screenshot(explain)) > 10);
    // The label may wrap, so its height is asked for at the width it really has.
    QVERIFY(explain->heightForWidth(explain->width()) <= explain->height());
    // Each sentence stands whole on a line of its own: none is cut in the middle of a word.
    const QStringList sentences = explain->text().split(QRegularExpression(QStringLiteral("\\s+")));
    // A sentence too wide for the label would come back as two lines. Two sentences would then
    // give three entries against two, and the comparison would fail.
    QCOMPARE(shownLines(explain), sentences);
    QVERIFY(explain->sizeHint().width() <= explain->width());
}

void TestTimeMachineDrawing::recycleBin_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("filled");
    QTest::newRow("light") << int(STYLE_LIGHT) << true;
    QTest::newRow("dark") << int(STYLE_DARK) << true;
    QTest::newRow("light, empty") << int(STYLE_LIGHT) << false;
    QTest::newRow("dark, empty") << int(STYLE_DARK) << false;
}

void TestTimeMachineDrawing::recycleBin()
{
    QFETCH(int, style);
    QFETCH(bool, filled);
    CQssManager::instance()->applyStyle(style);
    // Replaces the book that init() made, since the checks below need two recycled chapters, in
    // rows 0 and 1, while localId 1 stays out of the bin.
    QVERIFY(f.reset(3));
    if (filled) {
        QVERIFY(dbtest::exec(QStringLiteral("update tb_chapter set status = 0, recycleTime = %1, name = '%2', "
                                            "content = '%3' where localId > 1")
                                 .arg(serverNow())
                                 .arg(QStringLiteral("第二章 一个很长很长很长很长的章节名字"))
                                 .arg(kPresent)));
        // The update went straight to the table, so the list is read again before the book is
        // handed to the bin.
        QVERIFY(CJobManager::instance()->chapterList(f.book));
    }
    Widget_RecycleBin bin;
    bin.setRecycleList(f.book);
    bin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bin));
    // Turns "light, empty" into "light-empty" for the file name.
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QStringLiteral(", "), QStringLiteral("-"));
    keep(screenshot(&bin), QStringLiteral("recyclebin-%1").arg(tag));
    if (!filled) {
        QVERIFY(distinctColours(screenshot(child<QLabel>(&bin, "labelPixmap"))) > 2);
        QVERIFY(contrastingPixels(screenshot(child<QLabel>(&bin, "labelExplain"))) > 10);
        // Everything below needs at least one recycled chapter: the rows, the details and the call
        // to first().
        return;
    }
    auto *list = child<QListView>(&bin, "recycle_listview");
    const QImage rows = screenshot(list);
    QVERIFY(contrastingPixels(rows.copy(list->visualRect(list->model()->index(0, 0)))) > 50);
    QVERIFY(contrastingPixels(rows.copy(list->visualRect(list->model()->index(1, 0)))) > 50);
    // The title starts 22 pixels in, drawn once: the style draws no text of its own.
    for (int row : {0, 1}) {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        // The strip is 18 pixels wide, 4 short of where the title starts, which leaves room for
        // soft glyph edges. A second copy of the text drawn by the style would show up here.
        QCOMPARE(contrastingPixels(rows.copy(QRect(rect.topLeft(), QSize(18, rect.height())))), 0);
    }
    // No row is clicked before this, so the bin has to choose a chapter and fill in its details by
    // itself.
    QVERIFY(contrastingPixels(screenshot(child<QTextBrowser>(&bin, "textEdit_recycle"))) > 200);
    for (const char *name : {"label_volumeName", "label_wordCount", "label_creatTime", "label_DateTime"}) {
        auto *label = child<QLabel>(&bin, name);
        QVERIFY2(contrastingPixels(screenshot(label)) > 10, name);
        QVERIFY2(label->sizeHint().width() <= label->width(), name);
    }
    // The handler is called directly in place of a right click. It must return while the menu is
    // still open, because the menu is photographed next.
    bin.onMousePressedByRightBtn(f.book->recycledChapters.first()->localId, 0);
    QVERIFY(QTest::qWaitForWindowExposed(bin.menu()));
    const QImage menu = screenshot(bin.menu());
    keep(menu, QStringLiteral("recyclebin-menu-%1").arg(tag));
    QVERIFY(contrastingPixels(menu) > 100);
    // Separators carry no text to measure. Any other entry must be narrower than the menu.
    for (QAction *entry : bin.menu()->actions())
        QVERIFY(entry->isSeparator() || bin.menu()->fontMetrics().horizontalAdvance(entry->text()) < bin.menu()->width());
    bin.menu()->hide();
}

QUILLORY_TEST_MAIN(TestTimeMachineDrawing)
#include "tst_timemachinedrawing_x11.moc"
