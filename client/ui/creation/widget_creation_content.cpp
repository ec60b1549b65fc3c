/*
 * Hosts the chapter editor: puts a chapter's text into it, styles it and writes changes back to
 * the database. showChapter stores the outgoing chapter, takes over the next and resets the
 * writing counters; saveChapter compares the editor with the chapter record and hands a difference
 * to storeChapter. applyWritingSettings derives margins, font and colours from the shared
 * settings. While isFocusing is set, the text is dimmed, and onCursorMoved has the caret's line
 * centred and marked, unless m_browsing suspends this. m_ready holds cursor handling back until a
 * chapter's text is in place.
 */
#include "ui/creation/widget_creation_content.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDebug>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "common/bookrecords.h"
#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "manager/cbookjobmanager.h"
#include "manager/cchapterrecovery.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/createtion_textedit_vscroll.h"
#include "ui/creation/textcorrection/textcorrectionwidget.h"
#include "ui/creation/widget_creation_bottom.h"
#include "ui/creation/widget_statisticsbar.h"
#include "volume/cbookvolumecontroller.h"

namespace {
const int kStatusBarHeight = 39;
const int kMinimumFontSize = 10;
// Time for the text to be laid out before the caret's place is measured.
const int kRecentreDelayMs = 20;
const int kKeptTipsMs = 4000;
// The floating widgets follow a resize once the layout has settled.
const int kPlacementDelayMs = 100;
// Width of the centred text column before display scaling; layoutPage multiplies it by m_scale.
const double kColumnWidth = 820.0;
const double kCentredSide = 108.0;
const double kPlainSide = 36.0;
const double kDimmedAlpha = 0.6;
// The line breaks at both ends keep the rule on a line of its own even when it is inserted in
// mid-sentence.
const QString kCuttingLine = QStringLiteral("\n--------------------------------------\n");

// Normal is for text outside focus mode or while browsing, Dimmed for the text around the caret in
// focus mode, CurrentLine for the marked part.
enum class Shade { Normal, Dimmed, CurrentLine };

struct StyleColours
{
    int style;
    const char *normal;
    const char *dimmed;
    // Kraft's current line is not its normal black: it stands out from the
    // dimmed text as the light theme's does.
    const char *currentLine;
};

// Kept out of the table below because the dark style is recognised by its bit, while the others
// must match exactly.
const StyleColours kDarkColours = {STYLE_DARK, "#BCBBBB", "#5A5A5A", "#BCBBBB"};
const StyleColours kStyleColours[] = {
    {STYLE_LIGHT, "#424242", "#C3C4C7", "#424242"},
    {STYLE_CUSTOM, "#424242", "#C3C4C7", "#424242"},
    {STYLE_GREEN, "#255D3C", "#6E9A80", "#255D3C"},
    {STYLE_KRAFT, "#000000", "#666666", "#424242"},
};

// The switch has no default, so a compiler can warn when a new shade is left out; Normal leaves it
// for the final return.
QColor shadeOf(const StyleColours &entry, Shade shade)
{
    switch (shade) {
    case Shade::Dimmed:
        return QColor(entry.dimmed);
    case Shade::CurrentLine:
        return QColor(entry.currentLine);
    case Shade::Normal:
        break;
    }
    return QColor(entry.normal);
}

// Clears the face properties of a character format; true when the text it
// formats was drawn in another face than the default one.
bool dropFace(QTextCharFormat &format, const QFont &face)
{
    static const QTextFormat::Property faces[] = {
        QTextFormat::FontFamily,    QTextFormat::FontFamilies, QTextFormat::FontPointSize,
        QTextFormat::FontPixelSize, QTextFormat::FontWeight,   QTextFormat::FontItalic,
        QTextFormat::FontUnderline, QTextFormat::TextUnderlineStyle,
    };
    // QFont's own comparison also weighs request details that draw alike.
    const bool other = format.font().resolve(face).toString() != face.toString();
    // The comparison above must come first: once these properties are cleared, the format would
    // resolve to the default face and no difference could be found.
    for (const QTextFormat::Property property : faces)
        format.clearProperty(property);
    return other;
}

// A style with the dark bit takes the dark colours whatever else is set in it. A style found
// nowhere gives an invalid colour, which onCurrentLine checks for before using it.
QColor styleColour(int style, Shade shade)
{
    if (style & STYLE_DARK)
        return shadeOf(kDarkColours, shade);
    for (const StyleColours &entry : kStyleColours) {
        if (entry.style == style)
            return shadeOf(entry, shade);
    }
    return QColor();
}
}

