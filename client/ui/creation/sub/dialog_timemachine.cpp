/*
 * Shows the stored versions of a chapter and restores a chosen one. The constructor builds the
 * form, brings the chapter's text up to date and loads the versions; showEvent then fills the list
 * and shows the first. A click on a row goes through onRowClicked to showVersion, which renders
 * both panes and records the index that restoreVersion later uses. A restore first keeps the
 * present text as a version, then saves the chosen text, updates the book's word total and renders
 * the panes again. The chapter object is shared with the editor, so its text is changed in place.
 */
#include "ui/creation/sub/dialog_timemachine.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "common/bookrecords.h"
#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "common/jobtypes.h"
#include "db/corvanedb.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_chapters.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/cframedform.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/ncframelesshelper.h"
#include "ui/creation/sub/widget_comparehint.h"

namespace {
constexpr double kShadowBlur = 15.0;
constexpr int kWidth = 1100;
constexpr int kHeight = 800;
constexpr int kTitleHeight = 38;
constexpr int kHeaderHeight = 40;
constexpr int kRestoreWidth = 86;
constexpr int kRestoreHeight = 26;
constexpr int kRestoreIcon = 14;
constexpr int kTipsSize = 18;
constexpr int kPictureSize = 175;
// The panes' font size, line height, first-line indent and margin.
constexpr int kPaneFontSize = 14;
constexpr int kPaneLineHeight = 24;
constexpr int kPaneIndent = 24;
constexpr int kPaneMargin = 10;
// Where the legend stands from the tips button's top-right corner.
const QPoint kHintOffset(6, -16);

// The light styles are compared by value before the bit test, so one that shares a bit with
// STYLE_DARK still gets the light icon. A style that matches nothing gives an empty path, and
// setUpWindow then sets no icon.
QString restoreIconPath(int style)
{
    if (style == STYLE_LIGHT || style == STYLE_KRAFT || style == STYLE_CUSTOM)
        return QStringLiteral(":/res/skin/light/creation/btn_refresh.png");
    if (style & STYLE_DARK)
        return QStringLiteral(":/res/skin/dark/creation/btn_refresh.png");
    if (style == STYLE_GREEN)
        return QStringLiteral(":/res/skin/green/creation/btn_refresh.png");
    return QString();
}

QLabel *addLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}
}

Dialog_TimeMachine::Dialog_TimeMachine(T_Chapter *chapter, QWidget *parent)
    : QDialog(parent)
    , m_chapter(chapter)
    , m_jobs(CJobManager::instance())
    , m_ui(CUiManager::instance())
    , m_qss(CQssManager::instance())
{
    m_scale = DPIAdapter::instance()->scale();
    buildForm();
    // The diff is against the text on screen, not the one saved last.
    if (m_chapter && m_ui->currentChapter() == m_chapter)
        m_ui->saveChapter();
    // The right pane compares against the chapter's text in memory, so content that is not loaded
    // yet is requested before a version is shown.
    if (m_chapter && !m_chapter->contentLoaded)
        m_jobs->chapterContent(m_chapter);
    loadVersions();
    setUpWindow();

    connect(m_titleBar, &CBaseTitleBar::sig_close, this, &QDialog::accept);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { onRowClicked(index.row()); });
    connect(m_restore, &QPushButton::clicked, this, &Dialog_TimeMachine::restoreVersion);

    // The event filter on the tips button is already installed and uses this legend without a null
    // check, so it must exist before the first hover event arrives.
    m_compareHint = new Widget_CompareHint(this);
    m_compareHint->hide();
    m_model = new QStringListModel(this);
    m_list->setModel(m_model);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setMouseTracking(true);
}

Dialog_TimeMachine::~Dialog_TimeMachine()
{
    qDeleteAll(m_versions);
}

void Dialog_TimeMachine::loadVersions()
{
    // The list holds plain pointers, so the old items are deleted before it is refilled. With the
    // index back at -1, restoreVersion finds no version and returns until one has been shown.
    qDeleteAll(m_versions);
    m_versions.clear();
    m_versionTexts.clear();
    m_currentIndex = -1;
    // With no chapter or a failed query the row texts stay empty, which makes showEvent choose the
    // empty page.
    if (!m_chapter || !m_jobs->contentBladeList(m_chapter->localId, m_versions))
        return;
    // The texts are added in the order of m_versions, so a row of the list is also an index into
    // the versions.
    for (const T_Chapter_ContentBladeItem *version : qAsConst(m_versions))
        m_versionTexts.append(timeToString(quint32(version->createTime)));
}

