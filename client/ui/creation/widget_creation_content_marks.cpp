/*
 * Draws coloured marks over the chapter's text and places the tools that float above or stand
 * beside it. Marks for corrections and sensitive words are kept in m_markSelections, and showMarks
 * hands them to the text widget together with the current line, so a change to either list ends
 * there. Accepted corrections and masking alter the text itself. The outline with its ball, the
 * read-aloud panel and the correction panel are made or fetched on demand; placeFloatingWidgets
 * positions the floating ones and relies on setUpToolPanels having run.
 */
#include "ui/creation/widget_creation_content.h"

#include <QDebug>
#include <QEvent>
#include <QHash>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>

#include "common/cmessagedispatcher.h"
#include "common/csensitivewordfilter.h"
#include "common/messageid.h"
#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "outline/coutlinecontroller.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/createtion_textedit_vscroll.h"
#include "ui/creation/textcorrection/textcorrectionmodel.h"
#include "ui/creation/textcorrection/textcorrectionwidget.h"
#include "ui/creation/sub/textreaderbutton.h"
#include "ui/creation/sub/textreaderwidget.h"

namespace {
[[maybe_unused]] const int kTextCorrectionType = qRegisterMetaType<TextCorrection>("TextCorrection");
// Start value for the search for the smallest end position. When nothing lowers it, the clamp that
// follows turns it into the end of the text.
const int kNoCursorYet = 99999999;
const int kBallSlideMs = 300;
// Sizes and gaps are in pixels at scale 1 and are multiplied by m_scale at use: at 1.5 the ball is
// 54 wide.
const double kBallSize = 36.0;
const double kOutlineInset = 362.0;
const double kPanelTop = 60.0;
const double kPanelRightGap = 40.0;
const double kBallGap = 15.0;
const double kBallTop = 16.0;
const double kReaderInset = 6.0;
const int kReaderDelayMs = 500;
const QColor kSensitiveHit(255, 0, 0, 128);
const int kSidePageRelayoutMs = 10;

struct GroupColours
{
    QColor light;
    QColor located;
};

const GroupColours kGroupColours[] = {
    {QColor(211, 211, 253), QColor(146, 146, 251)},
    {QColor(255, 208, 219), QColor(255, 138, 166)},
    {QColor(250, 232, 159), QColor(255, 211, 109)},
};

// In the panel's group order: basic, punctuation, advanced.
const GroupColours &coloursOf(int type)
{
    // The table has three entries and the index is not checked, so groupOf has to answer 0, 1 or
    // 2.
    return kGroupColours[TextCorrectionModel::groupOf(type)];
}

// The word's characters; a surrogate pair (an emoji, say) is one.
QStringList charactersOf(const QString &word)
{
    QStringList characters;
    // toUcs4 joins the two halves of a surrogate pair, so a word of one letter and one emoji,
    // three QChars long, gives two characters.
    for (const uint codePoint : word.toUcs4())
        characters.append(QString::fromUcs4(&codePoint, 1));
    return characters;
}

// Mode 3 turns "abc" into "***" and mode 4 into "a-b-c", while a one-character word stays the same
// in mode 4. Other modes give the readings; sensitiveAction lets only 2 arrive there.
QString maskOf(int mode, const QString &word, CSensitiveWordFilter &filter)
{
    const QStringList characters = charactersOf(word);
    if (mode == 3)
        return QString(characters.size(), QLatin1Char('*'));
    if (mode == 4)
        return characters.join(QLatin1Char('-'));
    // A character without a reading (a Latin letter, a traditional form)
    // stays as written rather than vanish from the author's text.
    QString mask;
    for (const QString &character : characters) {
        const QString &pinyin = filter.pinyinOf(character);
        mask += pinyin.isEmpty() ? character : pinyin;
    }
    return mask;
}

QTextEdit::ExtraSelection markOver(QTextDocument *document, int start, int end,
                                   const QTextCharFormat &format = QTextCharFormat())
{
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(document);
    mark.cursor.setPosition(start);
    mark.cursor.setPosition(end, QTextCursor::KeepAnchor);
    mark.format = format;
    return mark;
}
}

