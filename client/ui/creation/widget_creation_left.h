#ifndef WIDGET_CREATION_LEFT_H
#define WIDGET_CREATION_LEFT_H

#include <QWidget>
#include <functional>

class CPublicManager;
class CUiManager;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QStackedWidget;
class Widget_BookListPreview;
class Widget_RecycleBin;
struct T_Book;
struct T_Chapter;

// The writing window's left panel: the book's directory, the bar with the
// book's name, and the book-list preview that slides up over the directory.
class Widget_Creation_Left : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBarHeight = 40;

    // Shows the chapter recycle bin of a book over the panel in place of
    // the panel's own bin.
    using RecycleBinOpener = std::function<void(QWidget *panel, T_Book *book)>;
    static void setRecycleBinOpener(RecycleBinOpener opener);

    explicit Widget_Creation_Left(QWidget *parent = nullptr);
    ~Widget_Creation_Left() override;

    // A null book changes nothing.
    void setBook(T_Book *book, T_Chapter *chapter);
    void closePreview();
    void closeRecycleBin();
    T_Book *currentBook() const { return m_book; }
    Widget_BookListPreview *preview() const { return m_preview; }
    QPushButton *previewButton() const { return m_previewButton; }
    QLabel *bookNameLabel() const { return m_bookName; }
    // Null until the directory first asks for it.
    Widget_RecycleBin *recycleBin() const { return m_recycleBin; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void slidePreview(bool shown);
    void togglePreview();
    void openRecycleBin();
    void showBookName();

    Widget_BookListPreview *m_preview = nullptr;
    Widget_RecycleBin *m_recycleBin = nullptr;
    QPropertyAnimation *m_previewAnimation = nullptr;
    T_Book *m_book = nullptr;
    CUiManager *m_windowManager = nullptr;
    CPublicManager *m_store = nullptr;
    QWidget *m_previewHost = nullptr;
    QWidget *m_bar = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_bookName = nullptr;
    QPushButton *m_previewButton = nullptr;
};

#endif
