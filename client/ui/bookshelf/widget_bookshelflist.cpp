/*
 * Shows the author's books as a grid of tiles and carries out what is clicked on them. The
 * delegate reports clicks as signals with a local book id; the slots look the book up in the
 * store, ask through a dialog where needed and pass the work to the job managers. The row methods
 * work the other way and bring changes into the model. The outline panel is borrowed from its
 * controller and laid over the right edge, and a small ball there brings it back after it was put
 * away.
 */
#include "ui/bookshelf/widget_bookshelflist.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QListView>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "common/jobtypes.h"
#include "manager/cbookjobmanager.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "outline/coutlinecontroller.h"
#include "remote/apirecords_books.h"
#include "ui/bookshelf/cbooklistdelegate.h"
#include "ui/bookshelf/cbooklistmodel.h"
#include "ui/bookshelf/ciconbutton.h"
#include "ui/bookshelf/dialog_bookimportrule.h"
#include "ui/bookshelf/dialog_bookinfo.h"
#include "ui/bookshelf/dialog_bookrecycle.h"
#include "ui/bookshelf/dialog_createbook.h"
#include "ui/common/rzmessagebox.h"

namespace {
constexpr int kTipsMs = 1000;
constexpr int kSwitchOnTips = 2;
constexpr int kBallSlideMs = 300;

QString chooseImportFile()
{
    // Cancelling gives an empty path, which importBook takes as no import.
    return QFileDialog::getOpenFileName(nullptr, QStringLiteral("请选择导入的书籍"), QStringLiteral("."),
                                        QStringLiteral("*.txt"));
}

Widget_BookShelfList::ImportFileChooser &importChooser()
{
    // The chooser is static, so a replacement set through setImportFileChooser holds for every
    // shelf list in the process.
    static Widget_BookShelfList::ImportFileChooser chooser = chooseImportFile;
    return chooser;
}
}

Widget_BookShelfList::Widget_BookShelfList(QWidget *parent)
    : QWidget(parent)
    , m_store(CPublicManager::instance())
    , m_scale(DPIAdapter::instance()->scale())
{
    buildForm();
    // The cover folder is read once, here. The create and info dialogs share this model, so covers
    // added to the folder later do not show up in this list.
    m_covers = new QStringListModel(systemCovers(appDirPath() + QStringLiteral("/data/cover")), this);
    connectDelegate();
}

Widget_BookShelfList::~Widget_BookShelfList() = default;

void Widget_BookShelfList::setImportFileChooser(const ImportFileChooser &chooser)
{
    // An empty chooser restores the file dialog, so importBook can call the result without a
    // check.
    importChooser() = chooser ? chooser : ImportFileChooser(chooseImportFile);
}

QStringList Widget_BookShelfList::systemCovers(const QString &folder)
{
    QStringList paths;
    const QDir dir(folder);
    // A missing folder means no covers, not an error.
    if (!dir.exists())
        return paths;
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &file : files) {
        // The name is compared exactly, including case; this one image is kept out of the covers
        // on offer.
        if (file.fileName() != QLatin1String("notebook.png"))
            paths.append(file.absoluteFilePath());
    }
    return paths;
}

