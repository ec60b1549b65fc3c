/*
 * Shows the recycled chapters of one book, with the chosen one's details and text, and deletes or
 * restores them singly or all at once. setRecycleList() supplies the book, which the bin points to
 * but does not own; a click on a row makes that chapter current, and the menu acts on the current
 * chapter. The results of the jobs are read from the book's own recycled list afterwards: a
 * chapter still in it was refused. Chapters may be freed on the way, so ids and neighbours are
 * taken before a deletion, and both pointers are dropped when their objects go.
 */
#include "ui/creation/sub/widget_recyclebin.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QStyle>
#include <QTextBrowser>
#include <QTextFrame>
#include <QVBoxLayout>

#include "common/bookrecords.h"
#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "common/jobtypes.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_chapters.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/cframedform.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/ncframelesshelper.h"
#include "ui/creation/sub/chapterlistdelegate.h"
#include "ui/creation/sub/chapterlistmodel.h"
#include "volume/cbookvolumecontroller.h"

namespace {
constexpr double kShadowBlur = 15.0;
constexpr int kWidth = 828;
constexpr int kHeight = 556;
constexpr int kTitleHeight = 46;
constexpr int kListWidth = 180;
constexpr int kInfoHeight = 66;
constexpr int kWordCountWidth = 60;
constexpr int kPictureSize = 175;
constexpr int kMenuWidth = 136;
constexpr int kDaySeconds = 86400;
constexpr int kToastMs = 2000;
// The text pane's font size, line height, first-line indent and margin.
constexpr int kPaneFontSize = 14;
constexpr int kPaneLineHeight = 24;
constexpr int kPaneIndent = 25;
constexpr int kPaneMargin = 16;
constexpr int kPaneFrameMargin = 12;

QLabel *addLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}
}

Widget_RecycleBin::Widget_RecycleBin(QWidget *parent)
    : QWidget(parent)
    , m_ui(CUiManager::instance())
    , m_jobs(CJobManager::instance())
{
    m_scale = DPIAdapter::instance()->scale();
    // The form comes first, since the steps after it use the background, title bar, list and text
    // pane it creates.
    buildForm();
    DPIAdapter::instance()->scaleWidget(m_background);
    setUpWindow();

    m_model = new ChapterListModel(this);
    m_delegate = new ChapterListDelegate(m_list);
    m_delegate->setType(ChapterListDelegate::kReadOnlyList);
    m_list->setItemDelegate(m_delegate);
    m_list->setMouseTracking(true);
    // A view's mouse events arrive at its viewport, so the delegate has to filter that and not the
    // list itself.
    m_list->viewport()->installEventFilter(m_delegate);
    m_list->setSpacing(0);
    m_list->setModel(m_model);

    // Connections by string are matched at run time, so a renamed signal or slot still compiles
    // but no longer connects.
    connect(m_delegate, SIGNAL(sig_onMousePressedByLeftBtn(int)), this, SLOT(onMousePressedByLeftBtn(int)));
    connect(m_delegate, SIGNAL(sig_onMousePressedByRightBtn(int, int)), this,
            SLOT(onMousePressedByRightBtn(int, int)));
    buildMenu();
    connect(m_titleBar, &CBaseTitleBar::sig_close, this, &Widget_RecycleBin::closeBin);
    // A book freed under the bin (sign-out, a reset of the database) takes
    // its chapters with it.
    connect(CPublicManager::instance(), &CPublicManager::sig_booksAboutToBeFreed, this,
            &Widget_RecycleBin::forgetBook);
}

Widget_RecycleBin::~Widget_RecycleBin() = default;