// The starting margins are computed from m_scale, so the class must declare m_scale ahead of them:
// members are initialised in the order of their declaration, not of this list.
Widget_Creation_Content::Widget_Creation_Content(QWidget *parent)
    : QWidget(parent)
    , m_textEdit(new Creation_TextEdit(this))
    , m_scale(DPIAdapter::instance()->scale())
    , m_topMargin(12.0 * m_scale)
    , m_bottomMargin(12.0 * m_scale)
{
    setObjectName(QStringLiteral("Widget_Creation_Content"));
    resize(669, 468);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("widget_creation_content"));
    outer->addWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    auto *textArea = new QWidget(content);
    textArea->setObjectName(QStringLiteral("widget_creation_textedit"));
    auto *row = new QHBoxLayout(textArea);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    // applyStyleSheet selects the editor by this name; a change here must be made there too, or
    // the colour and font rules no longer match.
    m_textEdit->setObjectName(QStringLiteral("tedit_creation"));
    m_textEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Leaves context menu requests to the parent widget instead of opening the editor's own menu.
    m_textEdit->setContextMenuPolicy(Qt::NoContextMenu);
    m_textEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textEdit->setCursorWidth(2);
    row->addWidget(m_textEdit);
    m_sidePage = new QStackedWidget(textArea);
    m_sidePage->setObjectName(QStringLiteral("stackedWidget"));
    m_sidePage->hide();
    row->addWidget(m_sidePage);
    column->addWidget(textArea);
    auto *line = new QWidget(content);
    line->setObjectName(QStringLiteral("CommonLine"));
    line->setFixedHeight(1);
    column->addWidget(line);
    auto *bottom = new Widget_Creation_Bottom(content);
    bottom->setObjectName(QStringLiteral("widget_creation_bottom_origin"));
    bottom->setFixedHeight(kStatusBarHeight);
    column->addWidget(bottom);
    setStatusBar(bottom);
    auto *statistics = new Widget_StatisticsBar(this);
    // A child of this widget but in no layout, so it takes no room from the editor.
    statistics->hide();
    setStatisticsBar(statistics);

    // Lets eventFilter see key presses and clicks before the editor handles them.
    m_textEdit->installEventFilter(this);
    // There is no chapter yet to type into; showChapter enables the editor.
    m_textEdit->setEnabled(false);
    setUpToolPanels();
    connect(m_textEdit, &QTextEdit::textChanged, this, &Widget_Creation_Content::onTextChanged);
    connect(m_textEdit->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &Widget_Creation_Content::onTextScrollBarRangeChanged);
    registerCommands();
    connect(m_textEdit, &QTextEdit::cursorPositionChanged, this, &Widget_Creation_Content::onCursorMoved);
    connect(m_textEdit, &Creation_TextEdit::sig_returnKey, this, &Widget_Creation_Content::onReturnKey);
    // A press ends browsing. While the button is held, onCursorMoved merely notes that centring is
    // due, since scrolling then would move the text away under the pointer.
    connect(m_textEdit, &Creation_TextEdit::sig_mousePress, this, [this] {
        m_browsing = false;
        m_mouseDown = true;
    });
    // Makes up for the centring that was put off during the press, once for the whole drag.
    connect(m_textEdit, &Creation_TextEdit::sig_mouseRelease, this, [this] {
        m_mouseDown = false;
        if (!m_recentrePending || !isFlagSet(settings().isFocusing))
            return;
        m_recentrePending = false;
        centreCursorLine();
        onCurrentLine();
    });
}