// Needs m_scale, and has to run before the methods that use the ball without a null test, such as
// placeFloatingWidgets and openOutline. The ball starts hidden, and its Enter and Leave events
// come in through the event filter.
void Widget_Creation_Content::setUpToolPanels()
{
    m_outlineBall = new QPushButton(this);
    m_outlineBall->setObjectName(QStringLiteral("OutlineBall"));
    m_outlineBall->setFixedSize(int(kBallSize * m_scale), int(kBallSize * m_scale));
    m_outlineBall->setCursor(Qt::PointingHandCursor);
    m_outlineBall->hide();
    m_outlineBall->installEventFilter(this);
    m_ballAnimation = new QPropertyAnimation(m_outlineBall, "pos", this);
    m_ballAnimation->setDuration(kBallSlideMs);
    connect(m_outlineBall, &QPushButton::clicked, this, [this] {
        if (QWidget *outline = outlineHere()) {
            outline->show();
            outline->raise();
        }
        m_outlineBall->hide();
    });
    // On this signal the ball appears, as the way back to the outline; in bookshelf mode the
    // signal does not concern the editor.
    connect(COutlineController::instance(), &COutlineController::hideBall, this, [this] {
        if (CUiManager::instance()->isBookshelfMode())
            return;
        m_outlineBall->show();
        m_outlineBall->raise();
    });
}

// The outline page is shared with the bookshelf, which may have taken it.
QWidget *Widget_Creation_Content::outlineHere() const
{
    // The QPointer turns null if the page is deleted, and the parent test fails once another
    // widget has adopted it, so callers get null in both cases.
    return m_outlineWindow && m_outlineWindow->parentWidget() == this ? m_outlineWindow.data() : nullptr;
}

// Works before the panels exist as well, since each is tested first. The correction panel goes
// through its own closing so that its run ends and the toolbar is told.
void Widget_Creation_Content::closeToolPanels()
{
    if (isCorrectionShown())
        closeCorrectionPanel();
    if (QWidget *outline = outlineHere())
        outline->close();
    if (m_outlineBall)
        m_outlineBall->hide();
    if (m_readerPanel) {
        // The button is hidden last: should hiding the panel emit sigHide, the button would
        // otherwise come up again. It exists whenever the panel does, so one test covers both.
        m_readerPanel->stopReading();
        m_readerPanel->hide();
        m_readerButton->hide();
    }
}

void Widget_Creation_Content::openReader(const QString &text)
{
    if (!m_readerPanel)
        makeReader();
    m_readerPanel->setText(text);
    // The panel gets its text at once but is placed and shown after the delay. With the panel as
    // context, the timer is dropped if it is deleted meanwhile.
    QTimer::singleShot(kReaderDelayMs, m_readerPanel, [this] {
        placeReader();
        m_readerPanel->show();
        m_readerPanel->raise();
    });
}

void Widget_Creation_Content::makeReader()
{
    m_readerButton = new TextReaderButton(this);
    m_readerButton->setObjectName(QStringLiteral("textReaderBtn"));
    m_readerButton->hide();
    m_readerPanel = new TextReaderWidget(this);
    m_readerPanel->hide();
    connect(m_readerButton, &QPushButton::clicked, this, [this] {
        m_readerButton->hide();
        m_readerPanel->show();
        m_readerPanel->raise();
    });
    connect(m_readerPanel, &TextReaderWidget::sigHide, this, [this] {
        m_readerButton->show();
        m_readerButton->raise();
    });
    // selection().toPlainText() gives line breaks between paragraphs, where selectedText() would
    // give the U+2029 separator.
    connect(m_textEdit, &QTextEdit::selectionChanged, m_readerPanel,
            [this] { m_readerPanel->setSelectText(m_textEdit->textCursor().selection().toPlainText()); });
    m_readerPanel->setSelectText(m_textEdit->textCursor().selection().toPlainText());
}

