#ifndef ITEMDATA_H
#define ITEMDATA_H

#include <QString>

// A command of the writing window's tools, handed to the window manager's
// command signal; receivers use it only during the emission.
struct T_ItemData
{
    // How a panel draws the item.
    static constexpr int kToolRow = 1;
    static constexpr int kFocusRow = 6;
    static constexpr int kSeparator = 101;
    // The panel the item belongs to; 0 the editor's context menu.
    static constexpr int kToolsPanel = 1;
    static constexpr int kFocusPanel = 3;

    T_ItemData() = default;
    T_ItemData(int id, int kind, int panel, const QString &icon, const QString &text, const QString &shortcut,
               const QString &icon2, const QString &text2);

    int kind = 0;
    QString text;
    QString text2;
    QString shortcut;
    QString icon;
    QString icon2;
    quint8 state = 0;
    int id = 0;
    bool closeOnPress = true;
    bool enabled = true;
    bool marked = false;
    int panel = 0;
    int selectState = 1;
};

// The command ids: the tools panel (2-14), the editor's context menu
// (17-32, 37, 38) and the focus-mode panel (34-36).
enum CreationItemId {
    Item_Export = 2,
    Item_Import = 3,
    Item_Outline = 4,
    Item_RandomNames = 5,
    Item_Typesetting = 6,
    Item_Search = 7,
    Item_SensitiveWords = 8,
    Item_DarkLight = 9,
    Item_WritingLock = 10,
    Item_Memo = 12,
    Item_BookSearch = 13,
    Item_Correction = 14,
    Item_CuttingLine = 17,
    Item_Cut = 18,
    Item_Copy = 19,
    Item_Paste = 20,
    Item_Center = 22,
    Item_Undo = 23,
    Item_Redo = 24,
    Item_SelectAll = 25,
    Item_Bold = 30,
    Item_Italic = 31,
    Item_Underline = 32,
    Item_NoFocus = 34,
    Item_LineFocus = 35,
    Item_ParagraphFocus = 36,
    Item_FontSize = 37,
    Item_FontFamily = 38,
};

#endif
