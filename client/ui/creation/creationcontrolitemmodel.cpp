/*
 * Builds the rows of one panel as heap items, in the order of a constant table chosen by the panel
 * number. The base string list then gets one empty string per item, which is what gives the view
 * its row count and makes row n stand for item n. A focus panel starts with its mark on the mode
 * found in the user's configuration, and markOnly() moves it later. The destructor deletes the
 * items, so pointers taken from items() are valid only while the model lives.
 */
#include "ui/creation/creationcontrolitemmodel.h"

#include "common/helpers.h"
#include "common/itemdata.h"
#include "manager/cpublicmanager.h"

namespace {
const QString kToolIcons = QStringLiteral(":/res/skin/light/creation/plane1/");
const QString kLightCheck = QStringLiteral(":/res/skin/light/creation/plane2/select.png");
const QString kDarkCheck = QStringLiteral(":/res/skin/dark/creation/plane2/select.png");

struct ToolRow
{
    int id;
    const char *key;
    const char *shortcut;
    const char *icon;
};

// The macro only marks the keys for the translation tools; buildTools() looks them up with tr().
// Its context has to equal the class name, or tr() would not find the entries. The table's order
// is the order on screen.
const ToolRow kTools[] = {
    {Item_Export, QT_TRANSLATE_NOOP("CreationControlItemModel", "export"), "F1", "export.svg"},
    {Item_Import, QT_TRANSLATE_NOOP("CreationControlItemModel", "import"), "F2", "import.svg"},
    {Item_Outline, QT_TRANSLATE_NOOP("CreationControlItemModel", "gist"), "F3", "gist.svg"},
    {Item_RandomNames, QT_TRANSLATE_NOOP("CreationControlItemModel", "name"), "F4", "name.svg"},
    {Item_Typesetting, QT_TRANSLATE_NOOP("CreationControlItemModel", "onkey"), "F5", "order.svg"},
    {Item_Search, QT_TRANSLATE_NOOP("CreationControlItemModel", "search"), "F6", "search.svg"},
    {Item_SensitiveWords, QT_TRANSLATE_NOOP("CreationControlItemModel", "sensitive"), "F7", "sensitive.svg"},
    {Item_DarkLight, QT_TRANSLATE_NOOP("CreationControlItemModel", "dark"), "F8", "dark.svg"},
    {Item_WritingLock, QT_TRANSLATE_NOOP("CreationControlItemModel", "lock house"), "F9", "lock.svg"},
    {Item_Memo, QT_TRANSLATE_NOOP("CreationControlItemModel", "memo"), "F10", "memo.svg"},
    {Item_BookSearch, QT_TRANSLATE_NOOP("CreationControlItemModel", "bookSearch"), "F11", "booksearch.svg"},
    {Item_Correction, QT_TRANSLATE_NOOP("CreationControlItemModel", "Correction"), "F12", "correction.svg"},
};

struct FocusRow
{
    int id;
    const char *key;
};

const FocusRow kFocusModes[] = {
    {Item_NoFocus, QT_TRANSLATE_NOOP("CreationControlItemModel", "not focus")},
    {Item_LineFocus, QT_TRANSLATE_NOOP("CreationControlItemModel", "focus2")},
    {Item_ParagraphFocus, QT_TRANSLATE_NOOP("CreationControlItemModel", "focus1")},
};

int currentFocusMode()
{
    const T_CreationConf &conf = CPublicManager::instance()->userConf.creation;
    // The line setting counts only while focusing is on: with isFocusing off and isFocusLine on,
    // the result is still Item_NoFocus.
    if (!isFlagSet(conf.isFocusing))
        return Item_NoFocus;
    return isFlagSet(conf.isFocusLine) ? Item_LineFocus : Item_ParagraphFocus;
}
}

// A panel number that is neither of the two leaves the model without rows.
CreationControlItemModel::CreationControlItemModel(int panel, QObject *parent)
    : QStringListModel(parent)
    , m_panel(panel)
{
    if (panel == T_ItemData::kToolsPanel)
        buildTools();
    else if (panel == T_ItemData::kFocusPanel)
        buildFocusModes();
    // Has to follow the building, since the number of strings comes from the items: twelve tools
    // give twelve empty rows.
    setStringList(QStringList(QVector<QString>(m_items.size()).toList()));
}

CreationControlItemModel::~CreationControlItemModel()
{
    qDeleteAll(m_items);
}

void CreationControlItemModel::buildTools()
{
    for (const ToolRow &row : kTools) {
        const QString text = tr(row.key);
        // Only the theme switch has a second face, the "light" text with sun.svg, which the
        // delegate shows in the dark theme. The other rows get an empty second icon and repeat
        // their text.
        const bool twoStates = row.id == Item_DarkLight;
        m_items.append(new T_ItemData(row.id, T_ItemData::kToolRow, m_panel, kToolIcons + row.icon, text,
                                      QString::fromLatin1(row.shortcut),
                                      twoStates ? kToolIcons + QStringLiteral("sun.svg") : QString(),
                                      twoStates ? tr("light") : text));
    }
}

void CreationControlItemModel::buildFocusModes()
{
    for (const FocusRow &row : kFocusModes)
        m_items.append(new T_ItemData(row.id, T_ItemData::kFocusRow, m_panel, kLightCheck, tr(row.key), QString(),
                                      kDarkCheck, QString()));
    // Runs after the loop because it walks the finished items.
    markOnly(currentFocusMode());
}

void CreationControlItemModel::markOnly(int id)
{
    // An id that no item has clears every mark. Only the items change and no model signal is sent,
    // so a visible list shows the new mark at its next repaint.
    for (T_ItemData *item : qAsConst(m_items))
        item->marked = item->id == id;
}