void Dialog_TimeMachine::setUpWindow()
{
    // The shadow is drawn around m_background, inside the window; an opaque window background
    // would show as a box behind it.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    auto *frameless = new NcFramelessHelper(this);
    frameless->attachWidget(this);
    frameless->setMovable(true);
    frameless->setResizable(false);
    CWindowFrame::attach(m_background, kShadowBlur);
    m_background->setObjectName(QStringLiteral("CommonWidgetBg"));
    m_titleBar->setTitle(tr("Time Machine"));
    const QString icon = restoreIconPath(m_qss->currentStyle());
    if (!icon.isEmpty())
        m_restore->setIcon(QIcon(icon));
    m_tips->installEventFilter(this);
    // This runs after the whole form is built, so that the widgets under the background are there
    // to be scaled. The icon size is then worked out by hand: at a factor of 1.5, 14 becomes 21.
    DPIAdapter::instance()->scaleWidget(m_background);
    m_restore->setIconSize(QSize(qRound(kRestoreIcon * m_scale), qRound(kRestoreIcon * m_scale)));
}

void Dialog_TimeMachine::showEvent(QShowEvent *event)
{
    // The choice is made at each show, not in the constructor, so a dialog shown again starts from
    // the first version. Page 0 holds the versions and page 1 the explanation, in the order in
    // which buildForm adds them.
    if (m_versionTexts.isEmpty()) {
        m_pages->setCurrentIndex(1);
    } else {
        m_pages->setCurrentIndex(0);
        m_model->setStringList(m_versionTexts);
        // Setting the current index by code does not emit clicked, so the counter and the panes
        // are filled by the two calls that follow. The model must have its rows by now, because
        // setCount reads the row count from it.
        m_list->setCurrentIndex(m_model->index(0));
        setCount(0);
        showVersion(0);
    }
    QDialog::showEvent(event);
}

void Dialog_TimeMachine::onRowClicked(int row)
{
    setCount(row);
    showVersion(row);
}

void Dialog_TimeMachine::setCount(int row)
{
    const int rows = m_model->rowCount();
    // Rows count from 0 and the label from 1: the first row of five reads 1/5.
    m_count->setText(rows > 0 ? tr("Version List(%1/%2)").arg(row + 1).arg(rows) : tr("Version List(0/0)"));
}

void Dialog_TimeMachine::showVersion(int index)
{
    const T_Chapter_ContentBladeItem *version = versionAt(index);
    // A bad index leaves the panes and m_currentIndex as they were, so a restore still acts on the
    // version in view.
    if (!version || !m_chapter)
        return;
    m_currentIndex = index;
    QString versionPage;
    CUiManager::textToHtml(version->content, versionPage, scaled(kPaneFontSize), scaled(kPaneLineHeight),
                           scaled(kPaneIndent), kPaneMargin);
    QString diffPage;
    // The chosen version goes in first and the present text second, so the markup describes the
    // way from the old text to the new one. It is rendered with the same measures as the left
    // pane, which keeps the two comparable line by line.
    CUiManager::markupToHtml(CUiManager::diffMarkup(version->content, m_chapter->content), diffPage,
                             scaled(kPaneFontSize), scaled(kPaneLineHeight), scaled(kPaneIndent), kPaneMargin);
    m_versionView->setHtml(versionPage);
    m_diffView->setHtml(diffPage);
}

void Dialog_TimeMachine::restoreVersion()
{
    const T_Chapter_ContentBladeItem *version = versionAt(m_currentIndex);
    if (!m_chapter || !version)
        return;
    const QString text = version->content;
    // The order protects the text: if the present one cannot be kept, the chapter is not touched
    // at all. If just the save fails, the version made a moment before stays stored and the
    // chapter keeps its old text.
    if (!keepPresentText() || !saveText(text)) {
        m_ui->showErrorTips(tr("The version could not be restored."), 2000);
        return;
    }
    // The sum needs the restored chapter's new word count, so this follows a successful save.
    refreshBook();
    // The chapter now holds the version's text, so the right pane is rendered again to compare the
    // two as they stand.
    showVersion(m_currentIndex);
    // The editor is updated when it has this very chapter open; otherwise what it shows is left
    // alone.
    if (m_ui->currentChapter() == m_chapter)
        m_ui->showChapterVersion(CPublicManager::instance()->getBook(m_chapter->localBookId), m_chapter);
}