void Widget_RecycleBin::setUpWindow()
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
    CWindowFrame::attach(m_background, kShadowBlur);
    auto *frameless = new NcFramelessHelper(this);
    frameless->attachWidget(this);
    frameless->setMovable(true);
    frameless->setResizable(false);
    m_titleBar->setTitle(tr("Chapter Recyclebin"));
    m_background->setObjectName(QStringLiteral("CommonWidgetBg"));
    // Finds the divider by the name buildListPage() gives it, so the two names must stay the same
    // and the form must already exist.
    QWidget *line = findChild<QWidget *>(QStringLiteral("widget_line"));
    line->setObjectName(QStringLiteral("CommonLine"));
    // Style sheet rules that select by name are not applied again on a rename; polishing anew
    // makes the new name count.
    line->style()->unpolish(line);
    line->style()->polish(line);
    QTextFrameFormat frame = m_text->document()->rootFrame()->frameFormat();
    frame.setMargin(kPaneFrameMargin);
    m_text->document()->rootFrame()->setFrameFormat(frame);
    m_text->setContextMenuPolicy(Qt::NoContextMenu);
}

void Widget_RecycleBin::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    m_menu->setAttribute(Qt::WA_TranslucentBackground);
    m_menu->setMinimumWidth(kMenuWidth);
    m_menu->addAction(tr("Delete"), this, &Widget_RecycleBin::deleteChapter);
    m_menu->addAction(tr("Recover"), this, &Widget_RecycleBin::recoverChapter);
    m_menu->addSeparator();
    m_menu->addAction(tr("Delete All"), this, &Widget_RecycleBin::deleteAll);
    m_menu->addAction(tr("Recover All"), this, &Widget_RecycleBin::recoverAll);
}

// Starts the bin on a book and chooses its first recycled chapter. A null book only clears the
// details; m_book and the rows stay as they were.
void Widget_RecycleBin::setRecycleList(T_Book *book)
{
    clearChapterInfo();
    if (!book)
        return;
    m_book = book;
    m_currentChapter = nullptr;
    m_model->setChapters(book, true);
    const QList<T_Chapter *> chapters = recycledChapters();
    if (chapters.isEmpty()) {
        showEmptyPage();
        return;
    }
    showChosen(chapters.first());
    m_pages->setCurrentIndex(0);
}

// Returns a list of its own without the null entries, so callers can go on looping while deletions
// and restores change the book's list.
QList<T_Chapter *> Widget_RecycleBin::recycledChapters() const
{
    QList<T_Chapter *> chapters;
    if (!m_book)
        return chapters;
    for (T_Chapter *chapter : m_book->recycledChapters) {
        if (chapter)
            chapters.append(chapter);
    }
    return chapters;
}

int Widget_RecycleBin::daysLeft(int recycleTime, qint64 now)
{
    // Widened to 64 bits before adding, so the sum cannot overflow an int.
    const qint64 left = qint64(recycleTime) + kKeptSeconds - now;
    // A started day counts as a whole one: 86400 seconds left give 1, and 86401 give 2.
    return int(left / kDaySeconds + (left % kDaySeconds != 0 ? 1 : 0));
}

void Widget_RecycleBin::showChapterInfo(T_Chapter *chapter)
{
    if (!chapter) {
        clearChapterInfo();
        return;
    }
    m_currentChapter = chapter;
    // The content is requested only if it is not loaded yet, and before the count and the page
    // below are made from it.
    if (!chapter->contentLoaded)
        m_jobs->chapterContent(chapter);
    m_createTime->setText(tr("creatTime:%1").arg(timeToString(quint32(chapter->createTime))));
    // This is the size of the content, not a count of separate words.
    m_wordCount->setText(tr("%1wordCount").arg(chapter->content.size()));
    m_daysLeft->setText(tr("lastDay:%1").arg(daysLeft(chapter->recycleTime, serverNow())));
    QString page;
    // The page gets its measures in pixels, so they are scaled here: at 1.5 the font size is 21
    // and the line height 36.
    CUiManager::textToHtml(chapter->content, page, int(kPaneFontSize * m_scale), int(kPaneLineHeight * m_scale),
                           int(kPaneIndent * m_scale), int(kPaneMargin * m_scale));
    m_text->setHtml(page);
    const T_Volume *volume = m_book ? m_book->getVolume(chapter->localVolumeId) : nullptr;
    if (volume)
        m_volumeName->setText(volume->volumeName);
}

