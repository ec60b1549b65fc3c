/*
 * Sets up the search dialog and finds the chapters that hold the search text. Typing in the field
 * and clicking a scope button both end in search, which refills the list, shows the first chapter
 * found and has its matches highlighted; picking a row does the last two steps for another
 * chapter. setBook has to come first, since typing is ignored without a book. The text on show and
 * m_shownChapter belong together, and the match offsets are valid for that text alone, so
 * highlight follows each change of chapter.
 */
#include "ui/creation/booksearch/booksearchdlg.h"

#include <QButtonGroup>
#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>

#include "common/bookrecords.h"
#include "common/dpiadapter.h"
#include "manager/cjobmanager.h"
#include "manager/cuimanager.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/ncframelesshelper.h"
#include "ui/creation/booksearch/booksearchform.h"
#include "ui/creation/sub/chapterlistdelegate.h"
#include "ui/creation/sub/chapterlistmodel.h"

namespace {
constexpr double kShadowBlur = 15.0;
}

// The order matters: setUp needs the widgets made by setupUi, and connectForm needs the delegate
// made by setUp.
BookSearchDlg::BookSearchDlg(QWidget *parent)
    : QDialog(parent)
    , m_form(new BookSearchForm)
{
    m_form->setupUi(this);
    DPIAdapter::instance()->scaleWidget(m_form->background);
    m_jobs = CJobManager::instance();
    m_windows = CUiManager::instance();
    m_scale = DPIAdapter::instance()->scale();
    setUp();
    connectForm();
}

BookSearchDlg::~BookSearchDlg() = default;

void BookSearchDlg::setUp()
{
    BookSearchForm &ui = *m_form;
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    auto *frameless = new NcFramelessHelper(this);
    frameless->attachWidget(this);
    frameless->setMovable(true);
    frameless->setResizable(false);
    setAttribute(Qt::WA_TranslucentBackground);
    CWindowFrame::attach(ui.background, kShadowBlur);
    ui.background->setObjectName(QStringLiteral("CommonWidgetBg"));
    ui.widgetTitle->setTitle(tr("Search in Book"));

    ui.btnUndo->setEnabled(false);
    ui.btnUndo->hide();

    m_model = new ChapterListModel(this);
    m_delegate = new ChapterListDelegate(ui.listView);
    m_delegate->setType(ChapterListDelegate::kEditableList);
    ui.listView->setItemDelegate(m_delegate);
    // Without tracking, the viewport gets mouse moves only while a button is held; the delegate
    // filters the viewport's events and so sees plain hovering too.
    ui.listView->setMouseTracking(true);
    ui.listView->viewport()->installEventFilter(m_delegate);
    ui.listView->setSpacing(0);
    ui.listView->setModel(m_model);

    // Read-only stops typing, not edits through a QTextCursor, which is how replacements get into
    // the text.
    ui.textEdit->setContextMenuPolicy(Qt::NoContextMenu);
    ui.textEdit->setReadOnly(true);

    ui.lineEditSearch->setFocusPolicy(Qt::StrongFocus);
    ui.lineEditSearch->setFocus(Qt::ActiveWindowFocusReason);
    ui.lineEditSearch->installEventFilter(this);

    // Checking in code emits no idClicked, so no search starts here. The default page is chosen
    // explicitly because pageSearch was added first and would otherwise be on show.
    ui.btnVolumn->setChecked(true);
    ui.stackedWidget->setCurrentWidget(ui.pageDefault);
    updateCounter();
}

void BookSearchDlg::connectForm()
{
    BookSearchForm &ui = *m_form;
    connect(ui.widgetTitle, &CBaseTitleBar::sig_close, this, &QDialog::reject);
    connect(ui.buttonGroup, &QButtonGroup::idClicked, this,
            [this] { search(m_form->lineEditSearch->text()); });
    connect(ui.lineEditSearch, &QLineEdit::textChanged, this, &BookSearchDlg::onSearchTextChanged);
    // The flag is set here because by the time textChanged reports an empty field, the selection
    // that was cut is gone.
    connect(ui.lineEditSearch, &QLineEdit::selectionChanged, this, [this] {
        const QLineEdit *field = m_form->lineEditSearch;
        if (!field->selectedText().isEmpty() && field->selectedText() == field->text())
            m_wholeSelection = true;
    });
    connect(m_delegate, &ChapterListDelegate::sig_onMousePressedByLeftBtn, this, &BookSearchDlg::pickChapter);
    connect(ui.btnPageUp, &QPushButton::clicked, this, [this] { stepMatch(-1); });
    connect(ui.btnPageDown, &QPushButton::clicked, this, [this] { stepMatch(1); });
    connect(ui.btnReplaceCur, &QPushButton::clicked, this,
            [this] { replaceCurrent(m_form->lineEditReplace->text()); });
    connect(ui.btnReplaceAll, &QPushButton::clicked, this, [this] { replaceAll(m_form->lineEditReplace->text()); });
    connect(ui.btnUndo, &QPushButton::clicked, ui.textEdit, &QTextEdit::undo);
    connect(ui.textEdit, &QTextEdit::undoAvailable, ui.btnUndo, &QPushButton::setEnabled);
}