// The text a restore replaces becomes a version of its own unless the
// newest version already holds it, so that no restore loses text.
bool Dialog_TimeMachine::keepPresentText()
{
    const QString &present = m_chapter->content;
    // An empty text has nothing to lose. The list is tested for emptiness before first() is
    // called, as first() on an empty list is not allowed.
    if (present.isEmpty() || (!m_versions.isEmpty() && m_versions.first()->content == present))
        return true;
    TC_Chapter_ContentBlade request;
    request.custom.localBookId = m_chapter->localBookId;
    request.custom.bookId = m_chapter->bookId;
    request.custom.localChapterId = m_chapter->localId;
    request.custom.chapterId = m_chapter->chapterId;
    request.custom.jobType = WriteJob_ChapterSnapshot;
    request.content = present;
    request.chapterName = m_chapter->name;
    request.createTime = int(serverNow());
    return m_jobs->chapter_contentBlade(request);
}

// The save stores the chapter's text as it stands in memory: a refused
// save puts the old text and count back.
bool Dialog_TimeMachine::saveText(const QString &text)
{
    const QString oldText = m_chapter->content;
    const int oldCount = m_chapter->wordCount;
    m_chapter->content = text;
    // The whole chapter is passed to the save along with the text, so the count has to match the
    // new text before the call.
    m_chapter->countWords();
    if (m_jobs->chapter_saveText(*m_chapter, text, true))
        return true;
    m_chapter->content = oldText;
    m_chapter->wordCount = oldCount;
    return false;
}

// Adds up all chapters again instead of applying a difference, so an earlier wrong total does not
// carry over. Null entries are skipped: 1200, null and 800 give 2000. A book that cannot be found
// is left out without an error, since the text is already saved by then.
void Dialog_TimeMachine::refreshBook()
{
    T_Book *book = CPublicManager::instance()->getBook(m_chapter->localBookId);
    if (!book)
        return;
    int words = 0;
    for (const T_Chapter *chapter : qAsConst(book->chapters)) {
        if (chapter)
            words += chapter->wordCount;
    }
    book->wordNum = words;
    m_jobs->book_moveToTop(book, true);
}

bool Dialog_TimeMachine::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tips && event->type() == QEvent::HoverEnter) {
        // The corner is taken in screen coordinates. For a button 18 pixels wide the top right is
        // (17, 0), so with the offset the legend stands at (23, -16) from the button's top left.
        m_compareHint->move(m_tips->mapToGlobal(m_tips->rect().topRight()) + kHintOffset);
        m_compareHint->raise();
        m_compareHint->show();
    } else if (watched == m_tips && event->type() == QEvent::HoverLeave) {
        m_compareHint->hide();
    }
    // The hover events are passed on rather than swallowed, so the button can still draw its own
    // hover look.
    return QDialog::eventFilter(watched, event);
}

const T_Chapter_ContentBladeItem *Dialog_TimeMachine::versionAt(int index) const
{
    // Gives null for -1 and for an index past the end, so callers test the pointer instead of the
    // range.
    return index >= 0 && index < m_versions.size() ? m_versions.at(index) : nullptr;
}

int Dialog_TimeMachine::scaled(int size) const
{
    // The fraction is dropped, not rounded: at a factor of 1.25, 14 gives 17.5 and so 17.
    return int(size * m_scale);
}

void Dialog_TimeMachine::buildForm()
{
    setObjectName(QStringLiteral("Dialog_TimeMachine"));
    setFixedSize(kWidth, kHeight);
    CFramedForm form(this, QStringLiteral("Dialog_TimeMachine_Bg"));
    m_background = form.background();
    m_titleBar = form.addTitleBar(kTitleHeight);
    m_pages = form.addPages();
    // The order fixes the page numbers that showEvent uses: versions 0, empty page 1.
    m_pages->addWidget(buildVersionsPage());
    m_pages->addWidget(buildEmptyPage());
}