Widget_Creation_Content::~Widget_Creation_Content()
{
    unregisterMessages();
}

// The reference leads into the shared user configuration, not to a copy: what applyFont or
// setTextCenter writes through it changes the settings for all who read them.
T_CreationConf &Widget_Creation_Content::settings() const
{
    return CPublicManager::instance()->userConf.creation;
}

// A null book or chapter closes the page. With replaced set, the record's content is shown as it
// stands: nothing is loaded, and the text on screen is not saved first.
void Widget_Creation_Content::showChapter(T_Book *book, T_Chapter *chapter, bool replaced)
{
    // Filling the editor moves its cursor; until m_ready is set again below, onCursorMoved ignores
    // that.
    m_ready = false;
    if (!book || !chapter) {
        onClose();
        return;
    }
    qDebug().noquote() << "showChapter" << book->bookName << chapter->name;
    m_textEdit->setEnabled(true);
    if (!replaced) {
        // The database is asked only when the content is not in memory yet.
        if (!chapter->contentLoaded && !CJobManager::instance()->chapterContent(chapter)) {
            qDebug() << "getChapterContent db error!";
            // What was typed into the chapter on screen must not vanish with
            // the emptied editor.
            saveChapter(true);
            onClose();
            CUiManager::instance()->showErrorTips(tr("The chapter could not be loaded"), 2000);
            return;
        }
        // Saved only once the next chapter is known to be loaded, and while m_chapter still names
        // the old one, because saveChapter works on m_chapter.
        if (m_chapter && m_chapter != chapter)
            saveChapter(true);
    }
    CPublicManager *store = CPublicManager::instance();
    T_WritingCounters &counters = store->writingCounters;
    // The run of typing starts afresh with the chapter, while the word count starts from its
    // record. The active and idle totals are left alone here.
    counters.active = false;
    counters.started = false;
    counters.idleRun = 0;
    counters.typed = 0;
    counters.changeSum = 0;
    counters.selectionWords = 0;
    counters.wordCount = chapter->wordCount;
    m_book = book;
    m_chapter = chapter;
    store->userConf.currentChapterId = chapter->localId;
    counters.payRate = book->money;
    // m_chapter must already be the new chapter, since this call writes the editor's version of
    // the text back into it.
    setChapterText(chapter->content, true);
    if (isCorrectionShown())
        m_correctionPanel->setText(m_textEdit->toPlainText());
    m_ready = true;
    startCreationTimer();
    // The setting is read when the timer fires, so a change of mode in between is respected; a
    // widget destroyed by then cancels the call.
    QTimer::singleShot(kRecentreDelayMs, this, [this] {
        if (isFlagSet(settings().isFocusing))
            centreCursorLine();
        onCurrentLine();
    });
}

bool Widget_Creation_Content::hasUnsavedText() const
{
    return m_chapter && m_textEdit->toPlainText() != m_chapter->content;
}

void Widget_Creation_Content::saveChapter(bool statistics)
{
    // True also when there was nothing to save, so the other unsaved texts get their turn then as
    // well; a refused write skips them.
    if (saveShownChapter(statistics))
        CChapterRecovery::writeUnsaved();
}

// False when the database refused the text.
bool Widget_Creation_Content::saveShownChapter(bool statistics)
{
    if (!m_chapter)
        return true;
    const QString text = m_textEdit->toPlainText();
    // Equal text is not enough to skip the write: after a refused one the record already holds the
    // text, and only the mark tells that the database does not.
    if (text == m_chapter->content && !m_chapter->textUnsaved)
        return true;
    qDebug() << "saveChapter" << m_chapter->content.size() << text.size();
    if (!storeChapter(text, statistics)) {
        CUiManager::instance()->showErrorTips(tr("The chapter could not be saved"), 2000);
        return false;
    }
    // The book is counted after storeChapter has recounted the chapter, so that the new figure is
    // there to be used.
    CBookJobManager::instance()->countBookWords(m_book);
    CJobManager::instance()->book_moveToTop(m_book, true);
    return true;
}

