// Times a theme change as the author makes it, a swatch of the theme picker
// clicked, up to the repaint: over the bookshelf of 200 books, over the
// writing window on a chapter of 200,000 characters, and beside it the same
// sheets switched under one empty window. Then the custom theme's picture
// written from a 6000 x 4000 photograph with the blur: the rendering alone
// and the whole save.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

#include "benchutil.h"
#include "paintcounter.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "ui/bookshelf/themephotoshopdlg.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/bookshelf/widget_bookshelf_content.h"
#include "ui/bookshelf/widget_bookshelflist.h"
#include "ui/bookshelf/widget_themesettings.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/widget_creation.h"
#include "ui/creation/widget_creation_content.h"

namespace {
constexpr int kAuthor = 7;
constexpr int kBooks = 200;
constexpr int kRounds = 7;
// Fewer rounds than for the theme clicks, as each one works on a 24-megapixel picture.
constexpr int kPhotoRounds = 3;
// Width of the label column; it must agree with the %-56s in the last two lines main prints, or
// the figures no longer line up.
constexpr int kWidth = 56;

// 200 books; the first holds one chapter of 200,000 characters.
bool layBooks()
{
    // One transaction holds all the inserts, so they are committed together and not row by row.
    QSqlDatabase::database().transaction();
    QSqlQuery query;
    bool ok = true;
    // The loop stops at the first insert that fails, and ok then keeps the later ones from
    // running.
    for (int i = 1; ok && i <= kBooks; ++i)
        ok = query.exec(QStringLiteral("insert into tb_book(authorId,bookName,status,lastEditChapterId) "
                                       "values(%1,'book %2',1,1)")
                            .arg(kAuthor)
                            .arg(i));
    // The book and volume numbers written here as 1 count on empty tables, where the first row
    // gets the id 1. main opens the same book with getBook(1).
    ok = ok && query.exec(QStringLiteral("insert into tb_volume(localBookId,bookId,orderNum,volumeName) values(1,0,1,'v')"));
    query.prepare(QStringLiteral("insert into tb_chapter(localBookId,bookId,localVolumeId,orderNum,name,content,status) "
                                 "values(1,0,1,1,'chapter',?,1)"));
    // The long text is bound as a value, so it needs no quoting inside the SQL.
    query.addBindValue(bench::chapterText(200000, 0));
    ok = ok && query.exec();
    // The commit stands first so that it runs even after a failed insert and the transaction does
    // not stay open; the result is still false then.
    return QSqlDatabase::database().commit() && ok;
}

// Must run before main calls changeSkin and before a swatch is clicked, as both need the sheets
// known by their style.
void registerSheets()
{
    CQssManager *sheets = CQssManager::instance();
    sheets->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    sheets->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
}

// A swatch click, light and dark by turns, up to the next paint of what the
// author looks at.
double swatchToPaint(Widget_ThemeSettings &picker, QWidget *watched)
{
    bench::PaintCounter painted(watched);
    int round = 0;
    return bench::medianMs(kRounds, [&] {
        // The counter is raised before the test: round 1 clicks black, round 2 white, round 3
        // black again.
        const char *swatch = ++round % 2 ? "btnThemeBlack" : "btnThemeWhite";
        // Read before the click, so that a repaint made during the click itself also counts; read
        // afterwards, it would be missed and the wait would go on for another.
        const int before = painted.paints;
        picker.findChild<QPushButton *>(QLatin1String(swatch))->click();
        return painted.waitBeyond(before);
    });
}

// The baseline for the swatch clicks: it puts the sheet on the application directly, without the
// picker, and waits for the paint in the same way.
double sheetOnEmptyWindow()
{
    QWidget window;
    window.resize(800, 600);
    window.show();
    // Lets the window's opening events run before the counter is attached, so that they are not
    // taken for the repaint being timed.
    QApplication::processEvents();
    bench::PaintCounter painted(&window);
    int round = 0;
    return bench::medianMs(kRounds, [&] {
        const int before = painted.paints;
        qApp->setStyleSheet(CQssManager::instance()->appliedSheet(++round % 2 ? STYLE_DARK : STYLE_LIGHT));
        return painted.waitBeyond(before);
    });
}

// Gives the path of the JPEG, or an empty string if saving failed; main then skips the
// photograph's timings and both stay 0.
QString writePhotograph(const QString &folder)
{
    QImage photo(6000, 4000, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient gradient(0, 0, 6000, 4000);
    gradient.setColorAt(0, QColor("#4A7FA7"));
    gradient.setColorAt(1, QColor("#E8C39E"));
    painter.fillRect(photo.rect(), gradient);
    // The remainders spread the circles over the picture without chance, so each run gets the same
    // image. For i = 8 the hue is 376 % 360 = 16 and the centre is (7816 % 6000, 4904 % 4000) =
    // (1816, 904).
    for (int i = 0; i < 60; ++i) {
        painter.setBrush(QColor::fromHsv((i * 47) % 360, 120, 200));
        painter.drawEllipse(QPoint((i * 977) % 6000, (i * 613) % 4000), 180, 180);
    }
    // Painting has to be finished before the image is saved.
    painter.end();
    const QString path = folder + QStringLiteral("/photo.jpg");
    return photo.save(path, "JPG", 90) ? path : QString();
}

// Sets the blur through the dialog's own button and slider, as an author would. Both are found by
// object name, so renaming them in the dialog breaks this.
void blurred(ThemePhotoshopDlg &dialog)
{
    dialog.findChild<QPushButton *>(QStringLiteral("btnBlur"))->click();
    dialog.findChild<QSlider *>(QStringLiteral("sliderBlur"))->setValue(10);
}
}

int main(int argc, char *argv[])
{
    QTemporaryDir root;
    bench::prepareWindowRun(root, bench::QuickScene::Software);
    QApplication app(argc, argv);
    registerSheets();
    CPublicManager *store = CPublicManager::instance();
    store->authorInfo.windowSize = 1;
    if (!bench::signInWithBooks(kAuthor, layBooks)) {
        std::printf("building the books failed\n");
        return 1;
    }
    CUiManager *windows = CUiManager::instance();
    windows->setSignInState(CUiManager::kSignInRestored);
    windows->changeSkin(STYLE_LIGHT);
    windows->showBookshelf();
    Widget_Bookshelf *shelf = nullptr;
    // The shelf is looked up by its type among the open windows, since showBookshelf is not asked
    // for a pointer.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<Widget_Bookshelf *>(widget))
            shelf = found;
    }
    if (!shelf) {
        std::printf("no bookshelf\n");
        return 1;
    }
    QApplication::processEvents();
    Widget_ThemeSettings picker;
    picker.show();
    // A scroll area paints its content on the viewport, so the paint events to count arrive there
    // and not at the list view itself.
    const double onShelf = swatchToPaint(picker, shelf->getShelfContent()->bookList()->listView()->viewport());

