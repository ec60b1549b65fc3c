/*
 * Turns the writing window's requests into editor actions. Dispatcher messages arrive in
 * customEvent, toolbar and menu items in creation_btnPress and function keys in
 * creation_hotKeyPress; the first two keep the author's cursor, put it back afterwards, and for
 * whole-text requests also select everything and store the settings. The action itself comes from
 * a static table in runMessage or runCommand. Tools are opened through openTool, which looks up a
 * replaceable function in m_openers. registerCommands fills that map and needs the text widget to
 * exist already.
 */
#include "ui/creation/widget_creation_content.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTimer>

#include "common/clcustomevent.h"
#include "common/cmessagedispatcher.h"
#include "common/helpers.h"
#include "common/itemdata.h"
#include "common/messageid.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "ui/bookshelf/widget_themesettings.h"
#include "ui/creation/booksearch/booksearchdlg.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/random/widget_randomname.h"
#include "ui/creation/sub/widget_sensitivewords.h"
#include "ui/creation/dialog_writinglock.h"
#include "ui/creation/sub/ccolordialog.h"
#include "ui/creation/sub/dialog_writingsettings.h"
#include "ui/memo/memoitemmanager.h"
#include "volume/cbookvolumecontroller.h"

// The editor's half of the writing window's traffic: the numbered messages
// of the toolbar and the settings dialog, the command items of the panels
// and the context menu, and the function keys.

namespace {
using Editor = Widget_Creation_Content;
using Tool = Widget_Creation_Content::Tool;

const int kMinimumFontSize = 10;
const int kRestyleDelayMs = 50;
const int kLastEditorMessage = 1100;
// Panel and menu commands from this id on select the whole text first and store the settings
// afterwards: 26 runs on the author's own selection, 27 on everything.
const int kFirstWholeTextCommand = 27;

// registerCommands and unregisterMessages both walk this table, so an id added here is taken up
// and given back alike. It also needs an entry in runMessage: MsgEditorReserved has none and so
// runs no action.
const quint16 kEditorMessages[] = {
    MsgToggleBold,        MsgToggleItalic,      MsgToggleUnderline,  MsgFontSize,
    MsgLineSpacing,       MsgFontFamily,        MsgEditorReserved,   MsgOpenFontColor,
    MsgInsertCuttingLine, MsgCopy,              MsgPaste,            MsgCut,
    MsgSelectAll,         MsgUndo,              MsgRedo,             MsgToggleCentring,
    MsgOpenThemeSettings, MsgOpenWritingSettings, MsgShowCorrection, MsgOpenReader,
    MsgBottomMarginChanged,
};

// The function keys without Ctrl and the command each runs.
const QMap<int, int> kFunctionKeys = {
    {Qt::Key_F1, Item_Export},         {Qt::Key_F2, Item_Import},  {Qt::Key_F3, Item_Outline},
    {Qt::Key_F4, Item_RandomNames},    {Qt::Key_F5, Item_Typesetting}, {Qt::Key_F6, Item_Search},
    {Qt::Key_F7, Item_SensitiveWords}, {Qt::Key_F8, Item_DarkLight}, {Qt::Key_F9, Item_WritingLock},
    {Qt::Key_F10, Item_Memo},          {Qt::Key_F11, Item_BookSearch}, {Qt::Key_F12, Item_Correction},
};

const char *toolName(Tool tool)
{
    static const QMap<Tool, const char *> names = {
        {Tool::Export, "chapter export"},       {Tool::Import, "chapter import"},
        {Tool::Outline, "outline"},             {Tool::RandomNames, "random names"},
        {Tool::FindBar, "find bar"},            {Tool::SensitiveWords, "sensitive words"},
        {Tool::WritingLock, "writing lock"},    {Tool::MemoList, "memo list"},
        {Tool::BookSearch, "book search"},      {Tool::Correction, "text correction"},
        {Tool::FontColour, "font colour"},      {Tool::ThemePicker, "theme picker"},
        {Tool::WritingSettings, "writing settings"}, {Tool::ReadAloud, "read aloud"},
    };
    return names.value(tool, "tool");
}

// The editor's state messages reach the toolbar before the change returns.
void postNow(quint16 id, bool on)
{
    CMessageDispatcher::Instance()->PostRzMessage(id, on);
}
}

