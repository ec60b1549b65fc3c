#ifndef QUICKITEMS_H
#define QUICKITEMS_H

// Finding the items of a Qt Quick page by their object names.

#include <QQuickItem>
#include <QString>

namespace quickitems {

// Delegates have only a visual parent, so the search walks the item tree.
inline QQuickItem *findItem(QQuickItem *from, const QString &name)
{
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

}  // namespace quickitems

#endif