// Both stand in the lower right corner of the text area.
void Widget_Creation_Content::placeReader()
{
    if (!m_readerPanel)
        return;
    const auto *area = findChild<QWidget *>(QStringLiteral("widget_creation_textedit"));
    if (!area)
        return;
    const int inset = int(kReaderInset * m_scale);
    // With the area's lower right corner at (1000, 700) and scale 1, the inset of 6 gives (994,
    // 694); a panel of 300 by 200 then goes to (694, 494).
    const QPoint corner = area->mapTo(this, QPoint(area->width(), area->height())) - QPoint(inset, inset);
    for (QWidget *widget : {static_cast<QWidget *>(m_readerPanel), static_cast<QWidget *>(m_readerButton)})
        widget->move(corner - QPoint(widget->width(), widget->height()));
}

// Marks are drawn as the text widget's extra selections, outside the
// document: they are never an undo step, never empty the author's undo
// history, and never reach the word counter or the save as an edit. Their
// cursors move with the text around them. One mark per range: marking a
// range again changes its colour. Each range finds its mark by its bounds,
// so that a search with thousands of hits is marked in one pass.
void Widget_Creation_Content::setMarks(const QList<QPair<int, int>> &ranges, const QColor &colour)
{
    QTextDocument *document = m_textEdit->document();
    // characterCount includes the final paragraph separator, so this is the last valid cursor
    // position; in an empty text it is 0 and every range is skipped.
    const int length = document->characterCount() - 1;
    QHash<QPair<int, int>, int> byBounds;
    byBounds.reserve(m_markSelections.size() + ranges.size());
    for (int i = 0; i < m_markSelections.size(); ++i) {
        const QTextCursor &cursor = m_markSelections.at(i).cursor;
        byBounds.insert({cursor.selectionStart(), cursor.selectionEnd()}, i);
    }
    for (const auto &range : ranges) {
        // In a text of 10 characters a range of 8 to 15 is cut to 8 to 10, and one of 12 to 15
        // becomes 10 to 10 and is dropped.
        const QPair<int, int> bounds(qBound(0, range.first, length), qBound(0, range.second, length));
        if (bounds.first >= bounds.second)
            continue;
        auto mark = byBounds.constFind(bounds);
        if (mark == byBounds.constEnd()) {
            // The size is read before the append, as it is the index the new mark will get.
            // Entering it in the table lets a range repeated within the same call find its mark.
            mark = byBounds.insert(bounds, m_markSelections.size());
            m_markSelections.append(markOver(document, bounds.first, bounds.second));
        }
        m_markSelections[mark.value()].format.setBackground(colour);
    }
    m_marked = !m_markSelections.isEmpty();
    showMarks();
}

void Widget_Creation_Content::showMarks()
{
    // setExtraSelections replaces the whole list, so both parts are passed every time. Later
    // entries are painted over earlier ones, which puts the marks above the current line.
    m_textEdit->setExtraSelections(m_currentLine + m_markSelections);
}

void Widget_Creation_Content::showCurrentLine(const QList<QTextEdit::ExtraSelection> &line)
{
    m_currentLine = line;
    showMarks();
}

void Widget_Creation_Content::markRange(int start, int end, const QColor &colour)
{
    setMarks({{start, end}}, colour);
}

// A mark reaching past the range keeps its parts outside it.
void Widget_Creation_Content::clearRange(int start, int end)
{
    QTextDocument *document = m_textEdit->document();
    QList<QTextEdit::ExtraSelection> kept;
    for (const QTextEdit::ExtraSelection &mark : qAsConst(m_markSelections)) {
        const int markStart = mark.cursor.selectionStart();
        const int markEnd = mark.cursor.selectionEnd();
        if (markEnd <= start || markStart >= end) {
            kept.append(mark);
            continue;
        }
        // Clearing 14 to 16 in a mark of 10 to 20 leaves 10 to 14 and 16 to 20 in the old colour;
        // a mark wholly inside the range gives two empty parts and goes.
        for (const auto &part : {qMakePair(markStart, start), qMakePair(end, markEnd)}) {
            if (part.first < part.second)
                kept.append(markOver(document, part.first, part.second, mark.format));
        }
    }
    m_markSelections = kept;
    m_marked = !m_markSelections.isEmpty();
    showMarks();
}

