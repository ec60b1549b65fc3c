/*
 * Builds the formatting row of the writing window's top bar, shows the stored writing settings in
 * it and turns its use into messages. buildToolbar must run first, since setToolbarState and
 * connectToolbar look the buttons up by object name; connectToolbar comes last. Clicks, list
 * choices and Ctrl hot keys leave through post(), while customEvent takes in the registered
 * messages and updates the row. The tables at the top pair object names with message ids, so a new
 * plain button needs an entry there as well as in buildToolbar. Both popups are created on first
 * use and placed anew at each showing.
 */
#include "ui/creation/widget_creation_top.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStyledItemDelegate>
#include <QTimer>

#include "common/clcustomevent.h"
#include "common/cmessagedispatcher.h"
#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "common/messageid.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "ui/common/fontcolorbutton.h"
#include "ui/creation/widget_creation_plane1.h"
#include "ui/creation/widget_creation_plane3.h"

// The formatting toolbar never touches the editor: it posts numbered
// messages that the editor area carries out, and mirrors the editor's state
// from the messages the editor posts back.

namespace {
const QSize kFontFamilySize(100, 26);
const QSize kFontSizeSize(80, 26);
const QSize kLineSpacingSize(100, 26);
const int kToolButtonSize = 22;
const QString kDefaultFontColor = QStringLiteral("#424242");

// The stored size is matched against these texts: 16 finds "16", while 15 finds nothing and leaves
// the first entry, "10", selected.
const char *const kFontSizes[] = {"10", "12", "14", "16", "18", "20", "22", "24", "26"};
const char *const kLineSpacings[] = {"0.1", "0.25", "0.5", "0.75", "1",   "1.25", "1.5",
                                     "1.75", "2",   "2.25", "2.5", "2.75", "3"};

// The plain buttons and the message each click posts without payload.
const QList<QPair<const char *, quint16>> kPlainButtons = {
    {"btnFontColor", MsgOpenFontColor}, {"btnCuttingLine", MsgInsertCuttingLine},
    {"btnCopy", MsgCopy},               {"btnPaste", MsgPaste},
    {"btnCut", MsgCut},                 {"btnSelectAll", MsgSelectAll},
    {"btnUndo", MsgUndo},               {"btnRedo", MsgRedo},
    {"btnSkin", MsgOpenThemeSettings},  {"btnReader", MsgOpenReader},
};

// The toggles whose click posts their new check state.
const QList<QPair<const char *, quint16>> kToggleButtons = {
    {"btnBold", MsgToggleBold},
    {"btnItalics", MsgToggleItalic},
    {"btnUnderline", MsgToggleUnderline},
    {"btnCorrection", MsgShowCorrection},
};

// The buttons each editor state message enables or disables.
const QMap<quint16, QList<const char *>> kEnabledBy = {
    {MsgCopyCutEnabled, {"btnCopy", "btnCut"}},
    {MsgPasteEnabled, {"btnPaste"}},
    {MsgUndoAvailable, {"btnUndo"}},
    {MsgRedoAvailable, {"btnRedo"}},
};

// One list serves both registering and unregistering, so the two stay matched. An id added to
// kEnabledBy belongs here as well, because customEvent relies on this registration.
const quint16 kReceivedMessages[] = {MsgCorrectionClosed, MsgCopyCutEnabled, MsgPasteEnabled,    MsgUndoAvailable,
                                     MsgRedoAvailable,    MsgFontColorChanged, MsgFontsImported};

QString shownColour(const QString &colour)
{
    return colour.isEmpty() ? kDefaultFontColor : colour;
}

// Hands out a reference to the shared settings, not a copy, so an assignment through it changes
// them for every reader of userConf.
T_CreationConf &writingSettings()
{
    return CPublicManager::instance()->userConf.creation;
}

// Without a payload the message carries an invalid QVariant, which suits ids that only name an
// action.
void post(quint16 id, const QVariant &payload = QVariant())
{
    CMessageDispatcher::Instance()->PostRzMessageAsync(id, payload);
}

QComboBox *toolList(QWidget *parent, const char *name, const QSize &size)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setFixedSize(size);
    list->setEditable(false);
    // A styled delegate lets style sheet item rules reach the popup's rows. Being a child of the
    // list, it is destroyed with it.
    list->setItemDelegate(new QStyledItemDelegate(list));
    return list;
}
}

