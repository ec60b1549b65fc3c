#ifndef CHAPTERLISTITEM_H
#define CHAPTERLISTITEM_H

#include <QMetaType>
#include <QString>

// One row of a chapter list, a copy of what the chapter held when the row
// was made; carried in a QVariant as the row's display value.
struct T_ChapterListItem
{
    int localBookId = 0;
    int localChapterId = 0;  // the rows are addressed by it
    QString text;            // the title line: [volume name, separator,] chapter name
    QString content;         // the chapter's text without its ideographic indent spaces
    QString chapterName;     // what a rename edits: the chapter's own name
    QString volumeName;      // empty when the title carries none
};

Q_DECLARE_METATYPE(T_ChapterListItem)

#endif