void Widget_BookShelfList::buildForm()
{
    setObjectName(QStringLiteral("Widget_BookShelfList"));
    resize(694, 428);
    setStyleSheet(QStringLiteral("#listView\n{\nborder: none;\nbackground: transparent;\n}"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 10, 0, 0);
    layout->setSpacing(0);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("listView"));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setViewMode(QListView::IconMode);
    // The tiles are laid out again whenever the width changes.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setSpacing(18);
    m_list->setMouseTracking(true);
    layout->addWidget(m_list);
    m_model = new CBookListModel(CBookListModel::kGridMode, this);
    m_delegate = new CBookListDelegate(CBookListModel::kGridMode, m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    // As an event filter the delegate sees the viewport's mouse events before the view does.
    m_list->viewport()->installEventFilter(m_delegate);

    m_ball = new QPushButton(this);
    m_ball->setObjectName(QStringLiteral("OutlineBall"));
    m_ball->setFixedSize(px(36), px(36));
    m_ball->hide();
    // The ball's enter and leave events arrive in eventFilter, which slides it in and out.
    m_ball->installEventFilter(this);
    m_ballSlide = new QPropertyAnimation(m_ball, "pos", this);
    m_ballSlide->setDuration(kBallSlideMs);

    // Like the ball, this button is in no layout; resizeEvent places both.
    m_recycle = new CIconButton(this);
    m_recycle->setObjectName(QStringLiteral("btnRecycle"));
    m_recycle->setText(tr("Book Recycle"));
    m_recycle->setCursor(Qt::PointingHandCursor);
    m_recycle->setIconOffset(5);
    m_recycle->setIconObjectName(QStringLiteral("iconRecycle"));
}

void Widget_BookShelfList::connectDelegate()
{
    connect(m_delegate, &CBookListDelegate::sig_open, this, &Widget_BookShelfList::openBook);
    connect(m_delegate, &CBookListDelegate::sig_export, this, &Widget_BookShelfList::exportBook);
    connect(m_delegate, &CBookListDelegate::sig_info, this, &Widget_BookShelfList::showBookInfo);
    connect(m_delegate, &CBookListDelegate::sig_delete, this, &Widget_BookShelfList::deleteBook);
    connect(m_delegate, &CBookListDelegate::sig_create, this, &Widget_BookShelfList::createBook);
    connect(m_delegate, &CBookListDelegate::sig_import, this, &Widget_BookShelfList::importBook);
    // showOutline has two overloads, so the one taking an id must be named explicitly.
    connect(m_delegate, &CBookListDelegate::sig_outlinOpen, this, qOverload<int>(&Widget_BookShelfList::showOutline));
    connect(m_delegate, &CBookListDelegate::sig_outlinCreate, this, &Widget_BookShelfList::createOutlineBook);
    // In spite of its name, the controller's hideBall signal makes the ball appear.
    connect(COutlineController::instance(), &COutlineController::hideBall, this, &Widget_BookShelfList::showBall);
    connect(m_ball, &QPushButton::clicked, this, &Widget_BookShelfList::reopenOutline);
    connect(m_recycle, &QPushButton::clicked, this, &Widget_BookShelfList::openRecycleBin);
}

void Widget_BookShelfList::initData()
{
    // Here and in the row methods below, a view without a model turns the call into a no-op.
    if (!m_list->model())
        return;
    m_model->reload();
}

void Widget_BookShelfList::addBook(TC_Books_AddBook &request, int row, bool importing)
{
    if (m_list->model())
        m_model->addBook(row, request, importing);
}

void Widget_BookShelfList::removeBook(int row, const TC_Books_Recycle &request)
{
    if (m_list->model())
        m_model->removeBook(row, request);
}

void Widget_BookShelfList::insertBookRow(int row)
{
    if (m_list->model())
        m_model->insertEmptyRow(row);
}

void Widget_BookShelfList::updateBookRow(int row)
{
    // The second argument is a number of rows, not a last row; refreshRows passes the full row
    // count from row 0.
    if (m_list->model())
        m_model->updateRows(row, 1);
}

void Widget_BookShelfList::refreshRows()
{
    if (m_list->model())
        m_model->updateRows(0, m_model->rowCount());
}

void Widget_BookShelfList::hideOutline()
{
    if (m_outline)
        m_outline->close();
    // The ball goes after the panel is closed, so one that appears in the course of closing is
    // taken away as well.
    m_ball->hide();
}

void Widget_BookShelfList::showOutline(int localBookId)
{
    // Local ids start at 1; a smaller one is dropped before the store is asked.
    if (localBookId < 1)
        return;
    if (T_Book *book = m_store->getBook(localBookId))
        showOutline(book);
}

void Widget_BookShelfList::showOutline(T_Book *book)
{
    COutlineController *outline = COutlineController::instance();
    // The widget belongs to the controller and is fetched anew for each book. If there is none,
    // only the ball is hidden.
    m_outline = outline->widget();
    if (m_outline) {
        outline->addAllItem(book);
        // Changing the parent hides a widget in Qt, so show() has to follow. Placing it in between
        // keeps it from flashing up at its old position.
        m_outline->setParent(this);
        placeOutline();
        m_outline->show();
        m_outline->activateWindow();
    }
    if (m_ball->isVisible())
        m_ball->hide();
}

void Widget_BookShelfList::placeOutline()
{
    if (!m_outline)
        return;
    // The panel's left edge lies px(362) from the right border: if that comes to 362 in a list
    // 1000 wide, x is 638.
    m_outline->move(width() - px(362), 0);
    COutlineController::instance()->setHeight(height());
}

void Widget_BookShelfList::showBall()
{
    // The controller's signal is ignored outside bookshelf mode, where the ball has no place.
    if (!CUiManager::instance()->isBookshelfMode())
        return;
    m_ball->show();
    m_ball->raise();
}

void Widget_BookShelfList::reopenOutline()
{
    // The panel keeps its content while hidden, and resizeEvent has kept its position current, so
    // showing it is enough.
    if (m_outline) {
        m_outline->show();
        m_outline->raise();
    }
    m_ball->hide();
}

void Widget_BookShelfList::openBook(int localBookId)
{
    if (T_Book *book = m_store->getBook(localBookId))
        emit sig_openBook(book);
}

void Widget_BookShelfList::exportBook(int localBookId)
{
    if (localBookId < 1)
        return;
    if (T_Book *book = m_store->getBook(localBookId))
        CBookJobManager::instance()->books_export(book);
}

// The rows from the first to the one the book stood in show the new order.
void Widget_BookShelfList::showBookInfo(int localBookId, int index)
{
    T_Book *book = m_store->getBook(localBookId);
    if (!book)
        return;
    Dialog_BookInfo dialog(this);
    dialog.setCoverModel(m_covers);
    dialog.loadBookInfo(book);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The row has to be read before the move, because afterwards the book stands elsewhere.
    const int row = m_store->bookList.indexOf(book);
    CJobManager::instance()->book_moveToTop(book, true);
    // For a book from row 3 the rows 0 to 3 are updated, four in all. If the store no longer lists
    // the book, row is -1 and the index of the clicked tile sets the range.
    m_model->updateRows(0, qMax(row, index) + 1);
}

// Returns null both when the dialog is cancelled and when the book could not be added; only the
// second case shows a tip.
T_Book *Widget_BookShelfList::addBookFromDialog(const QString &title)
{
    Dialog_CreateBook dialog(this);
    dialog.setCoverModel(m_covers);
    if (!title.isEmpty())
        dialog.setTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    // The server's clock is used instead of the local one, and both time arguments get the same
    // moment.
    const int now = int(serverNow());
    TC_Books_AddBook request(dialog.bookName(), now, now, dialog.coverUrl());
    request.localCover = dialog.coverPath();
    CBookJobManager::instance()->books_add(request, false);
    // The id is read back from the request after books_add. Finding the book in the store under
    // that id is the test of success.
    T_Book *book = m_store->getBook(request.custom.localBookId);
    if (!book)
        CUiManager::instance()->showErrorTips(tr("Failed to add book"), kTipsMs);
    return book;
}

void Widget_BookShelfList::createBook()
{
    addBookFromDialog(QString());
}

void Widget_BookShelfList::createOutlineBook()
{
    // The dialog opens with this text as the suggested title, which the author can still change.
    T_Book *book = addBookFromDialog(QStringLiteral("创建大纲"));
    if (!book)
        return;
    // The new book is put into the panel first, so that the outline created next belongs to what
    // the panel shows.
    showOutline(book);
    COutlineController::instance()->create(1);
}

void Widget_BookShelfList::deleteBook(int localBookId, const QString &bookName, int index)
{
    Q_UNUSED(index)
    if (!m_store->getBook(localBookId))
        return;
    const int answer = RzMessageBox::question(this, tr("Confirm"), tr("Are you sure to delete %1?").arg(bookName),
                                              tr("OK"), tr("Cancel"), 0);
    // Answer 0 is the OK button; every other answer leaves the book alone.
    if (answer != 0)
        return;
    TC_Books_Recycle request;
    request.custom.localBookId = localBookId;
    request.custom.jobType = WriteJob_BookRecycle;
    request.updateTime = int(serverNow());
    // The grid is not touched here, whatever the outcome; removeBook exists for taking out the
    // row.
    if (!CBookJobManager::instance()->books_recycle(request, false))
        CUiManager::instance()->showErrorTips(tr("Failed to delete book"), kTipsMs);
}

void Widget_BookShelfList::openRecycleBin()
{
    Dialog_BookRecycle bin(this);
    bin.exec();
}

void Widget_BookShelfList::importBook()
{
    CUiManager *ui = CUiManager::instance();
    // Only one import runs at a time. A further click gets a tip and opens neither the notice nor
    // the file dialog.
    if (ui->importFlag()) {
        ui->showTips(tr("importing book"), kSwitchOnTips, kTipsMs);
        return;
    }
    // The import rules have to be accepted before a file can be chosen.
    Dialog_BookImportRule notice(this);
    if (notice.exec() != QDialog::Accepted)
        return;
    const QString path = importChooser()();
    if (!path.isEmpty())
        CBookJobManager::instance()->books_import_asyn(path);
}

void Widget_BookShelfList::slideBall(const QPoint &to)
{
    m_ballSlide->stop();
    // Starting from the present position lets the ball turn round in mid-slide without a jump.
    m_ballSlide->setStartValue(m_ball->pos());
    m_ballSlide->setEndValue(to);
    m_ballSlide->start();
}

bool Widget_BookShelfList::eventFilter(QObject *watched, QEvent *event)
{
    // In a list 700 wide a ball of 36 slides to x 664 and is fully visible; on leaving it returns
    // to 682, with half of it beyond the edge.
    if (watched == m_ball && event->type() == QEvent::Enter)
        slideBall(QPoint(width() - m_ball->width(), px(16)));
    else if (watched == m_ball && event->type() == QEvent::Leave)
        slideBall(QPoint(width() - m_ball->width() / 2, px(16)));
    // The event is passed on, so the button still reacts to the mouse as usual.
    return QWidget::eventFilter(watched, event);
}

void Widget_BookShelfList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // This runs for a hidden panel too, which is what lets reopenOutline show it without placing
    // it.
    placeOutline();
    // A resize puts the ball straight back to its half-hidden resting place, the same one the
    // leave event slides to.
    m_ball->move(width() - m_ball->width() / 2, px(16));
    m_recycle->move(width() - m_recycle->width() - px(20), px(10));
}
