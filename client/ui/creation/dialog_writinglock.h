#ifndef DIALOG_WRITINGLOCK_H
#define DIALOG_WRITINGLOCK_H

#include "ui/creation/editordialog.h"

class QButtonGroup;
class QLineEdit;

// Sets the goal of the writing lock: a number of words or of minutes to
// write. A valid goal is stored in the author's lock record and closes the
// dialog accepted; the editor then enters the writing-lock mode.
class Dialog_WritingLock : public EditorDialog
{
    Q_OBJECT
public:
    explicit Dialog_WritingLock(QWidget *parent = nullptr);
    ~Dialog_WritingLock() override;

private:
    void buildForm();
    void onKindPressed(int id);
    void onConfirm();

    QButtonGroup *m_kinds = nullptr;
    QLineEdit *m_words = nullptr;
    QLineEdit *m_minutes = nullptr;
};

#endif
