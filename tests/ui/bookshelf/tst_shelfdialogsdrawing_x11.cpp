/*
 * Shows three bookshelf dialogs in the light and dark themes and checks their pictures for
 * contrast, expected colours and text that fits. Each slot applies the style first, prepares the
 * data the dialog is to show, builds and shows the dialog, waits for its window and then measures
 * named child widgets. The recycle bin's rows come from a list shared through the public manager,
 * which fillBin() replaces and cleanup() empties, so one row's books and theme do not reach the
 * next.
 */
#include "testmain.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTextEdit>
#include <QTranslator>

#include "../../manager/localauthor.h"
#include "categorytree.h"
#include "common/bookrecords.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "screenshots.h"
#include "ui/bookshelf/dialog_bookimportrule.h"
#include "ui/bookshelf/dialog_bookinfo.h"
#include "ui/bookshelf/dialog_bookrecycle.h"

// The book recycle bin, the import notice and both pages of the book
// information dialog as the display shows them in the light and the dark
// theme: the empty bin's picture, the rows in the theme's text colour, the
// covers and the dark theme's shade, every label legible and whole. With QUILLORY_SHOT_DIR
// set the pictures are kept there.

namespace {
// Replaces the shared bin's content with count new books; 0 just empties it. The old books are
// deleted here, so no dialog may still be using them when this is called.
void fillBin(int count)
{
    QList<T_Book *> &bin = CPublicManager::instance()->recycledBookList;
    qDeleteAll(bin);
    bin.clear();
    for (int i = 1; i <= count; ++i) {
        // The name is far longer than its column, so a row has to cope with text that does not
        // fit.
        auto *book = new T_Book(i, QStringLiteral("第%1本书：一个很长很长的书名，长得放不进这一栏").arg(i));
        book->wordNum = 1000 * i;
        // Each book is 3600 below the one before it, so the books have different times and book 1
        // has the latest.
        book->updateTime = 1798356600 - 3600 * i;
        bin.append(book);
    }
}

void legible(QWidget *dialog, const QStringList &names)
{
    for (const QString &name : names) {
        auto *label = dialog->findChild<QLabel *>(name);
        // A misspelt or renamed label fails here under its own name instead of being used as a
        // null pointer below.
        QVERIFY2(label, qPrintable(name));
        // The picture is tested for contrast before the size: a label can be wide enough and still
        // be drawn in the colour of its background.
        QVERIFY2(contrastingPixels(screenshot(label), 40) > 10, qPrintable(name));
        if (!label->wordWrap())
            QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(name));
    }
}
}

class TestShelfDialogsDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void bin_data();
    void bin();
    void notice_data();
    void notice();
    void info_data();
    void info();

private:
    LocalAuthor m_author;
    QTranslator m_translator;
};

void TestShelfDialogsDrawing::initTestCase()
{
    QVERIFY(m_author.signIn(QStringLiteral("13800000050"), QStringLiteral("password-50")));
    CQssManager *manager = CQssManager::instance();
    manager->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    manager->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
    QVERIFY(m_translator.load(QStringLiteral(":/res/client.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

// Runs after each data row, failed ones included. The slot's dialog is a local and already gone by
// then, so the books can be deleted.
void TestShelfDialogsDrawing::cleanup()
{
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
    fillBin(0);
}

void TestShelfDialogsDrawing::bin_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("books");
    QTest::addColumn<QColor>("text");
    // The invalid colour only fills the column: bin() returns before it uses the text colour when
    // there are no books.
    QTest::newRow("light, empty") << int(STYLE_LIGHT) << 0 << QColor();
    QTest::newRow("dark, empty") << int(STYLE_DARK) << 0 << QColor();
    QTest::newRow("light, rows") << int(STYLE_LIGHT) << 3 << QColor("#424242");
    QTest::newRow("dark, rows") << int(STYLE_DARK) << 3 << QColor("#999999");
}

void TestShelfDialogsDrawing::bin()
{
    QFETCH(int, style);
    QFETCH(int, books);
    QFETCH(QColor, text);
    CQssManager::instance()->applyStyle(style);
    // The bin is filled before the dialog is built, so the books are there whenever the dialog
    // reads the list.
    fillBin(books);
    Dialog_BookRecycle dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    keep(screenshot(&dialog), QStringLiteral("bookrecycle-%1").arg(QString::fromLatin1(QTest::currentDataTag())
                                                                        .replace(QLatin1String(", "), QLatin1String("-"))));
    if (books == 0) {
        auto *picture = dialog.findChild<QLabel *>(QStringLiteral("labelPixmap"));
        QVERIFY(picture->isVisible());
        QVERIFY(contrastingPixels(screenshot(picture), 40) > 200);
        legible(&dialog, {QStringLiteral("labelExplain")});
        // An empty bin has no rows to look at, and the labels checked below belong to the filled
        // list.
        return;
    }
    legible(&dialog, {QStringLiteral("label"), QStringLiteral("label_2"), QStringLiteral("label_3")});
    auto *list = dialog.findChild<QListView *>(QStringLiteral("listView"));
    // The viewport is pictured rather than the whole list, because visualRect() gives coordinates
    // in the viewport. The row rectangles then fit the image without shifting.
    const QImage rows = screenshot(list->viewport());
    for (int row = 0; row < books; ++row) {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        // The search leaves out 30 pixels at each end of the row: in a row 300 wide starting at 0
        // it covers x from 30 to 269. The text colour must appear in the middle part.
        QVERIFY2(holdsColour(rows, rect.adjusted(30, 0, -30, 0), text), qPrintable(QString::number(row)));
    }
}

void TestShelfDialogsDrawing::notice_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("light") << int(STYLE_LIGHT);
    QTest::newRow("dark") << int(STYLE_DARK);
}

void TestShelfDialogsDrawing::notice()
{
    QFETCH(int, style);
    CQssManager::instance()->applyStyle(style);
    Dialog_BookImportRule dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    keep(screenshot(&dialog), QStringLiteral("bookimportrule-%1").arg(QTest::currentDataTag()));
    legible(&dialog, {QStringLiteral("label"), QStringLiteral("label_4"), QStringLiteral("label_8"),
                      QStringLiteral("label_9"), QStringLiteral("label_2"), QStringLiteral("label_3"),
                      QStringLiteral("label_7"), QStringLiteral("label_6"), QStringLiteral("label_5")});
    // The example is a text edit, not a label, so it is checked apart from the list above. It
    // holds more text, hence the higher threshold.
    QVERIFY(contrastingPixels(screenshot(dialog.example()->viewport()), 40) > 200);
    for (const char *name : {"btnConfirm", "btnCancel"}) {
        auto *button = dialog.findChild<QPushButton *>(QLatin1String(name));
        // horizontalAdvance() measures the text alone, without the button's padding, so it must
        // stay strictly below the button's width.
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) < button->width(), name);
    }
}

