#ifndef CREATION_TEXTEDIT_H
#define CREATION_TEXTEDIT_H

#include <QTextEdit>

#include "common/itemdata.h"

class QMenu;
class Createtion_TextEdit_VScroll;
struct T_CreationConf;

// The text control of the chapter editor: paragraph rules while typing,
// paired punctuation, the plain-text Ctrl shortcuts, its own context menu
// and the ruled lines.
class Creation_TextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit Creation_TextEdit(QWidget *parent = nullptr);
    ~Creation_TextEdit() override;

    Createtion_TextEdit_VScroll *scrollBar() const { return m_vscroll; }
    QMenu *contextMenu() const { return m_menu; }
    void refreshMenu();
    // The rows at which the ruled lines are drawn, in viewport coordinates.
    QList<double> ruledLineRows() const;
    // The page around the text: the sides beside the viewport, the top and
    // bottom as the part of the document's fixed blank ends that scrolling
    // shows. None of it is an edit, so the author's undo history is kept.
    // A replaced or cleared text lacks the blank ends until this runs again.
    void setPageMargins(double side, double top, double bottom);
    QMargins sideMargins() const { return viewportMargins(); }
    // The height of the page as the author sees it: text and shown ends.
    int pageHeight() const;

signals:
    void sig_mousePress();
    void sig_mouseRelease();
    void sig_wheel();
    void sig_fontColor();
    void sig_returnKey();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

public slots:
    // Every key-down of the program: the idle counter, the writing activity
    // and the typing sound.
    void on_GlobalKeyPressed(int keyCode);

private slots:
    void autoPunctuation();
    void autoFrontPunctuation();

private:
    const T_CreationConf &conf() const;
    void recordClosingKey(const QKeyEvent *key);
    bool ctrlShortcut(const QKeyEvent *key);
    bool enterKey(const QKeyEvent *key);
    bool firstCharacter(const QString &text);
    void recordCommit(const QString &commit);
    void buildMenu();
    QAction *addCommand(const QString &label, int id);
    void emitCommand(int id);
    void keepBlankEnds();
    bool forwardFromSides(QEvent *event);
    void sendToViewport(QEvent *event);

    QString m_closing;
    QString m_opening;
    bool m_focused = false;
    QMenu *m_menu = nullptr;
    QMenu *m_sizeMenu = nullptr;
    QMenu *m_familyMenu = nullptr;
    QAction *m_sizeEntry = nullptr;
    QAction *m_familyEntry = nullptr;
    QAction *m_centerEntry = nullptr;
    QAction *m_boldEntry = nullptr;
    QAction *m_italicEntry = nullptr;
    QAction *m_underlineEntry = nullptr;
    QAction *m_copyEntry = nullptr;
    QAction *m_cutEntry = nullptr;
    QAction *m_pasteEntry = nullptr;
    QAction *m_undoEntry = nullptr;
    QAction *m_redoEntry = nullptr;
    bool m_undoAvailable = false;
    bool m_redoAvailable = false;
    T_ItemData m_item;
    Createtion_TextEdit_VScroll *m_vscroll = nullptr;
    double m_blankEnd = 0;
    double m_dots = 1.0;
    bool m_sideDrag = false;
    bool m_forwarding = false;
    double m_shownTop = 0;
    double m_shownBottom = 0;
};

#endif