// Must run once, after m_textEdit was made: the connections at the end use it, and a second run
// would double them, so that a press of the bold command would toggle twice and change nothing. An
// opener set here can be replaced later through setToolOpener.
void Widget_Creation_Content::registerCommands()
{
    CMessageDispatcher *bus = CMessageDispatcher::Instance();
    for (quint16 id : kEditorMessages)
        bus->Register(id, this);
    CUiManager *windows = CUiManager::instance();
    connect(windows, &CUiManager::sig_Creation_Btn_Press, this, &Widget_Creation_Content::creation_btnPress);
    connect(windows, &CUiManager::sig_Creation_HotKey_Press, this, &Widget_Creation_Content::creation_hotKeyPress);
    // The tools the editor carries itself.
    setToolOpener(Tool::FindBar, [this](const QVariant &) {
        openSearch();
        return 0;
    });
    setToolOpener(Tool::Outline, [this](const QVariant &) {
        openOutline();
        return 0;
    });
    setToolOpener(Tool::Export, [this](const QVariant &) {
        if (m_chapter)
            CBookVolumeController::instance()->exportChapter(m_chapter);
        return 0;
    });
    setToolOpener(Tool::Import, [](const QVariant &) {
        QString text;
        CBookVolumeController::instance()->importChapter(text);
        return 0;
    });
    // The toolbar message passes on its payload, true or false, to open or close the panel; the
    // menu command and F12 pass true and can only open it.
    setToolOpener(Tool::Correction, [this](const QVariant &show) {
        showCorrectionPanel(show.toBool());
        return 0;
    });
    setToolOpener(Tool::SensitiveWords, [this](const QVariant &) {
        showToolWindow(sensitiveWordsWindow());
        return 0;
    });
    setToolOpener(Tool::RandomNames, [this](const QVariant &) {
        showToolWindow(randomNamesWindow());
        return 0;
    });
    setToolOpener(Tool::ReadAloud, [this](const QVariant &text) {
        openReader(text.toString());
        return 0;
    });
    // The dialog lives on the stack, so its result is read after exec returns and before the
    // lambda ends. The 1 tells openBookSearch to show the chapter again.
    setToolOpener(Tool::BookSearch, [this](const QVariant &) {
        BookSearchDlg dialog(this);
        dialog.setBook(getBook(), getChapter());
        dialog.exec();
        return dialog.openChapterChanged ? 1 : 0;
    });
    setToolOpener(Tool::WritingLock, [this](const QVariant &) {
        Dialog_WritingLock dialog(this);
        return dialog.exec() == QDialog::Accepted ? 1 : 0;
    });
    setToolOpener(Tool::MemoList, [](const QVariant &) {
        MemoItemManager::instance()->showMemoList(CUiManager::instance()->currentWindow(), nullptr);
        return 0;
    });
    // The current colour comes in as the QVariant's QColor. The changeColor connection lets the
    // editor recolour while the dialog is still open; it ends with the dialog.
    setToolOpener(Tool::FontColour, [this](const QVariant &colour) {
        CColorDialog dialog(this);
        dialog.setColor(colour.value<QColor>());
        connect(&dialog, &CColorDialog::changeColor, this, &Widget_Creation_Content::refreshTextColour);
        return dialog.exec() == QDialog::Accepted ? 1 : 0;
    });
    // Answers a bit mask rather than 0 or 1; openWritingSettings tests it with &.
    setToolOpener(Tool::WritingSettings, [this](const QVariant &) {
        Dialog_WritingSettings dialog(this);
        dialog.exec();
        return dialog.changedFlags();
    });
    setToolOpener(Tool::ThemePicker, [](const QVariant &) {
        Widget_ThemeSettings::run();
        return 0;
    });
    connect(m_textEdit, &Creation_TextEdit::sig_fontColor, this, [this] { openTool(Tool::FontColour, textColor()); });
    // Also fires while a whole-text command selects everything and again when the cursor is put
    // back, so the toolbar ends on the author's real selection.
    connect(m_textEdit, &QTextEdit::selectionChanged, this,
            [this] { postNow(MsgCopyCutEnabled, m_textEdit->textCursor().hasSelection()); });
    // The clipboard outlives the editor; naming this as the receiver makes Qt drop the connection
    // when the editor is destroyed.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { postNow(MsgPasteEnabled, m_textEdit->canPaste()); });
    connect(m_textEdit, &QTextEdit::undoAvailable, this, [](bool on) { postNow(MsgUndoAvailable, on); });
    connect(m_textEdit, &QTextEdit::redoAvailable, this, [](bool on) { postNow(MsgRedoAvailable, on); });
}

