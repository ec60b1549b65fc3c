/*
 * Runs one sticky-note window from typing to storage. The first non-empty text creates a memo
 * through the job manager; from then on m_memo points at the store's own record, later changes go
 * into it and onto its list card at once, and m_modified marks a write still owed. Losing the
 * focus, closing and destruction settle that debt. When the memo leaves the store, m_discarded
 * shuts these paths, so the remaining text cannot come back as a new memo. A colour takes its own
 * route: it is sent at once and rolled back when refused.
 */
#include "ui/memo/memoitemwidget.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include "common/bookrecords.h"
#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "common/jobtypes.h"
#include "common/records.h"
#include "manager/cjobmanager.h"
#include "manager/cmemomanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_memo.h"
#include "ui/common/ctextedit.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/ncframelesshelper.h"
#include "ui/memo/memocolorpallet.h"
#include "ui/memo/memoitemmanager.h"

namespace {
constexpr int kSize = 324;
constexpr int kOuterMargin = 10;
constexpr int kTitleHeight = 44;
constexpr int kButtonSize = 20;
constexpr int kIconSize = 10;
constexpr int kMaxLength = 10000;
constexpr int kMenuWidth = 120;
constexpr double kShadowBlur = 15.0;
constexpr int kPalletDelayMs = 20;
constexpr int kPalletRaise = 20;
constexpr int kToastMs = 2000;
const QString kBackgroundSheet = QStringLiteral("#MemoItemWidget_Bg{background:%1;}");

// Style sheet rules that select by object name are not applied again when the name changes;
// unpolishing and polishing makes the style look the widget up under its new name.
void repolish(QWidget *widget, const QString &name)
{
    widget->setObjectName(name);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// Fills a complete edit request: place, size and ids come from the memo, while text and colour are
// passed in, so a new colour can be requested before the memo itself takes it. The time is that of
// the call.
TC_Memo_Edit editOf(const T_Memo *memo, const QString &content, const QString &color)
{
    return TC_Memo_Edit(memo->localId, memo->memoId, int(serverNow()), content, color, memo->localBookId,
                        memo->localChapterId, memo->x, memo->y, memo->isHold, memo->width, memo->height);
}
}

MemoItemWidget::MemoItemWidget(QWidget *parent)
    : QWidget(parent)
    , m_jobs(CJobManager::instance())
    , m_store(CPublicManager::instance())
    , m_scale(DPIAdapter::instance()->scale())
{
    setObjectName(QStringLiteral("memoItemWidget"));
    setWindowTitle(tr("Form"));
    // Comes before the connections and the event filter, which need the widgets it creates.
    buildForm();
    buildMenu();
    resize(int(kSize * m_scale), int(kSize * m_scale));
    setMinimumSize(int(kSize * m_scale), int(kSize * m_scale));
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
    setFocusPolicy(Qt::StrongFocus);
    auto *frameless = new NcFramelessHelper(this);
    frameless->attachWidget(this);
    frameless->setMovable(true);
    frameless->setResizable(true);
    CWindowFrame::attach(m_background, kShadowBlur);

    connect(m_add, &QPushButton::clicked, MemoItemManager::instance(), &MemoItemManager::creatItemWidget);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_palletButton, &QPushButton::clicked, this, &MemoItemWidget::showPallet);
    connect(m_textEdit, &QTextEdit::textChanged, this, &MemoItemWidget::onTextChanged);
    connect(m_textEdit, &QWidget::customContextMenuRequested, this, &MemoItemWidget::showContextMenu);
    CMemoManager *memos = CMemoManager::instance();
    // Sent before the removal, while the record can still be read, which onMemoLeaving needs to
    // compare its row.
    connect(memos, &CMemoManager::memoAboutToBeRemoved, this, &MemoItemWidget::onMemoLeaving);
    // A reset names no row, so the window passes the row of its own memo and thereby always
    // matches itself. Without a memo the handler returns at once.
    connect(memos, &CMemoManager::memosAboutToBeReset, this, [this] { onMemoLeaving(m_store->indexOfMemo(localMemoId())); });
    m_textEdit->installEventFilter(this);
}

