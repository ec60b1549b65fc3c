/*
 * Shows the bookshelf window and the create-book dialog on the display, takes a screenshot of each
 * and checks it by sampling pixels and measuring texts. Setup writes four plain cover pictures and
 * fills the shared book list once; the tests then read this data without changing it. Each data
 * row applies its theme before the window is built, waits until the screenshot holds enough
 * different colours to count as drawn, and keeps the picture before the first check that might
 * fail.
 */
#include "testmain.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>

#include <functional>
#include <memory>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "platform/ccompositing.h"
#include "screenshots.h"
#include "ui/bookshelf/dialog_createbook.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/bookshelf/widget_bookshelf_content.h"
#include "ui/bookshelf/widget_bookshelf_top.h"
#include "ui/bookshelf/widget_bookshelflist.h"

// The shelf with a few books and the create-book dialog's two pages as the
// display shows them in the light and the dark theme: drawn, themed, and no
// text cut off. With QUILLORY_SHOT_DIR set the pictures are kept there.

namespace {
// Texts wider than their widget, by object name.
QStringList clippedTexts(QWidget *window)
{
    // The result pairs object name and text, so comparing it with an empty list prints exactly
    // which widgets are too narrow. Hidden widgets are skipped, since they may have no proper size
    // yet, and so are word-wrapped labels, whose text may be wider than one line.
    QStringList clipped;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        // A label is measured against its contents rectangle, which leaves out frame and margins,
        // and a button below against its full width. A text exactly as wide as its space still
        // fits.
        if (label->isVisible() && !label->text().isEmpty() && !label->wordWrap()
            && label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
            clipped.append(label->objectName() + QLatin1Char(' ') + label->text());
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && !button->text().isEmpty()
            && button->fontMetrics().horizontalAdvance(button->text()) > button->width())
            clipped.append(button->objectName() + QLatin1Char(' ') + button->text());
    }
    return clipped;
}
}

class TestBookshelfDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void shelf_data();
    void shelf();
    void createDialog_data();
    void createDialog();

private:
    // The model is a member because the dialogs are given its address; it has to outlive them.
    QStringListModel m_covers;
};

void TestBookshelfDrawing::initTestCase()
{
    CQssManager *manager = CQssManager::instance();
    manager->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    manager->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
    // The pictures go into the program's own data folder under the names 1.png to 4.png.
    const QString folder = appDirPath() + QStringLiteral("/data/cover");
    QVERIFY(QDir().mkpath(folder));
    QStringList covers;
    const QList<QColor> colours{QColor("#C0392B"), QColor("#2E86C1"), QColor("#27AE60"), QColor("#8E44AD")};
    for (int i = 0; i < colours.size(); ++i) {
        QImage image(120, 180, QImage::Format_RGB32);
        image.fill(colours.at(i));
        const QString path = QStringLiteral("%1/%2.png").arg(folder).arg(i + 1);
        QVERIFY(image.save(path));
        covers.append(path);
    }
    m_covers.setStringList(covers);
    CPublicManager *store = CPublicManager::instance();
    store->authorInfo.authorName = QStringLiteral("林间写手");
    const QStringList names{QStringLiteral("长夜将明"), QStringLiteral("A Very Long Book Name Indeed"),
                            QStringLiteral("Importing one")};
    for (int i = 0; i < names.size(); ++i) {
        // The list holds plain pointers, and the books stay in it for the whole run, as both the
        // shelf and its tiles are built from them.
        auto *book = new T_Book(i + 1, names.at(i));
        // The three books cover three kinds of tile: one with a cover, one without a cover and
        // with a name too long for a tile, and one in the middle of an import, at 4 of 10. Their
        // word counts are 12345, 24690 and 37035.
        book->localCover = i == 1 ? QString() : covers.at(i);
        book->wordNum = 12345 * (i + 1);
        book->importing = i == 2;
        book->changeCount = 10;
        book->syncProgress = 4;
        store->bookList.append(book);
    }
}

