/*
 * Turns a row's delete or restore signal into a time-stamped request on one book. The delegate's
 * signal reaches deleteBook or restoreBook, which asks for confirmation, builds the request and
 * hands it to the model; a false answer from the model becomes a short error tip. Both end in
 * choosePage, which picks the empty page or the list page from the store's recycledBookList, so
 * the page follows the shared list and not a count kept here.
 */
#include "ui/bookshelf/dialog_bookrecycle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "common/helpers.h"
#include "common/jobtypes.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_books.h"
#include "ui/bookshelf/cbookrecycledelegate.h"
#include "ui/bookshelf/cbookrecyclemodel.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/cframedform.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/ncframelesshelper.h"
#include "ui/common/rzmessagebox.h"

namespace {
constexpr int kTipsMs = 1000;

QLabel *headLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// Works for a request type that has updateTime and a custom part with localBookId and jobType. The
// job type must match the request type, so callers name the two together.
template <typename Request>
Request binRequest(int localBook, int jobType)
{
    Request request;
    request.custom.localBookId = localBook;
    request.custom.jobType = jobType;
    request.updateTime = int(serverNow());
    return request;
}
}

Dialog_BookRecycle::Dialog_BookRecycle(QWidget *parent)
    : QDialog(parent)
    , m_store(CPublicManager::instance())
{
    // Has to come first: the steps below use the background, title bar, stack and list that it
    // creates.
    buildForm();
    setAttribute(Qt::WA_TranslucentBackground);
    CWindowFrame::attach(m_background, 15);
    auto *frameless = new NcFramelessHelper(this);
    frameless->attachWidget(this);
    frameless->setMovable(true);
    frameless->setResizable(false);
    m_titleBar->setTitle(tr("Book Recycle"));
    m_background->setObjectName(QStringLiteral("CommonWidgetBg"));
    m_model = new CBookRecycleModel(this);
    m_list->setModel(m_model);
    m_delegate = new CBookRecycleDelegate(m_list);
    m_list->setItemDelegate(m_delegate);
    // The filter sits on the viewport because a Qt item view receives its mouse events there, not
    // on the view itself. Mouse tracking makes moves arrive with no button pressed.
    m_list->viewport()->installEventFilter(m_delegate);
    m_list->setMouseTracking(true);
    m_list->setSpacing(0);
    choosePage();
    connect(m_delegate, &CBookRecycleDelegate::sig_delete, this, &Dialog_BookRecycle::deleteBook);
    connect(m_delegate, &CBookRecycleDelegate::sig_restore, this, &Dialog_BookRecycle::restoreBook);
    connect(m_titleBar, &CBaseTitleBar::sig_close, this, &QDialog::accept);
}

Dialog_BookRecycle::~Dialog_BookRecycle() = default;

void Dialog_BookRecycle::buildForm()
{
    setObjectName(QStringLiteral("Dialog_BookRecycle"));
    setWindowTitle(QStringLiteral("Dialog"));
    setFixedSize(640, 480);
    CFramedForm form(this, QStringLiteral("Dialog_BookRecycle_Bg"));
    m_background = form.background();
    m_titleBar = form.addTitleBar(46);
    m_stack = form.addPages();
    // The order fixes the page numbers that choosePage uses: 0 is the empty page, 1 the list.
    m_stack->addWidget(buildEmptyPage());
    m_stack->addWidget(buildListPage());
}

QWidget *Dialog_BookRecycle::buildEmptyPage()
{
    auto *page = new QWidget(m_stack);
    page->setObjectName(QStringLiteral("pageDefault"));
    auto *layout = new QVBoxLayout(page);
    layout->setObjectName(QStringLiteral("verticalLayout_3"));
    layout->setSpacing(20);
    layout->setContentsMargins(0, 80, 0, 0);
    auto *picture = headLabel(QStringLiteral("labelPixmap"), QString(), page);
    picture->setFixedSize(175, 175);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    auto *explain = headLabel(QStringLiteral("labelExplain"), tr("这里还没有内容哦"), page);
    explain->setAlignment(Qt::AlignCenter);
    layout->addWidget(explain);
    layout->addStretch();
    return page;
}

QWidget *Dialog_BookRecycle::buildListPage()
{
    auto *page = new QWidget(m_stack);
    page->setObjectName(QStringLiteral("pageList"));
    auto *layout = new QVBoxLayout(page);
    layout->setObjectName(QStringLiteral("verticalLayout_4"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *head = new QWidget(page);
    head->setObjectName(QStringLiteral("widgetHeadTitle"));
    head->setFixedHeight(40);
    auto *row = new QHBoxLayout(head);
    row->setObjectName(QStringLiteral("horizontalLayout_3"));
    row->setSpacing(0);
    row->setContentsMargins(30, 0, 0, 0);
    // With a left margin of 30 and no spacing, the name column ends at 30 + 206 = 236 and the word
    // count column at 436; the deletion time stretches over the rest.
    QLabel *name = headLabel(QStringLiteral("label"), tr("书籍名称"), head);
    name->setFixedWidth(206);
    QLabel *words = headLabel(QStringLiteral("label_2"), tr("书籍字数"), head);
    words->setFixedWidth(200);
    row->addWidget(name);
    row->addWidget(words);
    row->addWidget(headLabel(QStringLiteral("label_3"), tr("删除时间"), head), 1);
    layout->addWidget(head);
    m_list = new QListView(page);
    m_list->setObjectName(QStringLiteral("listView"));
    layout->addWidget(m_list);
    return page;
}

bool Dialog_BookRecycle::confirmed(const QString &text)
{
    // Only the result 0 counts as consent; with any other result the book is left alone.
    return RzMessageBox::question(this, tr("Confirm"), text, tr("OK"), tr("Cancel"), 0) == 0;
}

void Dialog_BookRecycle::deleteBook(int index, int localBook, const QString &bookName)
{
    if (confirmed(tr("Are you sure to delete %1?").arg(bookName))) {
        auto request = binRequest<TC_Books_Delete_Hard>(localBook, WriteJob_BookDeleteHard);
        // The index tells the model which row is meant, while the request names the book by its
        // local id. Both come from the same signal and must describe the same book.
        if (!m_model->deleteBook(index, request))
            CUiManager::instance()->showErrorTips(tr("The book could not be deleted"), kTipsMs);
    }
    // Runs after a refusal or a failure too, where it just reads the list again.
    choosePage();
}

void Dialog_BookRecycle::restoreBook(int index, int localBook, const QString &bookName)
{
    if (confirmed(tr("Are you sure to restore %1?").arg(bookName))) {
        auto request = binRequest<TC_Books_Restore>(localBook, WriteJob_BookRestore);
        if (!m_model->restoreBook(index, request))
            CUiManager::instance()->showErrorTips(tr("The book could not be restored"), kTipsMs);
    }
    choosePage();
}

void Dialog_BookRecycle::choosePage()
{
    // Reads the store at the moment of the call, so it must run after the model has done its work.
    m_stack->setCurrentIndex(m_store->recycledBookList.isEmpty() ? 0 : 1);
}