// A window that goes with its main window, without being closed, saves too.
MemoItemWidget::~MemoItemWidget()
{
    // The filter goes first, so that a late focus event of the editor cannot start a save in a
    // half-destroyed window. The editor's text is still readable here, as child widgets are
    // deleted after this body. Following an ordinary close nothing is owed and the save does
    // nothing; a save refused at closing gets one more try.
    m_textEdit->removeEventFilter(this);
    saveBeforeLeaving();
}

void MemoItemWidget::buildForm()
{
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(kOuterMargin, kOuterMargin, kOuterMargin, kOuterMargin);
    m_background = new QWidget(this);
    m_background->setObjectName(QStringLiteral("MemoItemWidget_Bg"));
    outer->addWidget(m_background);
    auto *column = new QVBoxLayout(m_background);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(buildTitle(m_background));
    column->addWidget(buildContent(m_background), 1);
}

QPushButton *MemoItemWidget::titleButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    // The name lasts until the first setColor, which replaces it with one ending in Light or Dark.
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(int(kButtonSize * m_scale), int(kButtonSize * m_scale));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QWidget *MemoItemWidget::buildTitle(QWidget *parent)
{
    auto *title = new QWidget(parent);
    title->setObjectName(QStringLiteral("widgetTitle"));
    title->setFixedHeight(int(kTitleHeight * m_scale));
    auto *row = new QHBoxLayout(title);
    row->setObjectName(QStringLiteral("layoutTitle"));
    row->setSpacing(0);
    row->setContentsMargins(int(18 * m_scale), 0, int(18 * m_scale), 0);
    m_add = titleButton("btnAddMemo", title);
    m_pin = titleButton("btnDing", title);
    m_pin->setCheckable(true);
    // Hidden but still created, because setColor restyles it without a null check.
    m_pin->hide();
    m_close = titleButton("btnClose", title);
    row->addWidget(m_add);
    row->addStretch();
    row->addWidget(m_pin);
    row->addStretch();
    row->addWidget(m_close);
    return title;
}

QWidget *MemoItemWidget::buildContent(QWidget *parent)
{
    auto *content = new QWidget(parent);
    content->setObjectName(QStringLiteral("widgetContent"));
    auto *column = new QVBoxLayout(content);
    column->setSpacing(8);
    column->setContentsMargins(18, 12, 18, 12);
    m_textEdit = new CTextEdit(content);
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    m_textEdit->setMaxLength(kMaxLength);
    m_textEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textEdit->setAcceptDrops(false);
    // The memo holds plain text only, so formatting is dropped on input instead of being lost at
    // the next load.
    m_textEdit->setAcceptRichText(false);
    m_textEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    column->addWidget(m_textEdit, 1);

    // The chapter a memo is pinned to; pinning is not offered here.
    auto *location = new QHBoxLayout;
    location->setSpacing(2);
    auto *pixmap = new QLabel(content);
    pixmap->setObjectName(QStringLiteral("labelPixmap"));
    pixmap->setFixedSize(int(kIconSize * m_scale), int(kIconSize * m_scale));
    m_bookName = new QLabel(content);
    m_bookName->setObjectName(QStringLiteral("labelBookName"));
    m_chapterName = new QLabel(content);
    m_chapterName->setObjectName(QStringLiteral("labelChapterName"));
    // These labels stay hidden, yet two of them are members that setColor restyles, so they have
    // to exist.
    for (QLabel *label : {pixmap, m_bookName, m_chapterName}) {
        label->hide();
        location->addWidget(label);
    }
    location->addStretch();
    m_palletButton = new QPushButton(content);
    m_palletButton->setObjectName(QStringLiteral("btnColorPallet"));
    m_palletButton->setFixedSize(int(kButtonSize * m_scale), int(kButtonSize * m_scale));
    m_palletButton->setCheckable(true);
    m_palletButton->setCursor(Qt::PointingHandCursor);
    location->addWidget(m_palletButton);
    column->addLayout(location);
    DPIAdapter::instance()->scaleWidget(content);
    return content;
}