void TestShelfDialogsDrawing::info_data()
{
    QTest::addColumn<int>("style");
    // Chooses which page of the dialog is checked; each page is drawn in both themes, four rows in
    // all.
    QTest::addColumn<bool>("coverPage");
    QTest::newRow("light-info") << int(STYLE_LIGHT) << false;
    QTest::newRow("dark-info") << int(STYLE_DARK) << false;
    QTest::newRow("light-cover") << int(STYLE_LIGHT) << true;
    QTest::newRow("dark-cover") << int(STYLE_DARK) << true;
}

void TestShelfDialogsDrawing::info()
{
    QFETCH(int, style);
    QFETCH(bool, coverPage);
    CQssManager::instance()->applyStyle(style);
    // The tree is set before the dialog loads the book, whose cateFid and cateId are 101 and 112.
    categorytree::setCategoryTree(true);
    QStringList covers;
    // Three plain pictures of different colours serve as covers. Each file is named after its
    // colour, dark red being "#800000.png", so the names cannot clash.
    for (const QColor &colour : {QColor(Qt::darkRed), QColor(Qt::darkBlue), QColor(Qt::darkGreen)}) {
        QImage picture(120, 160, QImage::Format_RGB32);
        picture.fill(colour);
        covers << m_author.dir.filePath(colour.name() + QStringLiteral(".png"));
        QVERIFY(picture.save(covers.last()));
    }
    // The model and the book are declared before the dialog. Locals are destroyed in reverse
    // order, so both outlive the dialog that was given their addresses.
    QStringListModel coverModel(covers);
    T_Book book(1, QStringLiteral("山海之间"));
    book.channelType = 1;
    book.cateFid = 101;
    book.cateId = 112;
    book.intro = QStringLiteral("一位年轻的船长出海寻找传说中的岛屿。");
    Dialog_BookInfo dialog;
    dialog.setCoverModel(&coverModel);
    dialog.loadBookInfo(&book);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (coverPage) {
        dialog.findChild<QPushButton *>(QStringLiteral("btnSystemCover"))->click();
        auto *list = dialog.findChild<QListView *>(QStringLiteral("listView"));
        // Row 1 is the second cover, the dark blue one.
        list->setCurrentIndex(coverModel.index(1, 0));
    }
    // Runs the event loop for 50 ms, so that the change of page and the selection are drawn before
    // the picture is taken.
    QTest::qWait(50);
    keep(screenshot(&dialog), QStringLiteral("bookinfo-%1").arg(QTest::currentDataTag()));
    if (coverPage) {
        auto *list = dialog.findChild<QListView *>(QStringLiteral("listView"));
        QVERIFY(list->isVisible());
        // The threshold is far above the one for labels, because whole covers are to be seen here
        // and not just a few letters.
        QVERIFY(contrastingPixels(screenshot(list->viewport()), 40) > 2000);
    } else {
        legible(&dialog, {QStringLiteral("label"), QStringLiteral("label_2"), QStringLiteral("label_3")});
        // The theme's default cover: its lines on the paper, under the shade in the dark.
        auto *picture = dialog.findChild<QLabel *>(QStringLiteral("labelPixmap"));
        // An empty label would show one plain colour, perhaps with a second for a border; more
        // than two means that something is drawn in it.
        QVERIFY(distinctColours(screenshot(picture)) > 2);
        // The style is tested by its bit and turned into a bool, to be compared with the shade's
        // visibility: shown in dark, hidden in light.
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("labelShade"))->isVisible(), bool(style & STYLE_DARK));
        for (const char *name : {"comPrimaryMan", "comSubMan", "lineEdit", "textEdit", "radioMan", "radioWomen"}) {
            auto *field = dialog.findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(field->isVisible() && contrastingPixels(screenshot(field), 40) > 10, name);
        }
    }
    const QString page = coverPage ? QStringLiteral("pageCover") : QStringLiteral("pageInfo");
    // The search starts at the page on display, as the buttons of the other page are hidden and
    // would give no useful picture.
    for (QPushButton *button : dialog.findChild<QWidget *>(page)->findChildren<QPushButton *>()) {
        // A button without text has no words to measure.
        if (button->text().isEmpty())
            continue;
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) < button->width(), qPrintable(button->objectName()));
        QVERIFY2(contrastingPixels(screenshot(button), 40) > 10, qPrintable(button->objectName()));
    }
}

QUILLORY_TEST_MAIN(TestShelfDialogsDrawing)
#include "tst_shelfdialogsdrawing_x11.moc"
