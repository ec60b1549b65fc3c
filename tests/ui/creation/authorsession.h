#ifndef AUTHORSESSION_H
#define AUTHORSESSION_H

#include <QApplication>
#include <QString>

#include "dbtestutil.h"
#include "ui/creation/widget_creation.h"

// What the author scenarios of the writing window share: the window the
// window manager made, a chapter's stored text and a long paste.
namespace authorsession {

inline Widget_Creation *writingWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<Widget_Creation *>(widget))
            return found;
    }
    return nullptr;
}

inline QString storedText(int localChapterId)
{
    return dbtest::scalar(QStringLiteral("select content from tb_chapter where localId = %1").arg(localChapterId))
        .toString();
}

// Ten thousand lines of ten characters.
inline QString longPaste()
{
    QString text;
    text.reserve(100000);
    for (int line = 0; line < 10000; ++line)
        text += QStringLiteral("%1\n").arg(line, 9, 10, QLatin1Char('0'));
    return text;
}

}

#endif