void MemoItemWidget::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("memoMenu"));
    m_menu->setMinimumWidth(int(kMenuWidth * m_scale));
    m_menu->setWindowFlags(m_menu->windowFlags() | Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    m_menu->setAttribute(Qt::WA_TranslucentBackground);
    m_cut = m_menu->addAction(tr("Cut"), this, &MemoItemWidget::cutSelection);
    m_copy = m_menu->addAction(tr("Copy"), this, &MemoItemWidget::copySelection);
    m_paste = m_menu->addAction(tr("Paste"), this, &MemoItemWidget::pastePlain);
}

// Gives 0 while the window has no memo, that is, before the first text was accepted or after the
// memo left the store.
int MemoItemWidget::localMemoId() const
{
    return m_memo ? m_memo->localId : 0;
}

void MemoItemWidget::setMemo(T_Memo *memo)
{
    if (!memo)
        return;
    // Has to be set before the text: setPlainText raises textChanged, and editMemo then finds the
    // text equal to the memo's content and stops. With m_memo still null, the loaded text would be
    // added as a second memo. The pointer is kept, so later edits write straight into that record.
    m_memo = memo;
    m_textEdit->setPlainText(memo->content);
    setColor(memo->color);
}

// Changes the look of the window and m_color, never the memo's own colour; callers set that once
// the job manager has agreed. The comparison with the dark colour is exact, including the case of
// the letters.
void MemoItemWidget::setColor(const QString &color)
{
    m_color = color;
    setStyleSheet(kBackgroundSheet.arg(color));
    const bool dark = color == MemoItemManager::kDarkColor;
    const QString shade = dark ? QStringLiteral("Dark") : QStringLiteral("Light");
    repolish(m_add, QStringLiteral("btnAddMemo") + shade);
    repolish(m_pin, QStringLiteral("btnDing") + shade);
    repolish(m_textEdit, QStringLiteral("textEdit") + shade);
    repolish(m_close, QStringLiteral("btnClose") + shade);
    repolish(m_bookName, QStringLiteral("labelMemo") + shade);
    repolish(m_chapterName, QStringLiteral("labelMemo") + shade);
}

void MemoItemWidget::onTextChanged()
{
    // A discarded window has no memo any more, so without this check a change of its text would
    // create a new one.
    if (m_discarded)
        return;
    const QString text = m_textEdit->toPlainText();
    if (!m_memo) {
        // An empty window creates nothing. Once a memo exists, clearing the text is an ordinary
        // edit and the memo stays, with empty content.
        if (!text.isEmpty())
            createMemo(text);
        return;
    }
    editMemo(text);
}

// Fails quietly: the window keeps its text and the next change tries again.
void MemoItemWidget::createMemo(const QString &text)
{
    TC_Memo_Add request;
    request.custom.jobType = WriteJob_MemoAdd;
    request.content = text;
    request.updateTime = int(serverNow());
    request.color = m_color;
    qDebug() << "Create Memo" << text << m_color;
    if (!m_jobs->memoAdd(request))
        return;
    m_store->todayStatistics.memoNum = text.length();
    m_jobs->updateStatictics(m_store->authorInfo.uid, m_store->todayStatistics, STATISTICS_MEMO);
    // memoAdd leaves the new memo's local id in the request, and that id leads to the store's
    // record. From here on the window edits that record.
    m_memo = m_store->getMemo(request.custom.localMemoId);
    if (!m_memo)
        return;
    m_memo->color = m_color;
    // New memos stand at the top of the store's list, hence row 0. The result can be ignored: a
    // list window that is not built yet reads the store when it is.
    MemoItemManager::instance()->memoInserted(0);
}

