#ifndef ITEMDATA_H
#define ITEMDATA_H

#include <QString>

// A command of the writing window's tools, handed to the window manager's
// command signal; receivers use it only during the emission.
struct T_ItemData
{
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

// The command ids the editor's context menu issues.
enum CreationItemId {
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
    Item_FontSize = 37,
    Item_FontFamily = 38,
};

#endif
