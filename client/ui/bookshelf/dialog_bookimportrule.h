#ifndef DIALOG_BOOKIMPORTRULE_H
#define DIALOG_BOOKIMPORTRULE_H

#include <QDialog>

class CBaseTitleBar;
class QPushButton;
class QTextEdit;
class QVBoxLayout;
class QWidget;

// The notice shown before a text file is imported as a new book: the format
// the importer understands, an example and what goes wrong with other files.
// Accepted through "确认"; anything else stops the import.
class Dialog_BookImportRule : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_BookImportRule(QWidget *parent = nullptr);
    ~Dialog_BookImportRule() override;

    QTextEdit *example() const { return m_example; }

private:
    void buildForm();
    void buildContent(QWidget *content);
    QWidget *buildButtons();
    void layOutExample();

    QWidget *m_background = nullptr;
    CBaseTitleBar *m_titleBar = nullptr;
    QTextEdit *m_example = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
};

#endif