// The record takes the text first and keeps it when the write fails: the
// mark makes every later save point, and every way out of the chapter,
// write it again.
bool Widget_Creation_Content::storeChapter(const QString &text, bool statistics)
{
    CPublicManager *store = CPublicManager::instance();
    CJobManager *jobs = CJobManager::instance();
    m_chapter->content = text;
    m_chapter->textUnsaved = true;
    m_chapter->countWords();
    // A lock type of 0 means that no lock is set, and then there is none to store.
    if (store->userConf.lock.lockType != 0)
        jobs->setLock(store->authorInfo.uid, &store->userConf.lock);
    if (statistics)
        jobs->updateStatictics(store->authorInfo.uid, store->todayStatistics, STATISTICS_WRITING);
    // Leaving here keeps textUnsaved set, which is what makes the next save try again.
    if (!jobs->chapter_saveText(*m_chapter, text, statistics))
        return false;
    // The mark and the recovery copy are given up only after the database has taken the text;
    // earlier, a failed write would leave nothing to retry from.
    m_chapter->textUnsaved = false;
    CChapterRecovery::forget(*m_chapter);
    m_book->lastEditChapterId = m_chapter->localId;
    return true;
}

// The way out for a chapter that still exists. Saving comes first because it needs m_chapter; if
// the write fails, the record keeps the text and its mark.
void Widget_Creation_Content::releaseChapter()
{
    saveChapter(true);
    forgetChapter();
}

// The way out for a chapter that was deleted elsewhere: the text is not written to the database
// but handed to CChapterRecovery, and the user is told where it lies.
void Widget_Creation_Content::letGoOfChapter()
{
    if (!m_chapter)
        return;
    const QString text = m_textEdit->toPlainText();
    // Covers both text typed since the last save and text whose last write was refused.
    if (text != m_chapter->content || m_chapter->textUnsaved) {
        const QString path = CChapterRecovery::keepText(*m_chapter, text);
        if (!path.isEmpty())
            CUiManager::instance()->showErrorTips(
                tr("\"%1\" was deleted on another device; the text typed here is kept in %2")
                    .arg(m_chapter->name, QDir::toNativeSeparators(path)),
                kKeptTipsMs);
    }
    // The configuration must not go on naming a chapter that is gone.
    CPublicManager::instance()->userConf.currentChapterId = 0;
    forgetChapter();
}

// The pointers go before the text: clear() emits textChanged, and with no m_chapter neither
// onTextChanged nor a save can take the emptied editor for the chapter's new content.
void Widget_Creation_Content::forgetChapter()
{
    m_book = nullptr;
    m_chapter = nullptr;
    m_ready = false;
    m_textEdit->clear();
    m_textEdit->setEnabled(false);
}

// Saves nothing itself: text that is to be kept must be stored beforehand, as showChapter does
// when a load fails.
void Widget_Creation_Content::onClose()
{
    stopCreationTimer();
    // The book's count and place in the list are brought up to date while m_book is still known.
    if (m_book) {
        CBookJobManager::instance()->countBookWords(m_book);
        CJobManager::instance()->book_moveToTop(m_book, true);
    }
    closeToolPanels();
    m_book = nullptr;
    m_chapter = nullptr;
    m_textEdit->clear();
    m_textEdit->setEnabled(false);
}