void Widget_Creation_Content::clearHighlight()
{
    m_markSelections.clear();
    m_marked = false;
    showMarks();
}

void Widget_Creation_Content::clearMarks()
{
    clearHighlight();
}

// Replaces all earlier marks and puts the cursor behind the correction that ends first: ends at 12
// and 7 put it at 7. An empty list sends it to the end of the text.
void Widget_Creation_Content::markCorrections(const QList<TextCorrection> &list)
{
    if (m_marked)
        clearMarks();
    int cursorAt = kNoCursorYet;
    for (const TextCorrection &item : list) {
        const int end = item.pos + item.errorText.size();
        markRange(item.pos, end, coloursOf(item.type).light);
        cursorAt = qMin(cursorAt, end);
    }
    QTextCursor cursor = m_textEdit->textCursor();
    cursor.setPosition(qBound(0, cursorAt, m_textEdit->document()->characterCount() - 1));
    m_textEdit->setTextCursor(cursor);
}

// An item from the list already has a light mark; marking the same bounds again only changes its
// colour.
void Widget_Creation_Content::locateCorrection(const QList<TextCorrection> &list, const TextCorrection &item)
{
    markCorrections(list);
    markRange(item.pos, item.pos + item.errorText.size(), coloursOf(item.type).located);
}

bool Widget_Creation_Content::holdsCorrection(const TextCorrection &item) const
{
    // A negative pos is refused first, since midRef would cut a shorter piece from the start of
    // the text. Beyond the end it yields nothing, which does not match a word.
    return item.pos >= 0 && m_textEdit->toPlainText().midRef(item.pos, item.errorText.size()) == item.errorText;
}

// The panel's positions describe the text it was given; when the author has
// edited that range since, replacing it would overwrite other words.
void Widget_Creation_Content::affirmCorrection(const TextCorrection &item)
{
    qDebug().noquote() << "iaaaaaaaaaffirm" << item.pos << item.errorText << item.suggestion;
    const int end = item.pos + item.errorText.size();
    // The mark goes before the test, so an outdated suggestion loses its colour too.
    clearRange(item.pos, end);
    if (!holdsCorrection(item)) {
        CUiManager::instance()->showErrorTips(tr("The suggestion is out of date"), 1000);
        return;
    }
    replaceRange(end, item.errorText.size(), item.suggestion);
}

void Widget_Creation_Content::ignoreCorrection(const TextCorrection &item)
{
    qDebug().noquote() << "iiiiiiiiiiiignore" << item.pos << item.errorText << item.suggestion;
    clearRange(item.pos, item.pos + item.errorText.size());
}

TextCorrectionWidget *Widget_Creation_Content::correctionPanelMade()
{
    if (m_correctionPanel)
        return m_correctionPanel;
    m_correctionPanel = new TextCorrectionWidget;
    TextCorrectionWidget *panel = m_correctionPanel;
    connect(panel, &TextCorrectionWidget::sigClose, this, &Widget_Creation_Content::closeCorrectionPanel);
    connect(panel, &TextCorrectionWidget::sigCorrectionList, this, [this](const QList<TextCorrection> &list) {
        if (!list.isEmpty())
            markCorrections(list);
    });
    connect(panel, &TextCorrectionWidget::sigLocation, this, &Widget_Creation_Content::locateCorrection);
    connect(panel, &TextCorrectionWidget::sigIgnore, this, &Widget_Creation_Content::ignoreCorrection);
    connect(panel, &TextCorrectionWidget::sigModify, this, &Widget_Creation_Content::affirmCorrection);
    connect(panel, &TextCorrectionWidget::sigFinish, this,
            [this] { m_correctionPanel->setText(m_textEdit->toPlainText()); });
    m_sidePage->addWidget(panel);
    return panel;
}

