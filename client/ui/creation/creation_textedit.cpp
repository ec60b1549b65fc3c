/*
 * Adapts a text widget to the author's settings, from key press to painting. The control filters
 * its own events: eventFilter() forwards those on the page's sides, consumes shortcuts, line
 * breaks and a first character it handles itself, and lets the rest go on to QTextEdit. Paired
 * marks are only recorded there and inserted by a timer once the typed one is in the text. Menu
 * commands leave through a signal of CUiManager, and the menu is then redrawn from the settings.
 * setPageMargins() fixes the page's geometry, on which pageHeight() and the ruled lines are based.
 */
#include "ui/creation/creation_textedit.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

#include "common/helpers.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "ui/creation/createtion_textedit_vscroll.h"
#include "ui/creation/typingsounds.h"

namespace {
const int kPunctuationDelayMs = 50;
const QString kIndent = QStringLiteral("\u3000\u3000");
const QString kCheckIcon = QStringLiteral(":/res/skin/light/creation/plane2/select.png");
const double kPageDpi = 96.0;

// Equality, not a test for one bit: Ctrl+Shift+C is not Ctrl+C, and a key of the number pad
// carries a modifier of its own that makes it differ as well.
bool exactly(const QKeyEvent *key, Qt::KeyboardModifiers modifiers)
{
    return key->modifiers() == modifiers;
}

struct ClosingKey
{
    int key;
    Qt::KeyboardModifiers modifiers;
    const char *mark;
};

// Matched by key code and modifiers, not by the typed text: a layout that needs another modifier
// for a bracket gets no pair from this table.
const ClosingKey kClosingKeys[] = {
    {Qt::Key_Apostrophe, Qt::NoModifier, "'"},  {Qt::Key_BracketLeft, Qt::NoModifier, "]"},
    {Qt::Key_QuoteDbl, Qt::ShiftModifier, "\""}, {Qt::Key_ParenLeft, Qt::ShiftModifier, ")"},
    {Qt::Key_Less, Qt::ShiftModifier, ">"},      {Qt::Key_BraceLeft, Qt::ShiftModifier, "}"},
};

// The document's blank above its first and below its last line: more than
// half of any view, so a focus-mode page can always centre its end lines.
double blankEndHeight()
{
    int tallest = 0;
    // The virtual geometry spans all screens of a desktop, so two screens of 1440 stacked on each
    // other give 2880, while a single one of 1080 falls back to 2000.
    for (const QScreen *screen : QGuiApplication::screens())
        tallest = qMax(tallest, screen->virtualGeometry().height());
    return qMax(tallest, 2000);
}

void stepBack(QTextEdit *edit)
{
    // textCursor() hands out a copy, so the moved cursor has to be set again. Moving it without
    // keeping the anchor also drops a selection, and at the start of the text it stays at 0.
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(qMax(0, cursor.position() - 1));
    edit->setTextCursor(cursor);
}
}

Creation_TextEdit::Creation_TextEdit(QWidget *parent)
    : QTextEdit(parent)
{
    // As its own filter the control sees an event before QTextEdit's handlers do and can withhold
    // it from them.
    installEventFilter(this);
    // The menu comes first because the two handlers below switch its undo and redo entries.
    buildMenu();
    connect(document(), &QTextDocument::redoAvailable, this, [this](bool available) {
        m_redoAvailable = available;
        m_redoEntry->setEnabled(available);
    });
    connect(document(), &QTextDocument::undoAvailable, this, [this](bool available) {
        m_undoAvailable = available;
        m_undoEntry->setEnabled(available);
    });
    m_vscroll = new Createtion_TextEdit_VScroll(nullptr);
    // The text widget takes ownership of the bar, which is why it was created without a parent.
    setVerticalScrollBar(m_vscroll);
    connect(CUiManager::instance(), &CUiManager::sig_GlobalKeyPressed, this, &Creation_TextEdit::on_GlobalKeyPressed);
    // Taken once and kept: keepBlankEnds() recognises a prepared document by this exact value, and
    // the page height subtracts it again.
    m_blankEnd = blankEndHeight();
    // The sides beside the viewport are the page too.
    setCursor(Qt::IBeamCursor);
    // Without a cursor of its own the bar would inherit the text cursor set above.
    m_vscroll->setCursor(Qt::ArrowCursor);
}