// Empties only what is shown. m_currentChapter is left alone, so callers that give up the chapter
// reset it themselves.
void Widget_RecycleBin::clearChapterInfo()
{
    for (QLabel *label : {m_volumeName, m_wordCount, m_createTime, m_daysLeft})
        label->clear();
    m_text->clear();
    update();
}

// The details and the list's current row follow the chapter.
void Widget_RecycleBin::showChosen(T_Chapter *chapter)
{
    showChapterInfo(chapter);
    const int row = chapter ? m_model->rowOfChapter(chapter->localId) : -1;
    // A null chapter, or one without a row, falls back to the first row.
    m_list->setCurrentIndex(m_model->index(qMax(row, 0), 0));
}

void Widget_RecycleBin::showEmptyPage()
{
    m_currentChapter = nullptr;
    clearChapterInfo();
    m_pages->setCurrentIndex(1);
}

void Widget_RecycleBin::onMousePressedByLeftBtn(int localChapterId)
{
    T_Chapter *chapter = m_book ? m_book->getChapter(localChapterId) : nullptr;
    if (chapter)
        showChapterInfo(chapter);
}

void Widget_RecycleBin::onMousePressedByRightBtn(int localChapterId, int row)
{
    Q_UNUSED(row)
    T_Chapter *chapter = m_book ? m_book->getChapter(localChapterId) : nullptr;
    if (!chapter)
        return;
    // The menu's actions work on m_currentChapter, so the chapter under the pointer is made
    // current before the menu opens.
    showChapterInfo(chapter);
    m_ui->moveToCursor(m_menu, 0);
    m_menu->show();
}

// Tells whether a delete or restore was refused. It compares ids because the chapter itself may be
// gone by then.
bool Widget_RecycleBin::isRecycled(int localChapterId) const
{
    for (const T_Chapter *chapter : recycledChapters()) {
        if (chapter->localId == localChapterId)
            return true;
    }
    return false;
}

// The next chapter of the bin, or the one before the last.
T_Chapter *Widget_RecycleBin::neighbourOf(int localChapterId) const
{
    const QList<T_Chapter *> chapters = recycledChapters();
    int at = -1;
    for (int i = 0; i < chapters.size() && at < 0; ++i) {
        if (chapters.at(i)->localId == localChapterId)
            at = i;
    }
    // Null means that nothing would be left to show, or that the chapter is not in the bin;
    // dropRow() then turns to the empty page.
    if (at < 0 || chapters.size() < 2)
        return nullptr;
    // With chapters 5, 8 and 9 in the bin, 5 gives 8, 8 gives 9, and 9 gives 8.
    return chapters.at(at + 1 < chapters.size() ? at + 1 : at - 1);
}

// Finishes a single delete or restore. The neighbour must be found before the chapter leaves the
// bin, since neighbourOf() looks up its place there. Both ways out replace m_currentChapter.
void Widget_RecycleBin::dropRow(int localChapterId, T_Chapter *neighbour)
{
    m_model->removeChapterRow(localChapterId);
    if (!neighbour) {
        showEmptyPage();
        return;
    }
    showChosen(neighbour);
}

void Widget_RecycleBin::deleteChapter()
{
    T_Chapter *chapter = m_currentChapter;
    clearChapterInfo();
    if (!chapter || !m_book)
        return;
    // The id is copied while the chapter still exists; the check and the row removal below need it
    // after the chapter may have been freed.
    const int localChapterId = chapter->localId;
    T_Chapter *neighbour = neighbourOf(localChapterId);
    // A deletion that takes place frees the chapter.
    m_currentChapter = nullptr;
    deleteForGood(*chapter);
    // Still being in the bin means the deletion was refused, so the chapter is fetched again by
    // its id, shown again and the failure reported.
    if (isRecycled(localChapterId)) {
        showChosen(m_book->getChapter(localChapterId));
        m_ui->showErrorTips(tr("The chapter could not be deleted."), kToastMs);
        return;
    }
    dropRow(localChapterId, neighbour);
}

