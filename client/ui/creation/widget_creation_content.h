#ifndef WIDGET_CREATION_CONTENT_H
#define WIDGET_CREATION_CONTENT_H

#include <QWidget>

class QTextEdit;
struct T_Book;
struct T_Chapter;

// The writing window's editor area: the chapter text and its tools.
class Widget_Creation_Content : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Creation_Content(QWidget *parent = nullptr);
    ~Widget_Creation_Content() override;

    // replaced: the chapter's text was just replaced from the service.
    void showChapter(T_Book *book, T_Chapter *chapter, bool replaced);
    // Saves the shown chapter when its text changed.
    void saveChapter(bool statistics);
    void onClose();
    QTextEdit *getTextEdit() const { return m_textEdit; }
    T_Chapter *getChapter() const { return m_chapter; }
    T_Book *getBook() const { return m_book; }
    void copyPlain();
    void pastePlain();
    // 0: the cursor goes to the start of the text, 1: to the end.
    void moveCursorTo(int where);
    void sensitiveAction(int mode);

private:
    QTextEdit *m_textEdit = nullptr;
    T_Book *m_book = nullptr;
    T_Chapter *m_chapter = nullptr;
};

#endif