void Widget_Creation_Top::buildToolbar()
{
    // The layout must already sit on a widget: that widget becomes the parent of the lists and
    // buttons, and toolbarButton searches it.
    QWidget *row = m_toolbarLayout->parentWidget();
    m_fontFamily = toolList(row, "comFontFamily", kFontFamilySize);
    m_fontSize = toolList(row, "comFontSize", kFontSizeSize);
    m_lineSpacing = toolList(row, "comLineWidth", kLineSpacingSize);
    for (QComboBox *list : {m_fontFamily, m_fontSize, m_lineSpacing})
        m_toolbarLayout->addWidget(list);
    struct ToolButton
    {
        const char *name;
        const char *tip;  // none: no tool tip
        bool checkable;
    };
    // The order here is the order on screen. Tips are only marked for translation in this static
    // table and pass through tr() as each button is made.
    static const ToolButton buttons[] = {
        {"btnBold", QT_TR_NOOP("Bold"), true},           {"btnItalics", QT_TR_NOOP("Italics"), true},
        {"btnUnderline", QT_TR_NOOP("Underline"), true}, {"btnFontColor", QT_TR_NOOP("FontColor"), false},
        {"btnCuttingLine", QT_TR_NOOP("CuttingLine"), false}, {"btnCopy", QT_TR_NOOP("Copy"), false},
        {"btnPaste", QT_TR_NOOP("Paste"), false},        {"btnCut", QT_TR_NOOP("Cut"), false},
        {"btnSelectAll", QT_TR_NOOP("SelectAll"), false}, {"btnUndo", QT_TR_NOOP("Undo"), false},
        {"btnRedo", QT_TR_NOOP("Redo"), false},          {"btnBespread", QT_TR_NOOP("Bespread"), true},
        {"btnFocus", QT_TR_NOOP("Focus"), true},         {"btnSkin", QT_TR_NOOP("Skin"), false},
        {"btnCorrection", nullptr, true},                {"btnReader", nullptr, false},
    };
    for (const ToolButton &button : buttons)
        m_toolbarLayout->addWidget(toolButton(button.name, button.checkable, button.tip ? tr(button.tip) : QString()));
    // The expanding spacer takes the spare width and so keeps the controls together at the start
    // of the row.
    m_toolbarLayout->addItem(new QSpacerItem(104, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

QPushButton *Widget_Creation_Top::toolButton(const char *name, bool checkable, const QString &tip)
{
    QWidget *row = m_toolbarLayout->parentWidget();
    QPushButton *button = nullptr;
    // The colour button is also kept in m_fontColor under its own type, because setColor is not
    // reachable through a plain QPushButton.
    if (qstrcmp(name, "btnFontColor") == 0)
        button = m_fontColor = new FontColorButton(row);
    else
        button = new QPushButton(row);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(kToolButtonSize, kToolButtonSize);
    button->setCursor(Qt::PointingHandCursor);
    // A click must not take the keyboard focus away from the text being written.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCheckable(checkable);
    button->setToolTip(tip);
    return button;
}

// Gives null for an unknown name. The callers use the result unchecked, so each name they pass has
// to match one in buildToolbar exactly.
QPushButton *Widget_Creation_Top::toolbarButton(const char *name) const
{
    return m_toolbarLayout->parentWidget()->findChild<QPushButton *>(QLatin1String(name));
}

// Runs before any change connection exists, so showing the author's
// settings posts nothing.
void Widget_Creation_Top::setToolbarState()
{
    const T_CreationConf &conf = writingSettings();
    m_fontFamily->addItems(fontFamilies());
    for (const char *size : kFontSizes)
        m_fontSize->addItem(QLatin1String(size));
    // The shown text has a translated suffix; the bare number goes into the item data, where
    // onLineSpacingIndex reads it back.
    for (const char *spacing : kLineSpacings)
        m_lineSpacing->addItem(QLatin1String(spacing) + tr("lineSpacing"), QLatin1String(spacing));
    // Six significant digits remove the tail of a float widened to double: 0.1 is kept as about
    // 0.100000001490116, prints as "0.1" again and so finds its entry. The suffix must be the one
    // used when filling the list.
    m_lineSpacing->setCurrentText(QString::number(conf.lineSpacing, 'g', 6) + tr("lineSpacing"));
    m_fontSize->setCurrentText(QString::number(conf.fontSize));
    m_fontFamily->setCurrentText(conf.fontFamily);
    // These start disabled and wait for the editor's state messages, which customEvent applies.
    for (const char *name : {"btnCopy", "btnCut", "btnUndo", "btnRedo"})
        toolbarButton(name)->setEnabled(false);
    m_fontColor->setColor(shownColour(conf.fontColor));
    // The button is the inverse of the setting: checked means isCenter is 0.
    toolbarButton("btnBespread")->setChecked(conf.isCenter == 0);
    toolbarButton("btnBold")->setChecked(conf.isBlod != 0);
    toolbarButton("btnItalics")->setChecked(conf.isItalics != 0);
    toolbarButton("btnUnderline")->setChecked(conf.isUnderLine != 0);
    toolbarButton("btnCorrection")->hide();
}

void Widget_Creation_Top::connectToolbar()
{
    for (const auto &plain : kPlainButtons) {
        const quint16 id = plain.second;
        connect(toolbarButton(plain.first), &QPushButton::clicked, this, [id] { post(id); });
    }
    // clicked is used rather than toggled, so a setChecked made from code, as in customEvent,
    // posts nothing back.
    for (const auto &toggle : kToggleButtons) {
        const quint16 id = toggle.second;
        connect(toolbarButton(toggle.first), &QPushButton::clicked, this, [id](bool on) { post(id, on); });
    }
    connect(toolbarButton("btnBespread"), &QPushButton::clicked, this, &Widget_Creation_Top::onBespreadClicked);
    connect(toolbarButton("btnFocus"), &QPushButton::clicked, this, &Widget_Creation_Top::onFocusClicked);
    connect(m_fontSize, &QComboBox::currentTextChanged, this, [](const QString &size) { post(MsgFontSize, size); });
    connect(m_fontFamily, &QComboBox::currentTextChanged, this, [](const QString &family) {
        qDebug() << "font family chosen:" << family;
        post(MsgFontFamily, family);
    });
    // Connected by index, not by text, because the handler needs the item data behind the chosen
    // entry.
    connect(m_lineSpacing, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Widget_Creation_Top::onLineSpacingIndex, Qt::DirectConnection);
    connect(CUiManager::instance(), &CUiManager::sig_Creation_HotKey_Press, this,
            &Widget_Creation_Top::onToolbarHotKey);
}

void Widget_Creation_Top::registerToolbarMessages()
{
    for (quint16 id : kReceivedMessages)
        CMessageDispatcher::Instance()->Register(id, this);
}

void Widget_Creation_Top::unregisterToolbarMessages()
{
    for (quint16 id : kReceivedMessages)
        CMessageDispatcher::Instance()->UnRegister(id, this);
}

// Posts the new spacing, then stores it in the shared settings and passes them to the job manager
// under the author's uid. Index 3, for example, has the data "0.75" and posts 0.75.
void Widget_Creation_Top::onLineSpacingIndex(int index)
{
    // A combo box reports -1 when nothing is selected, and there is no item data to read then.
    if (index < 0)
        return;
    const double value = double(m_lineSpacing->itemData(index).toFloat());
    post(MsgLineSpacing, value);
    writingSettings().lineSpacing = value;
    CJobManager::instance()->setCreationConf(&writingSettings(), m_store->authorInfo.uid);
}

// The editor flips "isCenter" when it handles the message, so the state
// before the flip is the one the button shows afterwards.
void Widget_Creation_Top::onBespreadClicked()
{
    // The click has already toggled the button, so this sets it from the setting instead. With
    // isCenter 0 the button was checked; it becomes unchecked here, which fits the 1 that the
    // editor's flip will leave. The setting has to be read before the message is posted.
    // setChecked emits no clicked signal, so this slot does not run again.
    toolbarButton("btnBespread")->setChecked(writingSettings().isCenter != 0);
    post(MsgToggleCentring);
}

void Widget_Creation_Top::onFocusClicked()
{
    // The panel is made once and reused, so sigClose is connected a single time. It must exist
    // before the timer fires, as showFocusPanel uses it unchecked.
    if (!m_focusPanel) {
        m_focusPanel = new Widget_Creation_Plane3;
        connect(m_focusPanel, &Widget_Creation_Plane3::sigClose, this,
                [this] { toolbarButton("btnFocus")->setChecked(false); });
    }
    // With this object as the timer's context, the call is dropped if the bar is destroyed during
    // the delay.
    QTimer::singleShot(kFocusPopupDelayMs, this, &Widget_Creation_Top::showFocusPanel);
}

// The button's position is mapped through the top bar, not its own row, so
// the title row's height is added back.
void Widget_Creation_Top::showFocusPanel()
{
    QPushButton *focus = toolbarButton("btnFocus");
    const QPoint at = mapToGlobal(focus->pos());
    const int titleHeight = findChild<QWidget *>(QStringLiteral("widgetTitle"))->height();
    // Half the width difference centres the panel under the button: a button 22 wide and a panel
    // 222 wide give an offset of -100. Vertically, a title of 40, a mapped y of 102, a button
    // height of 22 and a scale of 1.5 give 40 + 102 + 22 + 3 = 167.
    m_focusPanel->move(at.x() + (focus->width() - m_focusPanel->width()) / 2,
                       int(titleHeight + at.y() + focus->height() + 2 * m_scale));
    m_focusPanel->show();
}

// The tools popup's top edge is centred on the point below its button.
void Widget_Creation_Top::showToolsPanel(const QPoint &below)
{
    if (!m_toolsPanel)
        m_toolsPanel = new Widget_Creation_Plane1;
    // The point is already global. For x 500 and a popup 200 wide, the left edge lands at 400.
    m_toolsPanel->move(below.x() - m_toolsPanel->width() / 2, below.y());
    m_toolsPanel->show();
}

void Widget_Creation_Top::onToolbarHotKey(QKeyEvent *event)
{
    // Only Ctrl is tested, so a combination with further modifiers, such as Ctrl+Shift+F1, is
    // handled too.
    if (!event || !(event->modifiers() & Qt::ControlModifier))
        return;
    switch (event->key()) {
    case Qt::Key_F1:
        return toggleAndPost(toolbarButton("btnBold"), MsgToggleBold);
    case Qt::Key_F2:
        return toggleAndPost(toolbarButton("btnItalics"), MsgToggleItalic);
    case Qt::Key_F3:
        return toggleAndPost(toolbarButton("btnUnderline"), MsgToggleUnderline);
    case Qt::Key_F4:
        return post(MsgInsertCuttingLine);
    case Qt::Key_F6:
        return post(MsgToggleCentring);
    case Qt::Key_M: {
        // toggle() emits no clicked signal, so the window manager is told here, with the state the
        // button has just reached.
        QPushButton *fullScreen = findChild<QPushButton *>(QStringLiteral("btn_fullscreen"));
        fullScreen->toggle();
        m_windowManager->setWindowFullScreen(fullScreen->isChecked());
        return;
    }
    default:
        return;
    }
}

// Gives a hot key the same effect as a click on a toggle. The explicit post is needed because
// toggle() does not emit clicked, and it must follow the toggle to carry the new state.
void Widget_Creation_Top::toggleAndPost(QPushButton *button, quint16 messageId)
{
    button->toggle();
    post(messageId, button->isChecked());
}

// The refill neither posts a family nor leaves the list's first family
// showing: otherwise importing a font would make that family the author's.
void Widget_Creation_Top::refillFontFamilies()
{
    // Clearing and refilling both change the current entry. The blocker holds back the list's
    // signals until the function returns; the model behind it is a separate object and still
    // updates the view.
    const QSignalBlocker quiet(m_fontFamily);
    m_fontFamily->clear();
    m_fontFamily->addItems(fontFamilies());
    m_fontFamily->setCurrentText(writingSettings().fontFamily);
}

void Widget_Creation_Top::customEvent(QEvent *event)
{
    // The type check has to come before the cast, since other custom events can arrive here as
    // well.
    if (event->type() == CLCustomEvent::kType) {
        const auto *message = static_cast<CLCustomEvent *>(event);
        const quint16 id = message->messageId();
        // An id that is not in the map yields an empty list, so the loop does nothing.
        // MsgCopyCutEnabled with a true payload enables both btnCopy and btnCut.
        for (const char *name : kEnabledBy.value(id))
            toolbarButton(name)->setEnabled(message->payload().toBool());
        if (id == MsgCorrectionClosed)
            toolbarButton("btnCorrection")->setChecked(false);
        else if (id == MsgFontColorChanged)
            m_fontColor->setColor(shownColour(message->payload().toString()));
        else if (id == MsgFontsImported)
            refillFontFamilies();
    }
    QWidget::customEvent(event);
}