void Creation_TextEdit::setPageMargins(double side, double top, double bottom)
{
    // The document's layout counts margins on a 96-dpi page; the viewport and
    // the scroll bar count device pixels.
    m_dots = viewport()->logicalDpiY() / kPageDpi;
    // At 120 dpi the factor is 1.25, so a side of 40 becomes 50 pixels.
    const int sides = qRound(side * m_dots);
    setViewportMargins(sides, 0, sides, 0);
    keepBlankEnds();
    // Some blank stays hidden above: the scroll bar's own range then always
    // differs from the trimmed one and is seen whenever the text widget sets it.
    m_shownTop = qBound(0.0, top, m_blankEnd - 1);
    m_shownBottom = qBound(0.0, bottom, m_blankEnd);
    // With blank ends of 2000, a top of 60 and a factor of 1.25, the first (2000 - 60) * 1.25 =
    // 2425 units of the scroll range stay out of reach.
    m_vscroll->setHiddenEnds(qRound((m_blankEnd - m_shownTop) * m_dots),
                             qRound((m_blankEnd - m_shownBottom) * m_dots));
}

// Only a document just loaded or cleared lacks the ends, and its undo
// history is empty: switching recording off for it (which clears the
// history) costs nothing.
void Creation_TextEdit::keepBlankEnds()
{
    QTextFrame *root = document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    // Margins already in place end the call here, so setting the page again over an edited text
    // leaves its undo steps alone.
    if (format.topMargin() == m_blankEnd && format.bottomMargin() == m_blankEnd && format.leftMargin() == 0
        && format.rightMargin() == 0)
        return;
    format.setTopMargin(m_blankEnd);
    format.setBottomMargin(m_blankEnd);
    format.setLeftMargin(0);
    format.setRightMargin(0);
    document()->setUndoRedoEnabled(false);
    root->setFrameFormat(format);
    document()->setUndoRedoEnabled(true);
}

int Creation_TextEdit::pageHeight() const
{
    // The layout's size includes both blank ends in full. A size of 6250 with ends of 2000 and a
    // factor of 1.25 leaves 1250 of text; shown ends of 60 each add 150, which makes 1400. A
    // document that still lacks the ends would come out negative and counts as 0.
    const double text = document()->size().height() - 2 * m_blankEnd * m_dots;
    return int(qMax(0.0, text) + (m_shownTop + m_shownBottom) * m_dots);
}

Creation_TextEdit::~Creation_TextEdit() = default;

// Read from the store at each use, not kept, so a changed setting applies from the next key or
// paint on.
const T_CreationConf &Creation_TextEdit::conf() const
{
    return CPublicManager::instance()->userConf.creation;
}

bool Creation_TextEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && forwardFromSides(event))
        return true;
    if (watched == this && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Recorded before the key can be consumed below, so an opening mark typed as the first
        // character of an indented chapter still gets its partner.
        recordClosingKey(key);
        if (ctrlShortcut(key) || enterKey(key))
            return true;
        // Qt gives arrows, function keys and the like codes far above 0xff, so this range holds
        // the keys that type a Latin-1 character.
        const bool latin1 = key->key() >= 0x20 && key->key() <= 0xff;
        if (latin1 && !(key->modifiers() & Qt::ControlModifier) && firstCharacter(key->text()))
            return true;
    }
    // The shortcuts and the program-wide key handler depend on this flag, so focus events must get
    // this far and not be consumed above.
    if (event->type() == QEvent::FocusIn)
        m_focused = true;
    else if (event->type() == QEvent::FocusOut)
        m_focused = false;
    if (event->type() == QEvent::InputMethod) {
        const QString commit = static_cast<QInputMethodEvent *>(event)->commitString();
        recordCommit(commit);
        if (firstCharacter(commit))
            return true;
    }
    // A mark recorded while completion is off would otherwise be completed
    // long after, once the author turns completion on.
    if (!isFlagSet(conf().isAutoPunctuation)) {
        m_closing.clear();
        m_opening.clear();
    }
    // The delay lets the typed mark enter the text first. Any event that passes while a mark is
    // pending starts a further timer; the first to fire inserts the mark and empties the string,
    // and the others find nothing to do.
    if (!m_closing.isEmpty())
        QTimer::singleShot(kPunctuationDelayMs, this, &Creation_TextEdit::autoPunctuation);
    if (!m_opening.isEmpty())
        QTimer::singleShot(kPunctuationDelayMs, this, &Creation_TextEdit::autoFrontPunctuation);
    return QTextEdit::eventFilter(watched, event);
}