void Widget_Creation_Content::unregisterMessages()
{
    CMessageDispatcher *bus = CMessageDispatcher::Instance();
    for (quint16 id : kEditorMessages)
        bus->UnRegister(id, this);
}

// The tool windows are made on first use; closing only hides them, so
// their place and state are kept.
QWidget *Widget_Creation_Content::sensitiveWordsWindow()
{
    if (!m_sensitiveWords)
        m_sensitiveWords = centredToolWindow(new Widget_SensitiveWords(this));
    return m_sensitiveWords;
}

QWidget *Widget_Creation_Content::randomNamesWindow()
{
    if (!m_randomNames)
        m_randomNames = centredToolWindow(new Widget_RandomName(this));
    return m_randomNames;
}

// A dialog-flagged child is a window of its own: placed on the screen.
QWidget *Widget_Creation_Content::centredToolWindow(QWidget *window)
{
    // Runs once per window, at creation, so a window the author moved is not pulled back. An
    // editor centred on (900, 500) and a window of 400 by 300, whose rect centre is (199, 149),
    // give a top left corner of (701, 351).
    window->move(mapToGlobal(rect().center()) - window->rect().center());
    return window;
}

void Widget_Creation_Content::showToolWindow(QWidget *window)
{
    // show does nothing for a window already open, perhaps behind another; raise and
    // activateWindow bring that one forward.
    window->show();
    window->raise();
    window->activateWindow();
}

void Widget_Creation_Content::setToolOpener(Tool tool, const ToolOpener &opener)
{
    m_openers.insert(tool, opener);
}

// A tool whose window is not part of this build is asked for in the log only.
int Widget_Creation_Content::openTool(Tool tool, const QVariant &argument)
{
    // A tool that was not registered gives an empty function here. The copy keeps the running
    // opener alive even if it sets another opener for its own tool.
    const ToolOpener opener = m_openers.value(tool);
    if (!opener) {
        qInfo() << "open" << toolName(tool) << argument;
        // Callers that look at the answer read 0 as nothing accepted, replaced or changed, so a
        // missing tool has no after-effects there.
        return 0;
    }
    return opener(argument);
}

void Widget_Creation_Content::announceFontColour()
{
    CMessageDispatcher::Instance()->PostRzMessageAsync(MsgFontColorChanged, settings().fontColor);
}

void Widget_Creation_Content::refreshTextColour()
{
    applyStyleSheet();
    onCurrentLine();
}

void Widget_Creation_Content::storeCreationConf()
{
    CJobManager::instance()->setCreationConf(&settings(), CPublicManager::instance()->authorInfo.uid);
}

// Keeps the author's cursor around one dispatcher message. Foreign events and ids above
// kLastEditorMessage go to the base class before the cursor or selection is touched.
void Widget_Creation_Content::customEvent(QEvent *event)
{
    if (event->type() != CLCustomEvent::kType) {
        QWidget::customEvent(event);
        return;
    }
    const auto *message = static_cast<CLCustomEvent *>(event);
    const quint16 id = message->messageId();
    if (id > kLastEditorMessage) {
        QWidget::customEvent(event);
        return;
    }
    // Taken before selectAll, which would overwrite it. A QTextCursor follows edits to its
    // document, so after a cut or paste it still fits the text.
    const QTextCursor kept = m_textEdit->textCursor();
    // Ids below 1008 work on the whole text: 1007 selects everything and stores the settings
    // afterwards, 1008 does neither.
    const bool wholeText = id < 1008;
    if (wholeText)
        m_textEdit->selectAll();
    runMessage(id, message->payload());
    if (wholeText)
        storeCreationConf();
    // Restoring the cursor here would undo the very selection asked for.
    if (id == MsgSelectAll)
        return;
    m_textEdit->setTextCursor(kept);
    m_textEdit->setFocus(Qt::OtherFocusReason);
}

