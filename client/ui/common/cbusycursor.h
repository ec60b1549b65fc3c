#ifndef CBUSYCURSOR_H
#define CBUSYCURSOR_H

#include <QApplication>
#include <QCursor>

// The wait cursor for as long as the object lives, over a step that keeps
// the GUI thread busy for a noticeable time (a password digest, a large
// picture written out).
class CBusyCursor
{
public:
    CBusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~CBusyCursor() { QApplication::restoreOverrideCursor(); }
    CBusyCursor(const CBusyCursor &) = delete;
    CBusyCursor &operator=(const CBusyCursor &) = delete;
};

#endif
