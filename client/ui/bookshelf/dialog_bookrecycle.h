#ifndef DIALOG_BOOKRECYCLE_H
#define DIALOG_BOOKRECYCLE_H

#include <QDialog>

class CBaseTitleBar;
class CBookRecycleDelegate;
class CBookRecycleModel;
class CPublicManager;
class QListView;
class QStackedWidget;

// The book recycle bin: the books the author deleted from the shelf, each
// restored to the shelf or deleted for good after a confirmation. Its title
// bar's close accepts; the caller ignores the result.
class Dialog_BookRecycle : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_BookRecycle(QWidget *parent = nullptr);
    ~Dialog_BookRecycle() override;

    CBookRecycleModel *model() const { return m_model; }
    CBookRecycleDelegate *delegate() const { return m_delegate; }

private:
    void buildForm();
    QWidget *buildEmptyPage();
    QWidget *buildListPage();
    void deleteBook(int index, int localBook, const QString &bookName);
    void restoreBook(int index, int localBook, const QString &bookName);
    bool confirmed(const QString &text);
    void choosePage();

    CPublicManager *m_store = nullptr;
    CBookRecycleModel *m_model = nullptr;
    CBookRecycleDelegate *m_delegate = nullptr;
    QWidget *m_background = nullptr;
    CBaseTitleBar *m_titleBar = nullptr;
    QStackedWidget *m_stack = nullptr;
    QListView *m_list = nullptr;
};

#endif