    // Book 1 is the one layBooks gave the long chapter, and its lastEditChapterId names that
    // chapter.
    windows->openCreation(store->getBook(1));
    Widget_Creation *writing = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<Widget_Creation *>(widget))
            writing = found;
    }
    // Without a chapter in the editor the timing would be of an empty page, so the run ends here.
    if (!writing || !writing->getContentWidget()->getChapter()) {
        std::printf("no writing window on the chapter\n");
        return 1;
    }
    QApplication::processEvents();
    const double inWriting = swatchToPaint(picker, writing->getContentWidget()->getTextEdit()->viewport());
    picker.hide();
    const double empty = sheetOnEmptyWindow();

    const QString photo = writePhotograph(root.path());
    double render = 0;
    double save = 0;
    if (!photo.isEmpty()) {
        // One dialog serves both measurements. The picture and the blur are set before the timing
        // starts, so loading the photograph is not part of either figure.
        ThemePhotoshopDlg dialog;
        dialog.setImage(photo);
        blurred(dialog);
        render = bench::medianMs(kPhotoRounds, [&dialog] { return !dialog.renderedImage().isNull(); });
        save = bench::medianMs(kPhotoRounds, [&dialog] {
            // Confirming closes the dialog, so each round shows it again before the click.
            dialog.show();
            dialog.findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
            return dialog.result() == QDialog::Accepted;
        });
    }

    std::printf("theme change, %d books on the shelf, a chapter of 200,000 characters\n", kBooks);
    bench::report("swatch click to the bookshelf's grid repainted", onShelf, kRounds, kWidth, 1);
    bench::report("swatch click to the writing window's editor repainted", inWriting, kRounds, kWidth, 1);
    bench::report("the same sheets on one empty window", empty, kRounds, kWidth, 1);
    bench::report("theme.png from 6000 x 4000, blur 10: rendering", render, kPhotoRounds, kWidth, 1);
    bench::report("theme.png from 6000 x 4000, blur 10: whole save", save, kPhotoRounds, kWidth, 1);
    // The slower of the two windows decides: 300 ms on the shelf and 420 ms in the editor print
    // 0.42, within the goal.
    std::printf("%-56s %10.2f (goal under 0.5)\n", "slowest swatch click / 1000 ms", qMax(onShelf, inWriting) / 1000.0);
    std::printf("%-56s %10.2f (goal under 3)\n", "whole save / 1000 ms", save / 1000.0);
    return 0;
}