void Widget_Creation_Content::setChapterText(const QString &text, bool updateChapter)
{
    m_textEdit->setPlainText(text);
    // The editor may normalise what it is given: "a\r\nb" comes back as "a\nb". The record takes
    // the editor's version, otherwise saveShownChapter would see an edit in a chapter nobody has
    // touched.
    if (updateChapter && m_chapter)
        m_chapter->content = m_textEdit->toPlainText();
    if (m_marked)
        clearHighlight();
    // Needed after every new text, because line spacing lives in the blocks and setPlainText has
    // just made new ones.
    applyWritingSettings();
    // A chapter name being edited in a list keeps the keyboard.
    if (!CUiManager::instance()->chapterNameEditing)
        m_textEdit->setFocus(Qt::OtherFocusReason);
    // For other values the caret stays at the start, where setPlainText leaves it.
    if (settings().autoChapterEnd != 1)
        return;
    m_textEdit->moveCursor(QTextCursor::End);
    onCurrentLine();
    // In focus mode the caret's line is centred instead, so the view is not forced to the bottom.
    if (!isFlagSet(settings().isFocusing))
        m_textEdit->verticalScrollBar()->setValue(m_textEdit->verticalScrollBar()->maximum());
}

// Works out the margins around the text: focus mode sets top and bottom, centring sets the sides,
// and plain mode takes its bottom margin from the settings.
void Widget_Creation_Content::layoutPage()
{
    const T_CreationConf &conf = settings();
    double top = 12.0 * m_scale;
    double bottom = top;
    double side = kCentredSide;
    // Leaves room for one line between equal margins, so that even the first and last lines can
    // reach the middle. In an editor 600 high, with a font height of 20, a factor of 1.5 and a
    // font line spacing of 22, the line takes 52 and each margin is 274.
    if (isFlagSet(conf.isFocusing)) {
        QFont font = QApplication::font();
        font.setFamily(conf.fontFamily);
        font.setPointSize(conf.fontSize);
        const QFontMetricsF metrics(font);
        const double line = metrics.height() * conf.lineSpacing + metrics.lineSpacing();
        top = bottom = (m_textEdit->height() - line) * 0.5;
    } else {
        side = kPlainSide;
        bottom = conf.bottomMargin;
    }
    // At scale 1 an editor 1200 wide gets sides of 190 around the 820 column; at 1000 wide the sum
    // gives 90, and the minimum of 108 applies.
    if (isFlagSet(conf.isCenter))
        side = qMax(kCentredSide, (m_textEdit->width() - kColumnWidth * m_scale) * 0.5);
    m_topMargin = top;
    m_bottomMargin = bottom;
    m_textEdit->setPageMargins(side, top, bottom);
}

// The order matters: applyStyleSheet reads the size and family that applyFont puts into m_font,
// and the line mark is renewed last with the colours then in force.
void Widget_Creation_Content::applyWritingSettings()
{
    layoutPage();
    applyFont();
    applyStyleSheet();
    onCurrentLine();
}

// The face is the document's default font, which is no edit: the author's
// undo history neither gains a step nor is cleared by it.
void Widget_Creation_Content::applyFont()
{
    T_CreationConf &conf = settings();
    // Changing fonts and block formats can shift the caret and the view; both are put back at the
    // end.
    const QTextCursor kept = m_textEdit->textCursor();
    QScrollBar *bar = m_textEdit->verticalScrollBar();
    const int scrolled = bar->value();
    // Corrects the shared setting itself, not just the font: a stored size of 8 becomes 10.
    conf.fontSize = qMax(conf.fontSize, kMinimumFontSize);
    m_font.setWeight(isFlagSet(conf.isBlod) ? QFont::Bold : QFont::Normal);
    m_font.setItalic(isFlagSet(conf.isItalics));
    m_font.setUnderline(isFlagSet(conf.isUnderLine));
    m_font.setPointSize(conf.fontSize);
    m_font.setFamily(conf.fontFamily);
    m_textEdit->setFont(m_font);
    m_textEdit->document()->setDefaultFont(m_font);
    // m_font must be complete by now, since each piece of text is compared with it.
    dropOwnFonts();
    applyLineSpacing(conf.lineSpacing);
    m_textEdit->setTextCursor(kept);
    bar->setValue(scrolled);
}