// The table is built once for the process, so its lambdas capture nothing and get the editor as an
// argument; a captured this would tie the table to the first editor.
void Widget_Creation_Content::runMessage(quint16 id, const QVariant &payload)
{
    using Action = void (*)(Editor &, const QVariant &);
    static const QMap<quint16, Action> actions = {
        {MsgToggleBold, [](Editor &e, const QVariant &) { e.toggleFormat(e.settings().isBlod); }},
        {MsgToggleItalic, [](Editor &e, const QVariant &) { e.toggleFormat(e.settings().isItalics); }},
        {MsgToggleUnderline, [](Editor &e, const QVariant &) { e.toggleFormat(e.settings().isUnderLine); }},
        {MsgFontSize, [](Editor &e, const QVariant &p) { e.setFontSize(p.toString().toInt()); }},
        {MsgLineSpacing, [](Editor &e, const QVariant &p) { e.applyLineSpacing(p.toFloat()); }},
        {MsgFontFamily, [](Editor &e, const QVariant &p) { e.setFontFamily(p.toString()); }},
        {MsgOpenFontColor, [](Editor &e, const QVariant &) { e.openTool(Tool::FontColour, e.textColor()); }},
        {MsgInsertCuttingLine, [](Editor &e, const QVariant &) { e.insertCuttingLine(); }},
        {MsgCopy, [](Editor &e, const QVariant &) { e.copyPlain(); }},
        {MsgPaste, [](Editor &e, const QVariant &) { e.pastePlain(); }},
        {MsgCut, [](Editor &e, const QVariant &) { e.cutPlain(); }},
        {MsgSelectAll, [](Editor &e, const QVariant &) { e.m_textEdit->selectAll(); }},
        {MsgUndo, [](Editor &e, const QVariant &) { e.m_textEdit->undo(); }},
        {MsgRedo, [](Editor &e, const QVariant &) { e.m_textEdit->redo(); }},
        {MsgToggleCentring, [](Editor &e, const QVariant &) { e.setTextCenter(); }},
        {MsgOpenThemeSettings,
         [](Editor &e, const QVariant &) {
             // The opener set in registerCommands ignores the style; it shows in the log when no
             // opener is set. The colours are refreshed whether or not a theme was picked, since
             // the answer is not looked at.
             e.openTool(Tool::ThemePicker, CPublicManager::instance()->authorInfo.style);
             e.refreshTextColour();
         }},
        {MsgOpenWritingSettings, [](Editor &e, const QVariant &) { e.openWritingSettings(); }},
        {MsgShowCorrection, [](Editor &e, const QVariant &p) { e.openTool(Tool::Correction, p.toBool()); }},
        {MsgOpenReader, [](Editor &e, const QVariant &) { e.openTool(Tool::ReadAloud, e.m_textEdit->toPlainText()); }},
        {MsgBottomMarginChanged, [](Editor &e, const QVariant &) { e.relayoutAndRestyle(); }},
    };
    const Action action = actions.value(id);
    if (action)
        action(*this, payload);
}

void Widget_Creation_Content::creation_btnPress(T_ItemData *item)
{
    if (!item)
        return;
    const int id = item->id;
    QTextCursor kept = m_textEdit->textCursor();
    const bool wholeText = id >= kFirstWholeTextCommand;
    if (wholeText)
        m_textEdit->selectAll();
    runCommand(id, item);
    if (wholeText)
        storeCreationConf();
    if (id == Item_SelectAll)
        return;
    // The find bar takes the search text from its own field, not from the
    // selection the command was started on.
    if (id == Item_Search)
        kept.setPosition(kept.position());
    m_textEdit->setTextCursor(kept);
    m_textEdit->setFocus(Qt::OtherFocusReason);
}