void TestBookshelfDrawing::shelf_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("composited");
    QTest::newRow("light") << int(STYLE_LIGHT) << true;
    QTest::newRow("dark") << int(STYLE_DARK) << true;
    QTest::newRow("light, no compositing") << int(STYLE_LIGHT) << false;
    QTest::newRow("dark, no compositing") << int(STYLE_DARK) << false;
}

void TestBookshelfDrawing::shelf()
{
    QFETCH(int, style);
    QFETCH(bool, composited);
    // The answer about compositing is replaced before the window exists, so the window is built
    // for that case whatever the display really does.
    CCompositing::instance()->setQuery([composited] { return composited; });
    CQssManager::instance()->applyStyle(style);
    Widget_Bookshelf window;
    window.reloadBookList();
    window.updateWindowState();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QImage shot;
    // An exposed window may not be painted yet, so screenshots are repeated until one has more
    // than 20 colours. The last one taken is the one examined below.
    QVERIFY(QTest::qWaitFor([&] {
        shot = screenshot(&window);
        return distinctColours(shot) > 20;
    }));
    keep(shot, QStringLiteral("bookshelf-%1%2").arg(style).arg(composited ? "" : "-opaque"));
    QCOMPARE(clippedTexts(&window), QStringList());
    // The point is given inside the content area and mapped to the window, because the screenshot
    // covers the whole window. The same is done for the top bar.
    const QColor page = shot.pixelColor(window.getShelfContent()->mapTo(&window, QPoint(300, 300)));
    // Comparing two truth values checks both directions: light must be bright, and dark must not
    // be.
    QCOMPARE(page.lightness() > 128, style == STYLE_LIGHT);
    const QColor bar = shot.pixelColor(window.getShelfTop()->mapTo(&window, QPoint(300, 30)));
    QCOMPARE(bar.lightness() > 128, style == STYLE_LIGHT);
    // Without compositing the shadow picture's band gives way to a border.
    const QColor edge = shot.pixelColor(0, window.height() / 2);
    // The leftmost pixel at half height has the frame colour exactly when there is no compositing;
    // with compositing it must be something else.
    QCOMPARE(edge == CQssManager::frameColorFor(style), !composited);
    CCompositing::instance()->setQuery({});
}

void TestBookshelfDrawing::createDialog_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("page");
    QTest::newRow("light, system covers") << int(STYLE_LIGHT) << 0;
    QTest::newRow("light, custom cover") << int(STYLE_LIGHT) << 1;
    QTest::newRow("dark, system covers") << int(STYLE_DARK) << 0;
    QTest::newRow("dark, custom cover") << int(STYLE_DARK) << 1;
}

void TestBookshelfDrawing::createDialog()
{
    QFETCH(int, style);
    QFETCH(int, page);
    CQssManager::instance()->applyStyle(style);
    Dialog_CreateBook dialog;
    dialog.setCoverModel(&m_covers);
    auto *covers = dialog.findChild<QListView *>(QStringLiteral("listView"));
    // Row 1 is the second cover, so the picture shows a selection that is not simply the first
    // entry.
    covers->setCurrentIndex(m_covers.index(1));
    dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("新书"));
    // The dialog opens on the system covers; the custom page is reached by its button, as an
    // author would reach it.
    if (page == 1)
        dialog.findChild<QPushButton *>(QStringLiteral("btnCustomCover"))->click();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QImage shot;
    QVERIFY(QTest::qWaitFor([&] {
        // This dialog needs only more than 10 colours to count as drawn, half of what the shelf
        // needs.
        shot = screenshot(&dialog);
        return distinctColours(shot) > 10;
    }));
    keep(shot, QStringLiteral("createbook-%1-page%2").arg(style).arg(page));
    QCOMPARE(clippedTexts(&dialog), QStringList());
    const QColor background = shot.pixelColor(dialog.width() / 2, 60);
    QCOMPARE(background.lightness() > 128, style == STYLE_LIGHT);
}

QUILLORY_TEST_MAIN(TestBookshelfDrawing)
#include "tst_bookshelfdrawing_x11.moc"