// Typing changes the memo in memory and on its card only; the database and
// the queue get the text when the window loses the focus.
void MemoItemWidget::editMemo(const QString &text)
{
    // Stops the textChanged raised by setMemo, which would otherwise mark a freshly loaded memo as
    // modified.
    if (text == m_memo->content)
        return;
    m_modified = true;
    // The difference needs the old content, so it is taken before the overwrite: going from 12
    // characters to 9 adds -3.
    addMemoChars(text.length() - m_memo->content.length());
    m_memo->content = text;
    m_memo->colorUpdateTime = int(serverNow());
    updateList();
}

void MemoItemWidget::addMemoChars(int count)
{
    m_store->todayStatistics.memoNum += count;
}

void MemoItemWidget::updateList()
{
    if (!m_memo)
        return;
    const int row = m_store->indexOfMemo(m_memo->localId);
    if (row < 0) {
        qDebug() << "saveMemo error" << row << m_store->memoList.size();
        return;
    }
    // The row is one of the store's list. The last argument is false because this window already
    // shows the text; loading it again while the user types would reset the cursor.
    MemoItemManager::instance()->updateMemo(row, m_memo->localId, false);
}

// A save the job manager refuses stays owed: the next focus loss or the
// close writes again.
void MemoItemWidget::saveMemo()
{
    m_modified = false;
    if (!m_memo)
        return;
    TC_Memo_Edit request = editOf(m_memo, m_memo->content, m_memo->color);
    const bool saved = m_jobs->memoEditContent(request);
    qDebug() << "saveMemo" << saved << m_memo->localId << m_memo->color << m_memo->content;
    if (saved) {
        updateList();
    } else {
        qWarning() << "memoEdit interface error";
        m_modified = true;
        CUiManager::instance()->showErrorTips(tr("The note could not be saved"), kToastMs);
    }
    // Typing has changed the day's count in memory only, so it is handed over here, even when the
    // memo itself was refused.
    m_jobs->updateStatictics(m_store->authorInfo.uid, m_store->todayStatistics, STATISTICS_MEMO);
}

// Called on closing and again on destruction, so it acts only on what is still owed: an edit not
// yet written, or text that never became a memo. An untouched or empty window passes through
// without a request.
void MemoItemWidget::saveBeforeLeaving()
{
    if (m_discarded)
        return;
    if (m_memo) {
        if (m_modified)
            saveMemo();
        return;
    }
    const QString text = m_textEdit->toPlainText();
    if (text.isEmpty())
        return;
    createMemo(text);
    // createMemo reports nothing, so a memo still missing is the sign of failure. The user is told
    // here because no further typing will repeat the attempt.
    if (!m_memo)
        CUiManager::instance()->showErrorTips(tr("The note could not be saved"), kToastMs);
}

// The memo of this window is leaving the store: its window goes with it and
// saves nothing.
void MemoItemWidget::onMemoLeaving(int index)
{
    // The signal reaches every open window; the row comparison picks the one whose memo is
    // leaving. A negative row never matches.
    if (!m_memo || index < 0 || m_store->indexOfMemo(m_memo->localId) != index)
        return;
    // All three are set before close, which runs saveBeforeLeaving: it would otherwise write the
    // departing memo or turn the text into a new one.
    m_memo = nullptr;
    m_modified = false;
    m_discarded = true;
    close();
}

bool MemoItemWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches: the event still goes on to the editor. An unmodified memo causes no write when
    // the focus moves.
    if (watched == m_textEdit && event->type() == QEvent::FocusOut && m_modified)
        saveMemo();
    return QWidget::eventFilter(watched, event);
}

void MemoItemWidget::closeEvent(QCloseEvent *event)
{
    // Saving comes before the signal, on which the manager drops the window from its list and
    // schedules its deletion.
    saveBeforeLeaving();
    emit sig_closed();
    QWidget::closeEvent(event);
}