// The page's sides lie outside the viewport; a click, drag or wheel turn
// there acts on the text as it did when they were part of the page.
bool Creation_TextEdit::forwardFromSides(QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
    // What the viewport leaves unhandled comes back here on its way up.
    if (m_forwarding || (!mouse && type != QEvent::Wheel))
        return false;
    const QPoint at = mouse ? static_cast<QMouseEvent *>(event)->pos() : static_cast<QWheelEvent *>(event)->position().toPoint();
    const QRect view = viewport()->geometry();
    const QMargins sides = viewportMargins();
    // The viewport is widened to the left and right only, so the scroll bar beyond the right side
    // is not taken for page.
    const bool onSide = !view.contains(at) && view.adjusted(-sides.left(), 0, sides.right(), 0).contains(at);
    // A drag that began on a side follows the pointer over the text too.
    if (!onSide && !(mouse && m_sideDrag))
        return false;
    // Clamped to the nearest point of the text: with a viewport starting at 50 and 600 wide, an x
    // of 20 becomes 0 and one of 680 becomes 599.
    const QPoint inside(qBound(0, at.x() - view.x(), view.width() - 1), qBound(0, at.y() - view.y(), view.height() - 1));
    if (!mouse) {
        const auto *wheel = static_cast<QWheelEvent *>(event);
        QWheelEvent moved(inside, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                          wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
        sendToViewport(&moved);
        return true;
    }
    // The drag starts with a press on a side and ends only when the last button is up, so
    // releasing one of two held buttons does not break it off.
    const auto *press = static_cast<QMouseEvent *>(event);
    if (type == QEvent::MouseButtonPress)
        m_sideDrag = true;
    else if (type == QEvent::MouseButtonRelease && press->buttons() == Qt::NoButton)
        m_sideDrag = false;
    QMouseEvent moved(type, inside, press->windowPos(), press->screenPos(), press->button(), press->buttons(),
                      press->modifiers(), press->source());
    sendToViewport(&moved);
    return true;
}

void Creation_TextEdit::sendToViewport(QEvent *event)
{
    // sendEvent() returns only after delivery, so the flag covers the event's whole way, and the
    // caller's event on the stack outlives it.
    m_forwarding = true;
    QCoreApplication::sendEvent(viewport(), event);
    m_forwarding = false;
}

void Creation_TextEdit::recordClosingKey(const QKeyEvent *key)
{
    for (const ClosingKey &entry : kClosingKeys) {
        if (key->key() == entry.key && exactly(key, entry.modifiers))
            m_closing = QString::fromLatin1(entry.mark);
    }
}

bool Creation_TextEdit::ctrlShortcut(const QKeyEvent *key)
{
    // Without focus or with a further modifier the key is left to the default handling.
    if (!exactly(key, Qt::ControlModifier) || !m_focused)
        return false;
    CUiManager *windows = CUiManager::instance();
    switch (key->key()) {
    case Qt::Key_C:
        windows->copyPlainText();
        return true;
    case Qt::Key_V:
        windows->pastePlainText();
        return true;
    case Qt::Key_Up:
        windows->moveEditorCursor(0);
        return true;
    case Qt::Key_Down:
        windows->moveEditorCursor(1);
        return true;
    default:
        return false;
    }
}

bool Creation_TextEdit::enterKey(const QKeyEvent *key)
{
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Sent for each Enter, including one that is left to QTextEdit because neither setting is on.
    emit sig_returnKey();
    const bool spaces = isFlagSet(conf().isSpaces);
    const bool indent = isFlagSet(conf().isIndent);
    if (!spaces && !indent)
        return false;
    // Both settings on give two line breaks and the indent, spacing alone two breaks, indenting
    // alone one break and the indent. Modifiers are not looked at, so Shift+Enter is treated
    // alike.
    QString text = spaces ? QStringLiteral("\n\n") : QStringLiteral("\n");
    if (indent)
        text += kIndent;
    textCursor().insertText(text);
    return true;
}

// Only printable text follows the indent: a Ctrl combination would
// otherwise put its control character into an empty chapter.
bool Creation_TextEdit::firstCharacter(const QString &text)
{
    if (!isFlagSet(conf().isIndent) || !document()->isEmpty())
        return false;
    for (const QChar c : text) {
        if (!c.isPrint())
            return false;
    }
    QTextCursor cursor = textCursor();
    // Indent and character go in as one insertion, so a single undo removes both. The event is
    // then consumed, or the character would be typed twice.
    cursor.insertText(kIndent + text);
    setTextCursor(cursor);
    return true;
}

void Creation_TextEdit::recordCommit(const QString &commit)
{
    // Built anew at each call, so the translated marks follow the language in use. The commit must
    // equal an entry as a whole: a mark committed together with other text gets no partner.
    const struct
    {
        QString commit;
        QString closing;
        QString opening;
    } table[] = {
        {tr("<"), tr(">"), {}},
        {tr("("), tr(")"), {}},
        {tr("["), tr("]"), {}},
        {QStringLiteral("{"), QStringLiteral("}"), {}},
        {tr("doubleLeft"), tr("doubleRight"), {}},
        {tr("doubleRight"), {}, tr("doubleLeft")},
        {tr("singleLeft"), tr("singleRight"), {}},
        {tr("singleRight"), {}, tr("singleLeft")},
    };
    for (const auto &row : table) {
        if (commit != row.commit)
            continue;
        // An opening mark asks for its partner behind it, a right quote for its partner in front;
        // an empty column leaves a pending mark untouched.
        if (!row.closing.isEmpty())
            m_closing = row.closing;
        if (!row.opening.isEmpty())
            m_opening = row.opening;
    }
}

void Creation_TextEdit::autoPunctuation()
{
    if (m_closing.isEmpty())
        return;
    // After a "(" the cursor stands at 1; inserting ")" moves it to 2 and the step back returns it
    // to 1, between the two.
    textCursor().insertText(m_closing);
    m_closing.clear();
    stepBack(this);
}

void Creation_TextEdit::autoFrontPunctuation()
{
    if (m_opening.isEmpty())
        return;
    // Here the right quote is already typed and the cursor stands behind it. The step back puts it
    // in front, and inserting the left quote leaves it between the pair.
    stepBack(this);
    textCursor().insertText(m_opening);
    m_opening.clear();
}

// Shift+Insert and drops keep their own path but carry plain text only: a
// picture in pasted HTML would otherwise reach the saved text as U+FFFC.
void Creation_TextEdit::insertFromMimeData(const QMimeData *source)
{
    // Data that offers no text, such as a bare picture, inserts nothing.
    if (source && source->hasText())
        textCursor().insertText(source->text());
}

QAction *Creation_TextEdit::addCommand(const QString &label, int id)
{
    return m_menu->addAction(label, this, [this, id] { emitCommand(id); });
}

void Creation_TextEdit::emitCommand(int id)
{
    // One item serves all commands and is passed by address. Only the id is set here; its text and
    // shortcut may still be those of the last font choice.
    m_item.id = id;
    emit CUiManager::instance()->sig_Creation_Btn_Press(&m_item);
}

void Creation_TextEdit::buildMenu()
{
    const Qt::WindowFlags popup = Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
    m_menu = new QMenu(this);
    m_sizeMenu = new QMenu(m_menu);
    m_familyMenu = new QMenu(m_menu);
    for (QMenu *menu : {m_menu, m_sizeMenu, m_familyMenu}) {
        menu->setWindowFlags(popup);
        menu->setAttribute(Qt::WA_TranslucentBackground);
    }
    m_menu->setMinimumWidth(120);
    for (int size = 10; size <= 26; size += 2) {
        QAction *entry = m_sizeMenu->addAction(tr("%1px").arg(size));
        // refreshMenu() compares this number with the setting, so the check mark does not depend
        // on the translated label.
        entry->setData(size);
        connect(entry, &QAction::triggered, this, [this, entry, size] {
            m_sizeEntry->setText(entry->text());
            m_item.id = Item_FontSize;
            m_item.text = entry->text();
            m_item.shortcut = QString::number(size);
            emit CUiManager::instance()->sig_Creation_Btn_Press(&m_item);
            // Runs after the signal, so the entries end up showing what the settings then hold,
            // whatever text was set above.
            refreshMenu();
        });
    }
    for (const QString &family : fontFamilies()) {
        QAction *entry = m_familyMenu->addAction(family);
        connect(entry, &QAction::triggered, this, [this, family] {
            m_familyEntry->setText(family);
            m_item.id = Item_FontFamily;
            m_item.text = family;
            emit CUiManager::instance()->sig_Creation_Btn_Press(&m_item);
            refreshMenu();
        });
    }
    m_sizeEntry = m_menu->addMenu(m_sizeMenu);
    m_familyEntry = m_menu->addMenu(m_familyMenu);
    m_menu->addAction(tr("Font Color"), this, &Creation_TextEdit::sig_fontColor);
    m_menu->addSeparator();
    m_boldEntry = addCommand(tr("Bold"), Item_Bold);
    m_italicEntry = addCommand(tr("Italics"), Item_Italic);
    m_underlineEntry = addCommand(tr("Underline"), Item_Underline);
    // Connected after the command itself, and Qt calls slots in the order of connection: the check
    // marks are redrawn once the command has been sent.
    for (QAction *entry : {m_boldEntry, m_italicEntry, m_underlineEntry})
        connect(entry, &QAction::triggered, this, &Creation_TextEdit::refreshMenu);
    m_menu->addSeparator();
    addCommand(tr("Split"), Item_CuttingLine);
    m_cutEntry = addCommand(tr("Cut"), Item_Cut);
    m_copyEntry = addCommand(tr("Copy"), Item_Copy);
    m_pasteEntry = addCommand(tr("Paste"), Item_Paste);
    addCommand(tr("SelectAll"), Item_SelectAll);
    m_undoEntry = addCommand(tr("Undo"), Item_Undo);
    m_redoEntry = addCommand(tr("Redo"), Item_Redo);
    // An empty history sends no signal of its own, so both start disabled and follow the
    // document's signals from then on.
    m_undoEntry->setEnabled(false);
    m_redoEntry->setEnabled(false);
    m_centerEntry = addCommand(tr("Center"), Item_Center);
    refreshMenu();
}

// Needs every entry to exist, hence its place at the very end of buildMenu().
void Creation_TextEdit::refreshMenu()
{
    const T_CreationConf &settings = conf();
    const QIcon check(kCheckIcon);
    for (QAction *entry : m_sizeMenu->actions())
        entry->setIcon(entry->data().toInt() == settings.fontSize ? check : QIcon());
    for (QAction *entry : m_familyMenu->actions())
        entry->setIcon(entry->text() == settings.fontFamily ? check : QIcon());
    m_centerEntry->setEnabled(!isFlagSet(settings.isFocusing));
    // The label names the state the command leads to, not the present one.
    m_centerEntry->setText(isFlagSet(settings.isCenter) ? tr("Bespread") : tr("Center"));
    m_sizeEntry->setText(tr("%1px").arg(settings.fontSize));
    m_familyEntry->setText(settings.fontFamily);
    m_boldEntry->setIcon(isFlagSet(settings.isBlod) ? check : QIcon());
    m_italicEntry->setIcon(isFlagSet(settings.isItalics) ? check : QIcon());
    m_underlineEntry->setIcon(isFlagSet(settings.isUnderLine) ? check : QIcon());
}

void Creation_TextEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit sig_mousePress();
    QTextEdit::mousePressEvent(event);
}