// Keeps plain pointers and frees neither, so the book and the chapter must outlive their use here.
// The texts are fetched up front because search reads each chapter's content directly; a failed
// load is logged and the others still go ahead.
void BookSearchDlg::setBook(T_Book *book, T_Chapter *chapter)
{
    m_book = book;
    m_currentChapter = chapter;
    m_currentVolume = nullptr;
    if (!book)
        return;
    for (T_Volume *volume : book->volumes) {
        if (chapter && volume->localId == chapter->localVolumeId) {
            m_currentVolume = volume;
            break;
        }
    }
    qDebug() << "sssssssssssset" << book->chaptersLoaded << book->chapters.size();
    for (T_Chapter *each : book->chapters) {
        if (!each->contentLoaded && !m_jobs->chapterContent(each))
            qDebug() << "book search: the text of chapter" << each->localId << "could not be read";
    }
}

// A Backspace or Delete empties the field on purpose; a cut of the whole
// text leaves the list and the shown chapter alone.
bool BookSearchDlg::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the key before the field does, so the flag is down by the time textChanged
    // fires. The event is then passed on as usual.
    if (watched == m_form->lineEditSearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete)
            m_wholeSelection = false;
    }
    return QDialog::eventFilter(watched, event);
}

void BookSearchDlg::onSearchTextChanged(const QString &text)
{
    if (!m_book)
        return;
    // Ctrl+A and Ctrl+X arrive here with the flag up and an empty text, and nothing changes.
    // Ctrl+A and Backspace arrive with the flag down, and search shows the default page.
    if (m_wholeSelection && text.isEmpty()) {
        m_wholeSelection = false;
        return;
    }
    search(text);
}

// The two scope buttons exclude each other, so looking at one of them is enough.
bool BookSearchDlg::wholeBook() const
{
    return m_form->btnBook->isChecked();
}

QString BookSearchDlg::volumeName(const T_Chapter *chapter) const
{
    const T_Volume *volume = m_book ? m_book->getVolume(chapter->localVolumeId) : nullptr;
    return volume ? volume->volumeName : QString();
}

// Matching is case-sensitive. In volume scope a chapter counts when it shares the open chapter's
// volume id; with no open chapter nothing is in scope and the default page appears.
void BookSearchDlg::search(const QString &text)
{
    BookSearchForm &ui = *m_form;
    m_model->clear();
    // Earlier matches stay in memory, but the buttons that act on them sit on pageSearch and go
    // out of sight with it.
    if (text.isEmpty() || !m_book) {
        ui.stackedWidget->setCurrentWidget(ui.pageDefault);
        return;
    }
    const bool book = wholeBook();
    const int volumeId = m_currentChapter ? m_currentChapter->localVolumeId : 0;
    T_Chapter *first = nullptr;
    for (T_Chapter *chapter : m_book->chapters) {
        const bool inScope = book || (m_currentChapter && chapter->localVolumeId == volumeId);
        if (!inScope || !chapter->content.contains(text, Qt::CaseSensitive))
            continue;
        // The volume name goes along in whole-book scope only; within one volume it would be the
        // same on every row.
        m_model->addItem(chapter, QModelIndex(), book ? volumeName(chapter) : QString());
        if (!first)
            first = chapter;
    }
    if (!first) {
        ui.stackedWidget->setCurrentWidget(ui.pageDefault);
        return;
    }
    ui.stackedWidget->setCurrentWidget(ui.pageSearch);
    // The text must be in the view before highlight runs, because the match offsets are taken from
    // the view.
    showChapter(first);
    highlight(ui.lineEditSearch->text());
    ui.listView->setCurrentIndex(m_model->index(0, 0));
}

// A chapter that is in neither list leaves the view as it was.
void BookSearchDlg::pickChapter(int localChapterId)
{
    if (!m_book)
        return;
    if (T_Chapter *chapter = m_book->getChapter(localChapterId))
        showChapter(chapter);
    highlight(m_form->lineEditSearch->text());
}

// setPlainText drops the block formats and the undo history, so the line spacing is set again each
// time. In whole-book scope the heading is the volume name, the separator and the chapter name.
void BookSearchDlg::showChapter(T_Chapter *chapter)
{
    m_shownChapter = chapter;
    const QString heading = wholeBook() ? volumeName(chapter) + tr("-") + chapter->name : chapter->name;
    m_form->labelChapterName->setText(heading);
    m_form->textEdit->setPlainText(chapter->content);
    applyLineSpacing();
}

void BookSearchDlg::applyLineSpacing()
{
    // The cast drops the fraction: a scale of 1.25 gives 20, and 1.3 gives 20 as well, from 20.8.
    m_windows->setLineSpacing(int(16 * m_scale), m_form->textEdit, 0.25);
}