bool Widget_Creation_Content::isCorrectionShown() const
{
    return m_correctionPanel && m_sidePage->isVisible() && m_sidePage->currentWidget() == m_correctionPanel;
}

void Widget_Creation_Content::showCorrectionPanel(bool show)
{
    if (show) {
        TextCorrectionWidget *panel = correctionPanelMade();
        panel->setText(m_textEdit->toPlainText());
        m_sidePage->setCurrentWidget(panel);
        m_sidePage->show();
    } else if (m_correctionPanel) {
        m_correctionPanel->endRun();
        clearMarks();
        m_sidePage->hide();
    }
    relayoutSoon();
}

// The panel's own close button: the toolbar's button goes off with it.
void Widget_Creation_Content::closeCorrectionPanel()
{
    // No null test is needed: the callers are the panel's own signal and closeToolPanels, which
    // checks isCorrectionShown first.
    m_correctionPanel->endRun();
    m_sidePage->hide();
    CMessageDispatcher::Instance()->PostRzMessageAsync(MsgCorrectionClosed, QVariant());
    clearMarks();
    relayoutSoon();
}

void Widget_Creation_Content::relayoutSoon()
{
    // Gives the side page's appearing or going time to change the widths. relayoutAndRestyle adds
    // its own 50 ms, so the current line follows about 60 ms after the call.
    QTimer::singleShot(kSidePageRelayoutMs, this, [this] { relayoutAndRestyle(); });
}

// Mode 1 colours the hits, 2 to 4 rewrite them. Marks are cleared before the mode is tested, so
// another mode or an empty hit list just removes them.
void Widget_Creation_Content::sensitiveAction(int mode)
{
    clearHighlight();
    CSensitiveWordFilter &filter = CPublicManager::instance()->sensitiveFilter;
    const QList<T_SensitiveHit *> &hits = filter.matches();
    if (hits.isEmpty() || mode < 1 || mode > 4)
        return;
    int cursorAt = kNoCursorYet;
    QList<QPair<int, int>> ranges;
    for (const T_SensitiveHit *hit : hits) {
        ranges.append({hit->position, hit->position + hit->length});
        cursorAt = qMin(cursorAt, hit->position + hit->length);
    }
    if (mode == 1)
        setMarks(ranges, kSensitiveHit);
    else
        maskSensitiveWords(mode, hits);
    QTextCursor cursor = m_textEdit->textCursor();
    // The position was counted in the unmasked text, and masking can shorten it, so it is held
    // within the text as it is now.
    cursor.setPosition(qBound(0, cursorAt, m_textEdit->document()->characterCount() - 1));
    m_textEdit->setTextCursor(cursor);
}

void Widget_Creation_Content::maskSensitiveWords(int mode, const QList<T_SensitiveHit *> &hits)
{
    CSensitiveWordFilter &filter = CPublicManager::instance()->sensitiveFilter;
    QString text = m_textEdit->toPlainText();
    // Works by word and not by position, as a replacement may shift what follows; one hit changes
    // every occurrence of its word. An empty word is left out because QString::replace would put
    // the mask around every character.
    for (const T_SensitiveHit *hit : hits) {
        if (!hit->word.isEmpty())
            text.replace(hit->word, maskOf(mode, hit->word, filter), Qt::CaseSensitive);
    }
    // One edit over the whole text, so that a single undo brings the
    // author's words back.
    QTextCursor all(m_textEdit->document());
    all.select(QTextCursor::Document);
    all.insertText(text);
    applyWritingSettings();
}

void Widget_Creation_Content::openOutline()
{
    if (!m_book)
        return;
    COutlineController *outline = COutlineController::instance();
    QWidget *page = outline->widget();
    outline->addAllItem(m_book);
    // outlineHere tests both this pointer and the parent, so both are set before placeOutline.
    // setParent hides a widget, hence the show afterwards.
    m_outlineWindow = page;
    page->setParent(this);
    placeOutline();
    page->show();
    page->raise();
    page->activateWindow();
    if (m_outlineBall->isVisible())
        m_outlineBall->hide();
}