void Creation_TextEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        // The settings may have changed elsewhere since the menu was last open. Undo and redo are
        // not touched here, as the document's signals keep them current.
        refreshMenu();
        const bool selected = textCursor().hasSelection();
        m_cutEntry->setEnabled(selected);
        m_copyEntry->setEnabled(selected);
        m_pasteEntry->setEnabled(canPaste());
        m_menu->exec(event->globalPos());
    } else if (event->button() == Qt::LeftButton) {
        emit sig_mouseRelease();
    }
    QTextEdit::mouseReleaseEvent(event);
}

void Creation_TextEdit::wheelEvent(QWheelEvent *event)
{
    // Sent before the text scrolls, so a directly connected listener still finds the old position.
    emit sig_wheel();
    QTextEdit::wheelEvent(event);
}

QList<double> Creation_TextEdit::ruledLineRows() const
{
    const T_CreationConf &settings = conf();
    QFont font = QApplication::font();
    font.setFamily(settings.fontFamily);
    font.setPointSize(settings.fontSize);
    const QFontMetricsF metrics(font);
    // With a font height of 20, a line spacing setting of 0.5 and a metric spacing of 22, a row
    // takes 10 + 22 = 32 and half the extra is 5. A page of 1000 then gets 31 rows, the first at
    // 32 - 5 = 27 before the shown top and the scrolling are counted in.
    const double step = metrics.height() * settings.lineSpacing + metrics.lineSpacing();
    const double half = metrics.height() * settings.lineSpacing * 0.5;
    const double height = qMax(viewport()->height(), pageHeight());
    QList<double> rows;
    // A step of zero or less would make the division below meaningless.
    if (step <= 0)
        return rows;
    const int count = int(std::floor(std::floor(height) / step)) + 1;
    // The bar's minimum is not 0, since the hidden top is cut from its range; the distance from it
    // tells how far the page has moved.
    const int scrolled = verticalScrollBar()->value() - verticalScrollBar()->minimum();
    for (int i = 1; i < count; ++i)
        rows << i * step - scrolled - half + m_shownTop;
    return rows;
}

