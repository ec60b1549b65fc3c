#include "outline/coutlinecontroller.h"

#include "common/bookrecords.h"

COutlineController *COutlineController::instance()
{
    static COutlineController controller;
    return &controller;
}

// The page's model takes the changes of the book it shows; it comes with the
// page. Until then every book keeps its entries in its own list.
void COutlineController::addOutline(T_Book *book, T_Outline *entry, bool fromReplay)
{
    Q_UNUSED(fromReplay)
    if (!entry)
        return;
    if (!book) {
        delete entry;
        return;
    }
    book->outlines.append(entry);
}

void COutlineController::removeOutline(T_Book *book, T_Outline *entry, bool fromReplay)
{
    Q_UNUSED(fromReplay)
    if (!book || !entry)
        return;
    T_Outline *held = book->getOutline(entry->localId);
    if (!held)
        return;
    book->outlines.removeAll(held);
    delete held;
}

// These act on the page only, which is built with the outline page itself.
void COutlineController::onBookRemoved(int localBookId)
{
    Q_UNUSED(localBookId)
}

void COutlineController::refreshOutline(T_Outline *entry)
{
    Q_UNUSED(entry)
}

void COutlineController::reset()
{
}
