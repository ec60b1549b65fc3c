/*
 * Fills a command record from its arguments; a separator keeps only its id, kind and panel, so its
 * texts and icons stay empty.
 */
#include "common/itemdata.h"

T_ItemData::T_ItemData(int id, int kind, int panel, const QString &icon, const QString &text, const QString &shortcut,
                       const QString &icon2, const QString &text2)
    : kind(kind)
    , id(id)
    , panel(panel)
{
    if (kind == kSeparator)
        return;
    this->text = text;
    this->text2 = text2;
    this->shortcut = shortcut;
    this->icon = icon;
    this->icon2 = icon2;
}