void Widget_RecycleBin::recoverChapter()
{
    T_Chapter *chapter = m_currentChapter;
    clearChapterInfo();
    // A chapter that has left the bin in the meantime is not restored a second time.
    if (!chapter || !m_book || !isRecycled(chapter->localId))
        return;
    const int localChapterId = chapter->localId;
    T_Chapter *neighbour = neighbourOf(localChapterId);
    CBookVolumeController::instance()->restoreChapter(m_book, chapter);
    if (isRecycled(localChapterId)) {
        // A refused restore leaves the chapter in the bin, so the same pointer can be shown again.
        showChosen(chapter);
        m_ui->showErrorTips(tr("The chapter could not be restored."), kToastMs);
        return;
    }
    dropRow(localChapterId, neighbour);
}

void Widget_RecycleBin::deleteForGood(const T_Chapter &chapter)
{
    // The request carries only copied ids, so it does not depend on the chapter, which the
    // deletion frees.
    TC_Chapter_Delete request;
    request.custom.localBookId = chapter.localBookId;
    request.custom.localChapterId = chapter.localId;
    request.custom.jobType = WriteJob_ChapterDelete;
    request.updateTime = int(serverNow());
    m_jobs->chapter_delete_hard(request);
}

// Each chapter is tried once; a refused one stays in the list.
void Widget_RecycleBin::deleteAll()
{
    if (!m_book)
        return;
    // Works through a copy, since each deletion changes the book's own list. Each pointer is used
    // only for its own deletion and not touched afterwards.
    const QList<T_Chapter *> chapters = recycledChapters();
    m_currentChapter = nullptr;
    clearChapterInfo();
    // The rows go before the chapters do, so the list shows none of them while they are being
    // deleted.
    m_model->clear();
    for (const T_Chapter *chapter : chapters)
        deleteForGood(*chapter);
    refill(tr("Some chapters could not be deleted."));
}

void Widget_RecycleBin::recoverAll()
{
    if (!m_book)
        return;
    const QList<T_Chapter *> chapters = recycledChapters();
    // The current chapter is given up first, as it may leave the bin below; refill() chooses a new
    // one if some remain.
    m_currentChapter = nullptr;
    clearChapterInfo();
    m_model->clear();
    for (T_Chapter *chapter : chapters)
        CBookVolumeController::instance()->restoreChapter(m_book, chapter);
    refill(tr("Some chapters could not be restored."));
}

// Ends both bulk actions by looking at what is left. If 2 of 5 chapters were refused, the list is
// built again with those 2, the first is chosen and the message appears; with none left the empty
// page shows and no message.
void Widget_RecycleBin::refill(const QString &refusal)
{
    if (recycledChapters().isEmpty()) {
        showEmptyPage();
        return;
    }
    setRecycleList(m_book);
    m_ui->showErrorTips(refusal, kToastMs);
}

// Takes one chapter out of the view without deleting it, and ignores other books. Call it while
// the chapter still exists, because the current chapter's id is read through its pointer. No other
// chapter is chosen in its place.
void Widget_RecycleBin::forgetChapter(int localBookId, int localChapterId)
{
    if (!m_book || m_book->localId != localBookId)
        return;
    m_model->removeChapterRow(localChapterId);
    if (m_currentChapter && m_currentChapter->localId == localChapterId) {
        m_currentChapter = nullptr;
        clearChapterInfo();
    }
}

void Widget_RecycleBin::forgetBook()
{
    // The book is about to be freed, so the pointer is dropped first; the actions and clicks that
    // check m_book then do nothing until setRecycleList() brings another.
    m_book = nullptr;
    m_model->clear();
    showEmptyPage();
}

