#ifndef CTABBUTTON_H
#define CTABBUTTON_H

#include <QPushButton>

class QLabel;
struct T_Chapter;

// One chapter tab of the writing window's top bar: a checkable button with
// the chapter's elided name, a close button shown while the pointer is over
// the tab and a thin separator at its right while it is not checked.
class CTabButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(bool line READ line WRITE setLine NOTIFY lineChanged)
public:
    explicit CTabButton(QWidget *parent = nullptr);
    ~CTabButton() override;

    // The chapter is borrowed from the in-memory store.
    void setChapter(T_Chapter *chapter);
    void setCurrentChapter(T_Chapter *chapter);
    T_Chapter *chapter() const;
    bool line() const;

signals:
    void sig_close();
    void lineChanged();

public slots:
    void setLine(bool line);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString elidedName() const;
    void updateSeparator();

    QPushButton *m_closeButton = nullptr;
    QLabel *m_separator = nullptr;
    bool m_line = true;
    T_Chapter *m_chapter = nullptr;
    double m_scale = 1.0;
};

#endif