void MemoItemWidget::showPallet()
{
    // Built at the first click and kept as a child of the window, so its two connections are made
    // once.
    if (!m_pallet) {
        m_pallet = new MemoColorPallet(this);
        connect(m_pallet, &MemoColorPallet::sig_color, this, &MemoItemWidget::onColorChosen);
        connect(m_pallet, &MemoColorPallet::sig_closed, this, [this] { m_palletButton->setChecked(false); });
    }
    m_pallet->setSelectedColor(m_memo ? m_memo->color : m_color);
    // The popup is the timer's context object: if it is destroyed with the window during the
    // delay, the lambda does not run on dead pointers.
    QTimer::singleShot(kPalletDelayMs, m_pallet, [this] {
        const QPoint anchor = mapToGlobal(m_palletButton->pos());
        // At scale 1 the popup measures 234 by 80 and the button is 20 wide, so x lies 97 left of
        // the anchor and y 60 below it.
        const int x = anchor.x() - (m_pallet->width() - 2 * m_palletButton->width()) / 2;
        const int y = anchor.y() + m_pallet->height() - int(kPalletRaise * m_scale);
        m_pallet->move(x, y);
        m_pallet->show();
    });
}

// A colour the job manager refuses is taken back, in the window and on the
// popup, so the window never shows a colour the memo does not have.
void MemoItemWidget::onColorChosen(const QString &color)
{
    // Without a memo this is all that happens: the colour waits in m_color until createMemo sends
    // it.
    setColor(color);
    if (!m_memo)
        return;
    // The request carries the content in memory, including text not yet saved. m_modified stays as
    // it is, so that text is still written at the next focus loss.
    TC_Memo_Edit request = editOf(m_memo, m_memo->content, color);
    const bool saved = m_jobs->memoEditColor(request);
    qDebug() << "memoColorEdit" << saved;
    if (saved) {
        m_memo->color = color;
        updateList();
        return;
    }
    setColor(m_memo->color);
    m_pallet->setSelectedColor(m_memo->color);
    CUiManager::instance()->showErrorTips(tr("The note's colour could not be changed"), kToastMs);
}

void MemoItemWidget::showContextMenu(const QPoint &at)
{
    const bool selected = m_textEdit->textCursor().hasSelection();
    m_cut->setEnabled(selected);
    m_copy->setEnabled(selected);
    m_paste->setEnabled(m_textEdit->canPaste());
    // The request's position is relative to the editor's viewport, not to its frame, so the
    // viewport does the mapping.
    m_menu->exec(m_textEdit->viewport()->mapToGlobal(at));
}

void MemoItemWidget::copySelection()
{
    const QTextCursor cursor = m_textEdit->textCursor();
    if (!cursor.hasSelection())
        return;
    const QString text = m_textEdit->toPlainText();
    // A selection made backwards has its anchor behind the position: anchor 9 and position 4 give
    // start 4 and a length of 5. The text is cut from toPlainText, where line breaks are newlines;
    // the cursor's selectedText would return paragraph separators.
    const int start = qMax(qMin(cursor.anchor(), cursor.position()), 0);
    const int end = qMin(qMax(cursor.anchor(), cursor.position()), text.length());
    QApplication::clipboard()->setText(text.mid(start, end - start));
}

void MemoItemWidget::cutSelection()
{
    // The copy has to come first, while the selection still exists. Without a selection both steps
    // do nothing and the clipboard keeps its content.
    copySelection();
    m_textEdit->textCursor().removeSelectedText();
}

void MemoItemWidget::pastePlain()
{
    // Takes only the clipboard's text and replaces a selection if there is one. The cursor is a
    // copy but edits the same document, so textChanged follows as it does for typing.
    m_textEdit->textCursor().insertText(QApplication::clipboard()->text());
}
