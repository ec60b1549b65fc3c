/*
 * Shows the merge dialog in four themes and checks by screenshots that both panes, the labels and
 * the buttons can be read. Each row applies its style, fills a dialog from two fixed texts by
 * emitting the cloud text itself, and waits until the choice is enabled. Colour checks use
 * pictures of the single panes, while the picture that is kept shows the whole dialog.
 */
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTranslator>

#include "common/bookrecords.h"
#include "manager/cqssmanager.h"
#include "screenshots.h"
#include "testmain.h"
#include "ui/creation/mergeconflictdlg.h"
#include "writingwindow_fixture.h"

// The merge dialog as the display shows it in every theme: both panes
// filled, the local pane marking in blue and red, every label legible. With
// QUILLORY_SHOT_DIR set the pictures are kept there.

namespace {
// The second lines differ both ways: the local one has a clause more and lacks one character of
// the cloud one. A single comparison thus gives both blue and red marks.
const QString kCloud = QStringLiteral("雨下了一整夜，街上没有人。\n天亮的时候，他才回到家里。\n门口的灯还亮着。");
const QString kLocal = QStringLiteral("雨下了一整夜，街上没有人。\n风也停了，天亮的时候，他回到家里。\n门口的灯还亮着。");
}

class TestMergeConflictDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void dialog_data();
    void dialog();

private:
    WritingWindowFixture f;
    QTranslator m_translator;
};

void TestMergeConflictDrawing::initTestCase()
{
    CQssManager *manager = CQssManager::instance();
    manager->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    manager->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
    manager->setQssStyle(STYLE_GREEN, QStringLiteral(":/res/qss/green.qss"));
    manager->setQssStyle(STYLE_KRAFT, QStringLiteral(":/res/qss/kraft.qss"));
    QVERIFY(f.start());
    QVERIFY(m_translator.load(QStringLiteral(":/res/client.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

void TestMergeConflictDrawing::cleanup()
{
    // A row's theme must not stay in force for what runs after it.
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
}

void TestMergeConflictDrawing::dialog_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("light") << int(STYLE_LIGHT);
    QTest::newRow("dark") << int(STYLE_DARK);
    QTest::newRow("green") << int(STYLE_GREEN);
    QTest::newRow("kraft") << int(STYLE_KRAFT);
}

void TestMergeConflictDrawing::dialog()
{
    QFETCH(int, style);
    // Applied before the dialog is built, so it is created under the theme being tested.
    CQssManager::instance()->applyStyle(style);
    // Book and chapter are declared before the dialog, which gets their addresses, and so outlive
    // it.
    T_Book book;
    T_Chapter chapter;
    chapter.content = kLocal;
    MergeConflictDlg dialog;
    dialog.setMergeChapter(&book, &chapter);
    emit CUiManager::instance()->sig_ChapterConflictContent(&chapter, kCloud);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTRY_VERIFY(dialog.findChild<QPushButton *>(QStringLiteral("btnUseServer"))->isEnabled());
    // Kept before the colour checks, so that a row failing there still leaves its picture.
    keep(screenshot(&dialog), QStringLiteral("mergeconflict-%1").arg(QTest::currentDataTag()));

    // Each pane is taken alone: blue or red used elsewhere in the dialog cannot count as a mark.
    const QImage local = screenshot(dialog.findChild<QTextEdit *>(QStringLiteral("textEditLocal")));
    const QImage cloud = screenshot(dialog.findChild<QTextEdit *>(QStringLiteral("textEditServer")));
    QVERIFY(pixelsNear(local, QColor(0x1E, 0x90, 0xFF)) > 20);
    QVERIFY(pixelsNear(local, QColor(0xFF, 0x00, 0x00)) > 20);
    // Not one pixel near either mark colour is allowed, since the cloud pane shows its text
    // unmarked.
    QCOMPARE(pixelsNear(cloud, QColor(0x1E, 0x90, 0xFF)), 0);
    QCOMPARE(pixelsNear(cloud, QColor(0xFF, 0x00, 0x00)), 0);
    QVERIFY(contrastingPixels(cloud) > 200);
    for (const char *name : {"label", "label_2", "label_3", "label_4", "label_6"}) {
        auto *label = dialog.findChild<QLabel *>(QLatin1String(name));
        QVERIFY2(contrastingPixels(screenshot(label)) > 10, name);
        // A label narrower than its size hint would cut its text off.
        QVERIFY2(label->sizeHint().width() <= label->width(), name);
    }
    for (const char *name : {"btnUseLocal", "btnUseServer"}) {
        auto *button = dialog.findChild<QPushButton *>(QLatin1String(name));
        // Strictly smaller: a text exactly as wide as the button already fails.
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) < button->width(), name);
    }
}

QUILLORY_TEST_MAIN(TestMergeConflictDrawing)
#include "tst_mergeconflictdrawing_x11.moc"