// Text that carries a face of its own (a replacement, say) would not follow
// the default font. Only where that face differs from the default is it
// dropped: an edit made with recording off, which clears the undo history.
// A chapter loaded as plain text never carries one.
void Widget_Creation_Content::dropOwnFonts()
{
    QTextDocument *document = m_textEdit->document();
    QTextCursor cursor(document);
    bool recording = true;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
            const QTextFragment fragment = piece.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (!dropFace(format, m_font))
                continue;
            // Recording is switched off at the first piece that needs a change, so a document
            // without any keeps its undo history.
            if (recording)
                document->setUndoRedoEnabled(recording = false);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            // Replaces the whole format of the piece. As it started as a copy with only the face
            // cleared, other properties survive.
            cursor.setCharFormat(format);
        }
    }
    if (!recording)
        document->setUndoRedoEnabled(true);
    // The format for the next typed character is separate from the text's and can carry a face
    // even when no text does.
    QTextCharFormat typing = m_textEdit->currentCharFormat();
    if (dropFace(typing, m_font))
        m_textEdit->setCurrentCharFormat(typing);
}

// Line spacing can only live in block formats. They change only when the
// spacing itself does (size, family, spacing factor or ruled lines), with
// recording off: a change would otherwise be a step that Ctrl+Z takes back.
// After loading a chapter that costs nothing; on a later change of the
// spacing it clears the author's undo history.
void Widget_Creation_Content::applyLineSpacing(double spacing)
{
    CUiManager *windows = CUiManager::instance();
    QTextDocument *document = m_textEdit->document();
    const int size = settings().fontSize;
    if (windows->hasLineSpacing(document, size, spacing))
        return;
    document->setUndoRedoEnabled(false);
    windows->setLineSpacing(size, m_textEdit, spacing);
    document->setUndoRedoEnabled(true);
}

// The author's own colour goes before the style's. A style has a separate dimmed colour; an own
// colour is dimmed by its alpha, so #112233 goes into the style sheet as #99112233.
QColor Widget_Creation_Content::textColor() const
{
    const T_CreationConf &conf = settings();
    const bool dimmed = isFlagSet(conf.isFocusing) && !m_browsing;
    if (conf.fontColor.isEmpty())
        return styleColour(CQssManager::instance()->currentStyle(), dimmed ? Shade::Dimmed : Shade::Normal);
    QColor colour(conf.fontColor);
    if (dimmed)
        colour.setAlphaF(kDimmedAlpha);
    return colour;
}

void Widget_Creation_Content::applyStyleSheet()
{
    // The name must include the alpha, or the dimming of an own colour would be lost.
    m_textEdit->setStyleSheet(QStringLiteral("#tedit_creation{color:%1;font-size:%2pt;font-family:%3;}")
                                  .arg(textColor().name(QColor::HexArgb))
                                  .arg(m_font.pointSize())
                                  .arg(m_font.family()));
    announceFontColour();
}

// Marks the part being written in full colour over the dimmed text. An empty document, normal mode
// or browsing clears the mark.
void Widget_Creation_Content::onCurrentLine()
{
    const T_CreationConf &conf = settings();
    if (m_textEdit->document()->isEmpty() || !isFlagSet(conf.isFocusing) || m_browsing) {
        showCurrentLine({});
        return;
    }
    const QColor full = conf.fontColor.isEmpty()
        ? styleColour(CQssManager::instance()->currentStyle(), Shade::CurrentLine)
        : QColor(conf.fontColor);
    QTextEdit::ExtraSelection selection;
    selection.format.setProperty(QTextFormat::FullWidthSelection, true);
    // Without a known colour the foreground stays unset and the text keeps the one it has.
    if (full.isValid())
        selection.format.setForeground(full);
    selection.cursor = m_textEdit->textCursor();
    // This is a copy of the cursor, so the author's selection in the editor stays as it is.
    selection.cursor.clearSelection();
    // A line here is one line as wrapped on screen; without this setting the whole paragraph is
    // marked.
    if (isFlagSet(conf.isFocusLine)) {
        selection.cursor.movePosition(QTextCursor::StartOfLine);
        selection.cursor.movePosition(QTextCursor::EndOfLine, QTextCursor::KeepAnchor);
    } else {
        selection.cursor.movePosition(QTextCursor::StartOfBlock);
        selection.cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    }
    showCurrentLine({selection});
}