void Creation_TextEdit::paintEvent(QPaintEvent *event)
{
    // The text is painted first and the lines go over it. Rows beyond the viewport are clipped by
    // the painter.
    QTextEdit::paintEvent(event);
    if (!isFlagSet(conf().isGridding))
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = CQssManager::instance()->currentStyle() & STYLE_DARK;
    painter.setPen(QPen(QColor(dark ? "#999999" : "#333333"), 1, Qt::DashLine));
    // The viewport is the text column: the page's sides lie outside it.
    const double right = viewport()->width();
    for (double y : ruledLineRows())
        painter.drawLine(QPointF(0, y), QPointF(right, y));
}

void Creation_TextEdit::on_GlobalKeyPressed(int keyCode)
{
    // Any key of the program ends the idle time, even with the focus elsewhere; the writing
    // counters below need the focus and a key that is not excluded.
    CUiManager::instance()->setIdleSeconds(0);
    if (!m_focused || TypingSounds::isExcluded(keyCode))
        return;
    CPublicManager *store = CPublicManager::instance();
    T_WritingCounters &counters = store->writingCounters;
    counters.started = true;
    counters.active = true;
    counters.lastChangeTime = int(serverNow());
    // The setting silences the sound only: the counters are already updated by now.
    if (store->userConf.system.isSound == 0)
        return;
    TypingSounds::play(TypingSounds::kindOf(keyCode));
}