QWidget *Dialog_TimeMachine::buildVersionsPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("page"));
    auto *columns = new QHBoxLayout(page);
    columns->setSpacing(0);
    columns->setContentsMargins(0, 0, 0, 0);

    auto *first = new QVBoxLayout;
    first->setSpacing(0);
    QWidget *header1 = addHeader(page, "widgetT1", 0);
    // This text stands until setCount replaces it, which happens once there are versions to show.
    m_count = addLabel(header1, "labelCount", QStringLiteral("版本列表（0/0）"));
    header1->layout()->addWidget(m_count);
    first->addWidget(header1);
    m_list = new QListView(page);
    m_list->setObjectName(QStringLiteral("listView"));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    first->addWidget(m_list);
    // A stretch of 0 leaves the list at its own width, while the two text columns, each with 1,
    // share the rest equally.
    columns->addLayout(first, 0);

    auto *second = new QVBoxLayout;
    second->setSpacing(0);
    QWidget *header2 = addHeader(page, "widgetT2", 30);
    // The cast is unchecked and relies on addHeader giving each header a QHBoxLayout. Another
    // layout type there would break this line and the one for the third header.
    auto *row2 = static_cast<QHBoxLayout *>(header2->layout());
    row2->addWidget(addLabel(header2, "label_2", QStringLiteral("历史版本")));
    row2->addStretch();
    m_restore = new QPushButton(QStringLiteral("恢复此版本"), header2);
    m_restore->setObjectName(QStringLiteral("btnRestore"));
    m_restore->setFixedSize(kRestoreWidth, kRestoreHeight);
    m_restore->setCursor(Qt::PointingHandCursor);
    // Push buttons in a dialog are auto-default, so without this the Enter key could start a
    // restore that nobody clicked.
    m_restore->setAutoDefault(false);
    row2->addWidget(m_restore);
    second->addWidget(header2);
    m_versionView = addPane(page, "text_blade_content");
    second->addWidget(m_versionView);
    columns->addLayout(second, 1);

    auto *third = new QVBoxLayout;
    third->setSpacing(0);
    QWidget *header3 = addHeader(page, "widgetT3", 0);
    auto *row3 = static_cast<QHBoxLayout *>(header3->layout());
    row3->setSpacing(6);
    row3->addWidget(addLabel(header3, "label_3", QStringLiteral("当前版本")));
    m_tips = new QPushButton(header3);
    m_tips->setObjectName(QStringLiteral("btnTips"));
    m_tips->setFixedSize(kTipsSize, kTipsSize);
    m_tips->setCursor(Qt::PointingHandCursor);
    m_tips->setAutoDefault(false);
    // Qt sends HoverEnter and HoverLeave to a widget with this attribute; eventFilter depends on
    // them to show and hide the legend.
    m_tips->setAttribute(Qt::WA_Hover);
    row3->addWidget(m_tips);
    row3->addStretch();
    third->addWidget(header3);
    m_diffView = addPane(page, "text_blade_current_content");
    third->addWidget(m_diffView);
    columns->addLayout(third, 1);
    return page;
}

// The stretches above and below hold the picture and the text in the middle, and the bottom margin
// of 20 lifts them a little. The page needs no later filling, so no pointer to its parts is kept.
QWidget *Dialog_TimeMachine::buildEmptyPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("page_2"));
    auto *column = new QVBoxLayout(page);
    column->setSpacing(20);
    column->setContentsMargins(0, 0, 0, 20);
    column->addStretch();
    QLabel *picture = addLabel(page, "labelPixmap", QString());
    picture->setFixedSize(kPictureSize, kPictureSize);
    column->addWidget(picture, 0, Qt::AlignHCenter);
    // One sentence a line: wrapped at a narrow width, the Chinese text broke
    // in the middle of a word.
    QLabel *explain = addLabel(page, "labelExplain", QStringLiteral("这里还没有内容哦\n时光机需要在联网情况下使用"));
    explain->setAlignment(Qt::AlignCenter);
    // Without an alignment of its own the label gets the height its lines need.
    auto *centred = new QHBoxLayout;
    centred->addStretch();
    centred->addWidget(explain);
    centred->addStretch();
    column->addLayout(centred);
    column->addStretch();
    return page;
}

// The 20 on the left lines up the titles of all three columns. The right margin differs by caller:
// 30 where a button stands at the edge, 0 elsewhere. The callers get at the row through layout().
QWidget *Dialog_TimeMachine::addHeader(QWidget *parent, const char *name, int rightMargin)
{
    auto *header = new QWidget(parent);
    header->setObjectName(QLatin1String(name));
    header->setFixedHeight(kHeaderHeight);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(20, 0, rightMargin, 0);
    return header;
}

QTextBrowser *Dialog_TimeMachine::addPane(QWidget *parent, const char *name)
{
    auto *pane = new QTextBrowser(parent);
    pane->setObjectName(QLatin1String(name));
    pane->setReadOnly(true);
    return pane;
}
