#ifndef WIDGET_BOOKLISTPREVIEW_H
#define WIDGET_BOOKLISTPREVIEW_H

#include <QWidget>

class CBookListDelegate;
class CBookListModel;
class QListView;
class QScrollBar;
struct T_Book;

// The narrow list of the author's books that slides in beside the editor:
// covers and names in one column, the open book marked, a left click opens
// another book. It draws its own thin scroll bar over the list's right edge.
class Widget_BookListPreview : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool preview READ preview WRITE setPreview NOTIFY previewChanged)
public:
    // The list shows the shelf as it is this long after each show.
    static constexpr int kRefreshDelayMs = 500;

    explicit Widget_BookListPreview(QWidget *parent = nullptr);
    ~Widget_BookListPreview() override;

    bool preview() const { return m_preview; }
    // Emits previewChanged on every call, also with an unchanged value.
    void setPreview(bool preview);

    QListView *listView() const { return m_list; }
    QScrollBar *overlayScrollBar() const { return m_overlay; }
    CBookListModel *model() const { return m_model; }
    CBookListDelegate *delegate() const { return m_delegate; }

signals:
    void previewChanged(bool preview);
    // A book of the shelf was clicked; the window manager opens it for
    // writing (CUiManager::openCreation).
    void sig_openBook(T_Book *book);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void connectScrollBars();
    void openBook(int localBookId);

    bool m_preview = false;
    double m_scale = 1.0;
    QListView *m_list = nullptr;
    QScrollBar *m_overlay = nullptr;
    CBookListModel *m_model = nullptr;
    CBookListDelegate *m_delegate = nullptr;
};

#endif