// Turns the caret's distance from the middle of the view into scroll bar steps. With a page height
// of 3000, a view of 600 and 300 steps, a step is worth 10; a caret at 450 is 150 below the
// middle, so the bar goes 15 steps further, from 40 to 55.
void Widget_Creation_Content::centreCursorLine()
{
    QScrollBar *bar = m_textEdit->verticalScrollBar();
    const int maximum = bar->maximum() - bar->minimum();
    const int view = m_textEdit->viewport()->height();
    const int documentHeight = m_textEdit->pageHeight();
    // Nothing can be scrolled, and the division below needs a value other than zero.
    if (maximum == 0)
        return;
    const int unit = (documentHeight < 2 * view ? view : documentHeight) / maximum;
    // Happens when the bar has more steps than the height has pixels; the distance is divided by
    // this number next.
    if (unit == 0)
        return;
    const int top = m_textEdit->cursorRect().top();
    const int middle = view / 2;
    const int value = bar->value() - bar->minimum();
    // The target is held between 0 and maximum, counted from the bar's minimum, which is added
    // back in the call below.
    const int target = top > middle ? qMin(maximum, value + (top - middle) / unit)
                                    : qMax(0, value - (middle - top) / unit);
    m_textEdit->scrollBar()->scrollToValue(bar->minimum() + target);
}

// Centres and marks anew when the caret reaches another line, so typing along one line does not
// scroll on every key.
void Widget_Creation_Content::onCursorMoved()
{
    if (!m_ready || !isFlagSet(settings().isFocusing))
        return;
    static int lastBlock = -1;
    static int lastLine = -1;
    const QTextCursor cursor = m_textEdit->textCursor();
    const int block = cursor.blockNumber() + 1;
    const QTextLayout *layout = cursor.block().layout();
    const int lineInBlock = layout ? layout->lineForTextPosition(cursor.positionInBlock()).lineNumber() : 0;
    const int line = cursor.block().firstLineNumber() + lineInBlock;
    // After browsing, even the same line must be centred and marked again. Otherwise there is
    // nothing to do, and a drag that has come back to its line needs no centring on release.
    if (block == lastBlock && line == lastLine && !m_browsing) {
        m_recentrePending = false;
        return;
    }
    lastBlock = block;
    lastLine = line;
    if (m_mouseDown) {
        m_recentrePending = true;
        return;
    }
    m_browsing = false;
    centreCursorLine();
    onCurrentLine();
}

// Keeps the end of the text in view while writing there. In focus mode the centring decides the
// scroll position instead.
void Widget_Creation_Content::onTextChanged()
{
    if (!m_chapter || isFlagSet(settings().isFocusing))
        return;
    if (m_textEdit->textCursor().atEnd())
        m_textEdit->verticalScrollBar()->setValue(m_scrollMaximum);
}

// Remembers the newest maximum for onTextChanged.
void Widget_Creation_Content::onTextScrollBarRangeChanged(int min, int max)
{
    Q_UNUSED(min)
    m_scrollMaximum = max;
}

// Starts a new chapter on Return once the text has reached the set length.
void Widget_Creation_Content::onReturnKey()
{
    const T_CreationConf &conf = settings();
    if (!m_book || conf.autoChapter == 0)
        return;
    // With a limit of 2000, a chapter of 1999 words just gets its line break; one of 2000 also
    // gets a successor.
    if (CUiManager::getWordCount(m_textEdit->toPlainText()) < conf.autoChapterNum)
        return;
    CUiManager::instance()->showSuccessTips(tr("Reach the number of writing words, automatic chapter"), 1000);
    // The key is reported before the text widget breaks the line: the break
    // belongs to the chapter it was typed into, the new one starts empty.
    T_Book *book = m_book;
    QTimer::singleShot(0, this, [this, book] {
        // Another book may have been opened, or this one closed, before the event loop came round;
        // then no chapter is made.
        if (m_book == book)
            CBookVolumeController::instance()->createChapter(book, -1, true);
    });
}