// Runs the command directly, not through creation_btnPress: the text is not selected, the settings
// are not stored and the cursor is not put back. With Ctrl held only F does something, so Ctrl+F5
// does not typeset.
void Widget_Creation_Content::creation_hotKeyPress(QKeyEvent *event)
{
    if (!event)
        return;
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->key() == Qt::Key_F)
            openTool(Tool::FindBar);
        return;
    }
    // A key outside the table yields 0, which stands for no command; an item id of 0 could
    // therefore not be bound to a key.
    const int id = kFunctionKeys.value(event->key());
    if (id != 0)
        runCommand(id, nullptr);
}

// item is null when a function key was pressed; the commands that need its value are then left
// out, and an id without a table entry does nothing.
void Widget_Creation_Content::runCommand(int id, const T_ItemData *item)
{
    using Action = void (*)(Editor &);
    static const QMap<int, Action> actions = {
        {Item_Export, [](Editor &e) { e.openTool(Tool::Export); }},
        {Item_Import, [](Editor &e) { e.openTool(Tool::Import, QString()); }},
        {Item_Outline, [](Editor &e) { e.openTool(Tool::Outline); }},
        {Item_RandomNames, [](Editor &e) { e.openTool(Tool::RandomNames); }},
        {Item_Typesetting, [](Editor &e) { e.typeset(); }},
        {Item_Search, [](Editor &e) { e.openTool(Tool::FindBar); }},
        {Item_SensitiveWords, [](Editor &e) { e.openSensitiveWords(); }},
        {Item_DarkLight, [](Editor &e) { e.switchDarkLight(); }},
        {Item_WritingLock, [](Editor &e) { e.openWritingLock(); }},
        {Item_Memo, [](Editor &e) { e.openTool(Tool::MemoList); }},
        {Item_BookSearch, [](Editor &e) { e.openBookSearch(); }},
        {Item_Correction, [](Editor &e) { e.openTool(Tool::Correction, true); }},
        {Item_CuttingLine, [](Editor &e) { e.insertCuttingLine(); }},
        {Item_Cut, [](Editor &e) { e.cutPlain(); }},
        {Item_Copy, [](Editor &e) { e.copyPlain(); }},
        {Item_Paste, [](Editor &e) { e.pastePlain(); }},
        {Item_Center, [](Editor &e) { e.setTextCenter(); }},
        {Item_Undo, [](Editor &e) { e.m_textEdit->undo(); }},
        {Item_Redo, [](Editor &e) { e.m_textEdit->redo(); }},
        {Item_SelectAll, [](Editor &e) { e.m_textEdit->selectAll(); }},
        {Item_Bold, [](Editor &e) { e.toggleFormat(e.settings().isBlod); }},
        {Item_Italic, [](Editor &e) { e.toggleFormat(e.settings().isItalics); }},
        {Item_Underline, [](Editor &e) { e.toggleFormat(e.settings().isUnderLine); }},
        {Item_NoFocus, [](Editor &e) { e.setFocusMode(false, isFlagSet(e.settings().isFocusLine)); }},
        {Item_LineFocus, [](Editor &e) { e.setFocusMode(true, true); }},
        {Item_ParagraphFocus, [](Editor &e) { e.setFocusMode(true, false); }},
    };
    if (item && runFormatCommand(id, item))
        return;
    const Action action = actions.value(id);
    if (action)
        action(*this);
}

// The two commands that carry a value in the item.
bool Widget_Creation_Content::runFormatCommand(int id, const T_ItemData *item)
{
    // The size travels as text in the item's shortcut field: "14" gives 14, and text that is no
    // number gives 0, which setFontSize lifts to the minimum.
    if (id == Item_FontSize) {
        setFontSize(item->shortcut.toInt());
        return true;
    }
    if (id == Item_FontFamily) {
        setFontFamily(item->text);
        return true;
    }
    return false;
}

void Widget_Creation_Content::toggleFormat(int &flag)
{
    toggleFlag(flag);
    applyWritingSettings();
}

void Widget_Creation_Content::setFontSize(int size)
{
    // There is a floor but no ceiling: 8 becomes 10, while 10 and 72 stay.
    settings().fontSize = size <= kMinimumFontSize ? kMinimumFontSize : size;
    applyWritingSettings();
}

