#ifndef COUTLINECONTROLLER_H
#define COUTLINECONTROLLER_H

#include <QObject>

struct T_Book;
struct T_Outline;

// The controller behind the outline page. The book job manager hands it the
// outline entries it creates or that the service deleted, so that the page
// shows the change when it shows the book and the book's list holds it
// otherwise.
class COutlineController : public QObject
{
    Q_OBJECT
public:
    static COutlineController *instance();

    // Takes ownership of the entry.
    void addOutline(T_Book *book, T_Outline *entry, bool fromReplay);
    // The book's entry with the entry's local id leaves the book and is freed.
    void removeOutline(T_Book *book, T_Outline *entry, bool fromReplay);
    // A page showing that book switches to another shelf book.
    void onBookRemoved(int localBookId);
    // A page showing the entry redraws it.
    void refreshOutline(T_Outline *entry);
    // Detaches the outline page and lets go of its book: the author signs out.
    void reset();

private:
    COutlineController() = default;
};

#endif