// Centring affects the margins alone, so font and colours need not be applied again.
void Widget_Creation_Content::setTextCenter()
{
    toggleFlag(settings().isCenter);
    layoutPage();
}

// Puts bare text on the clipboard, without the editor's formatting. With no selection the
// clipboard keeps what it had.
void Widget_Creation_Content::copyPlain()
{
    const QTextCursor cursor = m_textEdit->textCursor();
    if (!cursor.hasSelection())
        return;
    const QString text = m_textEdit->toPlainText();
    // The anchor lies after the position when text was selected backwards: anchor 9 and position 4
    // give the range 4 to 9, five characters. Both ends are kept within the text.
    const int from = qMax(0, qMin(cursor.anchor(), cursor.position()));
    const int to = qMin(text.size(), qMax(cursor.anchor(), cursor.position()));
    QApplication::clipboard()->setText(text.mid(from, to - from));
}

// Copying comes first, as it reads the selection that is then removed. Without a selection neither
// step changes anything.
void Widget_Creation_Content::cutPlain()
{
    if (!m_book)
        return;
    copyPlain();
    m_textEdit->textCursor().removeSelectedText();
}

void Widget_Creation_Content::pastePlain()
{
    if (!m_book)
        return;
    // Asks for the plain text only, so formatting from other programs does not get into the
    // chapter.
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    // Counted before the save below, because that save also stores today's statistics.
    CPublicManager::instance()->todayStatistics.wordCountAll += CUiManager::getWordCount(text);
    m_textEdit->textCursor().insertText(text);
    saveChapter(true);
}

// Replaces a selection if there is one, as any inserted text does.
void Widget_Creation_Content::insertCuttingLine()
{
    if (m_book)
        m_textEdit->textCursor().insertText(kCuttingLine);
}

// Zero goes to the start of the text, any other value to its end.
void Widget_Creation_Content::moveCursorTo(int where)
{
    m_textEdit->moveCursor(where == 0 ? QTextCursor::Start : QTextCursor::End);
}

// Watches the editor without holding anything back from it here: the base class gives the answer,
// so the event goes on to its target.
bool Widget_Creation_Content::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textEdit) {
        const QEvent::Type type = event->type();
        // Text composed with an input method, as Chinese usually is, arrives as InputMethod events
        // and must count as typing too.
        const bool typing = type == QEvent::KeyPress || type == QEvent::InputMethod;
        // Cleared before the editor acts on the key, so the new text goes in without the marks.
        if (typing && m_marked)
            clearHighlight();
        const bool leftPress = type == QEvent::MouseButtonPress
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        if ((typing || leftPress) && CUiManager::instance()->isFullScreen())
            emit sig_full_editing();
    }
    // Outside the check above, so events of other watched objects get there as well.
    onOutlineBallEvent(watched, event);
    return QWidget::eventFilter(watched, event);
}

// The margins depend on the editor's size and are renewed at once, the floating widgets later.
// Each resize queues its own placement, and m_duePlacements counts those still to come: three
// resizes in quick succession raise it to 3, and it is back at 0 when the last has run.
void Widget_Creation_Content::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPage();
    ++m_duePlacements;
    QTimer::singleShot(kPlacementDelayMs, this, [this] {
        --m_duePlacements;
        placeFloatingWidgets();
    });
}

// Lets the author type at once when the page appears, without clicking into the text first.
void Widget_Creation_Content::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_textEdit->setFocus(Qt::OtherFocusReason);
}