void Widget_Creation_Content::setFontFamily(const QString &family)
{
    settings().fontFamily = family;
    applyWritingSettings();
}

// Changes the focus flags and lays the page out only when something differs. From line focus, a
// call with (true, false) passes both tests and sets isFocusLine to 0; a repeated (true, true)
// stops at the second.
void Widget_Creation_Content::setFocusMode(bool focusing, bool line)
{
    T_CreationConf &conf = settings();
    const bool wasFocusing = isFlagSet(conf.isFocusing);
    if (!focusing && !wasFocusing)
        return;
    if (focusing && wasFocusing && isFlagSet(conf.isFocusLine) == line)
        return;
    conf.isFocusing = focusing ? 1 : 0;
    // Leaving focus mode does not touch the kind, so the line or paragraph choice stays in the
    // settings.
    if (focusing)
        conf.isFocusLine = line ? 1 : 0;
    relayoutAndRestyle();
}

void Widget_Creation_Content::relayoutAndRestyle()
{
    layoutPage();
    applyStyleSheet();
    // The cursor's line is marked and centred later, once the layout and style changes have had
    // the event loop to take effect. The focus flag is read when the timer fires, so switching it
    // off within the delay is respected.
    QTimer::singleShot(kRestyleDelayMs, this, [this] {
        onCurrentLine();
        if (isFlagSet(settings().isFocusing))
            centreCursorLine();
    });
}

void Widget_Creation_Content::switchDarkLight()
{
    const int current = CQssManager::instance()->currentStyle();
    const int stored = CPublicManager::instance()->authorInfo.style;
    // Whether dark is on is asked of the style in use, but the change is made to the stored style.
    // Only the STYLE_DARK bit is altered, so the other bits of the chosen theme are carried over.
    CUiManager::instance()->changeSkin(current & STYLE_DARK ? stored ^ STYLE_DARK : stored | STYLE_DARK);
    applyWritingSettings();
}

void Widget_Creation_Content::openWritingLock()
{
    CUiManager *windows = CUiManager::instance();
    // A running lock is answered with a tip and no dialog. Otherwise only an accepted dialog,
    // answer 1, starts the lock.
    if (windows->isLocked()) {
        windows->showSuccessTips(tr("Currently locked"), 1000);
        return;
    }
    if (openTool(Tool::WritingLock) == 1)
        windows->setWritingLockMode(true, true);
}

// The dialog replaces text in the stored chapter: whatever was typed since
// the last save is stored first, or showing the chapter again would drop it.
void Widget_Creation_Content::openBookSearch()
{
    saveChapter(true);
    // The book and chapter are tested after the dialog closes, because its event loop may have let
    // go of either. false says that the text was not replaced from the service.
    if (openTool(Tool::BookSearch) == 1 && m_book && m_chapter)
        showChapter(m_book, m_chapter, false);
}

void Widget_Creation_Content::openSensitiveWords()
{
    if (!m_book)
        return;
    clearHighlight();
    openTool(Tool::SensitiveWords);
}

void Widget_Creation_Content::openWritingSettings()
{
    const int changes = openTool(Tool::WritingSettings);
    qDebug() << "writing settings changed" << changes;
    // Line spacing is set again only when the gridding bit is among the changes; an answer of 0 or
    // other bits alone does nothing here.
    if (changes & Dialog_WritingSettings::kGriddingChanged)
        applyLineSpacing(settings().lineSpacing);
}

void Widget_Creation_Content::typeset()
{
    if (!m_book)
        return;
    QString formatted;
    CUiManager::instance()->normalizeParagraphs(m_textEdit->toPlainText(), formatted);
    // One undo step takes the whole typesetting back, its new formats too.
    // The page is not laid out again: nothing its margins depend on changed,
    // and switching undo recording off for it would drop that step.
    QTextCursor all(m_textEdit->document());
    all.beginEditBlock();
    all.select(QTextCursor::Document);
    all.insertText(formatted);
    applyFont();
    all.endEditBlock();
    // Comes after endEditBlock, because Qt reports the document as changed only when the outermost
    // block closes.
    saveChapter(true);
}