// The full-screen statistics panel, when the window has one.
QWidget *Widget_Creation_Content::statisticsPanel() const
{
    return findChild<QWidget *>(QStringLiteral("Widget_StatisticsBar"), Qt::FindDirectChildrenOnly);
}

void Widget_Creation_Content::placeOutline()
{
    QWidget *outline = outlineHere();
    if (!outline)
        return;
    QWidget *bottom = findChild<QWidget *>(QStringLiteral("widget_creation_bottom_origin"));
    const int bottomHeight = bottom ? bottom->height() : 0;
    const QWidget *panel = statisticsPanel();
    const int panelHeight = panel ? panel->height() : 0;
    const bool fullScreen = CUiManager::instance()->isFullScreen();
    // A window 1400 wide at scale 1 puts the outline at x 1038 with a width of 362. Outside full
    // screen a height of 900 and a bottom bar of 40 leave it 860 high.
    const int x = width() - int(kOutlineInset * m_scale);
    const int y = fullScreen ? int(kPanelTop * m_scale) + panelHeight : 0;
    const int h = height() - bottomHeight - (fullScreen ? panelHeight : 0);
    outline->setGeometry(x, y, width() - x, h);
    COutlineController::instance()->setHeight(h);
}

int Widget_Creation_Content::ballY() const
{
    const QWidget *panel = statisticsPanel();
    if (!CUiManager::instance()->isFullScreen())
        return int(kBallTop * m_scale);
    // A panel at y 60 and 100 high puts the ball at 175 at scale 1; without a panel it stands at
    // 75, and outside full screen at 16.
    const int panelBottom = panel ? panel->y() + panel->height() : int(kPanelTop * m_scale);
    return panelBottom + int(kBallGap * m_scale);
}

void Widget_Creation_Content::slideBall(int x)
{
    // Starting from where the ball is now lets a slide be turned round midway without a jump.
    m_ballAnimation->stop();
    m_ballAnimation->setStartValue(m_outlineBall->pos());
    m_ballAnimation->setEndValue(QPoint(x, ballY()));
    m_ballAnimation->start();
}

void Widget_Creation_Content::onOutlineBallEvent(QObject *watched, QEvent *event)
{
    if (watched != m_outlineBall)
        return;
    // In a window 1000 wide a ball of 36 slides to 964 and is fully seen; on leaving it goes to
    // 982, half beyond the edge.
    const int ball = m_outlineBall->width();
    if (event->type() == QEvent::Enter)
        slideBall(width() - ball);
    else if (event->type() == QEvent::Leave)
        slideBall(width() - ball / 2);
}

// The statistics panel is placed before the ball and the outline, which take their positions from
// it in full screen.
void Widget_Creation_Content::placeFloatingWidgets()
{
    const bool fullScreen = CUiManager::instance()->isFullScreen();
    if (QWidget *bottom = findChild<QWidget *>(QStringLiteral("widget_creation_bottom_origin")))
        bottom->setVisible(!fullScreen);
    if (QWidget *panel = statisticsPanel()) {
        panel->setVisible(fullScreen);
        if (fullScreen) {
            panel->move(width() - panel->width() - int(kPanelRightGap * m_scale), int(kPanelTop * m_scale));
            panel->raise();
        }
    }
    // A slide still running would pull the ball back to a place worked out for the old width.
    m_ballAnimation->stop();
    m_outlineBall->move(width() - m_outlineBall->width() / 2, ballY());
    placeOutline();
    placeReader();
    const bool focusing = isFlagSet(settings().isFocusing);
    // A cursor at the end of the text keeps the view at the bottom; focus mode centres the
    // cursor's line instead.
    if (!focusing && m_textEdit->textCursor().atEnd())
        m_textEdit->verticalScrollBar()->setValue(m_scrollMaximum);
    if (focusing)
        centreCursorLine();
    onCurrentLine();
    m_textEdit->setFocus(Qt::OtherFocusReason);
}