// Empties the view but keeps m_book, so the rows come back only with the next setRecycleList().
void Widget_RecycleBin::closeBin()
{
    m_currentChapter = nullptr;
    clearChapterInfo();
    m_model->clear();
    close();
}

void Widget_RecycleBin::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_list->update();
    // Handles waiting events before the show event returns, so other slots can run at this point.
    QApplication::processEvents();
}

void Widget_RecycleBin::buildForm()
{
    setObjectName(QStringLiteral("Widget_RecycleBin"));
    setFixedSize(kWidth, kHeight);
    CFramedForm form(this, QStringLiteral("widget_recycleBin"));
    m_background = form.background();
    m_titleBar = form.addTitleBar(kTitleHeight);
    m_pages = form.addPages();
    // The order fixes the page numbers used elsewhere: 0 is the list, 1 the empty page.
    m_pages->addWidget(buildListPage());
    m_pages->addWidget(buildEmptyPage());
}

QWidget *Widget_RecycleBin::buildListPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("page"));
    auto *columns = new QHBoxLayout(page);
    columns->setSpacing(0);
    columns->setContentsMargins(0, 0, 0, 0);
    m_list = new QListView(page);
    m_list->setObjectName(QStringLiteral("recycle_listview"));
    m_list->setFixedWidth(kListWidth);
    m_list->setCursor(Qt::PointingHandCursor);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    columns->addWidget(m_list);
    auto *line = new QWidget(page);
    line->setObjectName(QStringLiteral("widget_line"));
    line->setFixedWidth(1);
    columns->addWidget(line);

    auto *details = new QVBoxLayout;
    details->setSpacing(0);
    auto *info = new QWidget(page);
    info->setObjectName(QStringLiteral("widget_recycle_info"));
    info->setFixedHeight(kInfoHeight);
    auto *grid = new QGridLayout(info);
    grid->setContentsMargins(20, 10, 0, 10);
    grid->setHorizontalSpacing(16);
    // The texts given to these four labels are only a first filling; clearChapterInfo() wipes them
    // when setRecycleList() starts.
    m_volumeName = addLabel(info, "label_volumeName", QStringLiteral("第一卷"));
    grid->addWidget(m_volumeName, 0, 0, 1, 3);
    m_wordCount = addLabel(info, "label_wordCount", QStringLiteral("1000字"));
    m_wordCount->setMinimumWidth(kWordCountWidth);
    m_wordCount->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(m_wordCount, 1, 0);
    m_createTime = addLabel(info, "label_creatTime", QStringLiteral("创建时间:"));
    grid->addWidget(m_createTime, 1, 1);
    m_daysLeft = addLabel(info, "label_DateTime", QStringLiteral("剩余:30天"));
    grid->addWidget(m_daysLeft, 1, 2);
    // An empty fourth column takes the spare width and keeps the three details together at the
    // left, under the volume name that spans them.
    grid->setColumnStretch(3, 1);
    details->addWidget(info);
    m_text = new QTextBrowser(page);
    m_text->setObjectName(QStringLiteral("textEdit_recycle"));
    m_text->setReadOnly(true);
    details->addWidget(m_text);
    columns->addLayout(details, 1);
    return page;
}

QWidget *Widget_RecycleBin::buildEmptyPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("page_2"));
    auto *column = new QVBoxLayout(page);
    column->setSpacing(20);
    column->setContentsMargins(0, 0, 0, 20);
    // Equal stretches above and below keep the picture and its line in the middle of the page.
    column->addStretch();
    QLabel *picture = addLabel(page, "labelPixmap", QString());
    picture->setFixedSize(kPictureSize, kPictureSize);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    QLabel *explain = addLabel(page, "labelExplain", QStringLiteral("这里还没有内容哦"));
    explain->setAlignment(Qt::AlignCenter);
    column->addWidget(explain);
    column->addStretch();
    return page;
}
